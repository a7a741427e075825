// The flow diagram's picture, rendered offscreen: colours at known pixels, clicks and tool
// tips through the widget.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QVBoxLayout>

#include "drev/pages/flow_diagram_widget.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/diagram/diagram_controls.h"
#include "flow_diagram_designs.h"
#include "drev/test/feed_cases.h"
#include "drev/test/qt_app.h"
#include "drev/test/recording_host.h"
#include "drev/ui/form_binder.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;
using test::DiagramCase;
using test::DiagramPass;

// Grid units of 20 pixels (300 twips): a one-pass system of two stages has 23 columns and
// 12 rows, so its picture is 460 × 240 pixels.
constexpr int Unit = 20;

QColor rgb(rules::diagram::Rgb c) { return QColor(c.red, c.green, c.blue); }

QImage render(FlowDiagramWidget& widget) {
    QImage image(widget.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    widget.render(&image);
    return image;
}

// A line of 2 pixels covers the pixel of its grid row or the one above it.
bool lineColourNear(const QImage& image, int x, int y, const QColor& colour) {
    for (int dy = -1; dy <= 1; ++dy)
        if (image.pixelColor(x, y + dy) == colour) return true;
    return false;
}

class FlowDiagramWidgetTest : public ::testing::Test {
protected:
    // The configuration tab answers the diagram's choices on the shipped configuration.
    static void SetUpTestSuite() {
        static test::RecordingHost host;
        test::loadShippedConfiguration(host);
    }

    // Shown at a size, so that the picture knows its size in twips.
    void show(FlowDiagramWidget& widget, int columns, int rows) {
        widget.resize(columns * Unit, rows * Unit);
        widget.show();
    }
    // A left click (press and release) at a pixel of the widget. The events carry a mouse of
    // the test's own, which ends with the test while the application still runs.
    void click(FlowDiagramWidget& widget, QPoint at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier, &mouse);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier, &mouse);
        QApplication::sendEvent(&widget, &press);
        QApplication::sendEvent(&widget, &release);
    }

    QApplication& app = test::qtApp();   // before any widget
    QPointingDevice mouse{"test mouse", 1001, QInputDevice::DeviceType::Mouse, QPointingDevice::PointerType::Generic,
                          QInputDevice::Capability::Position, 1, 3};
};

DiagramCase onePassOfTwoStages() {
    DiagramCase c;
    c.passes = {DiagramPass{.stages = {{.vessels = 2, .elements = 6}, {.vessels = 1, .elements = 6}}}};
    return c;
}

TEST_F(FlowDiagramWidgetTest, SelectedStageRedAndLinesInTheirColours) {
    test::DiagramForm f(test::diagramProject(onePassOfTwoStages()));
    f.select(1, 2);
    FlowDiagramWidget widget(f.form);
    show(widget, 23, 12);
    f.diagram().RefreshDiagram();
    const QImage image = render(widget);
    ASSERT_EQ(f.diagram().colWidth(), Unit * FlowDiagramWidget::TwipsPerPixel);

    // Stage 2's module (columns 10–14, rows 3–5) red; stage 1's (columns 7–11, rows 6–8)
    // yellow, away from their borders and diagonals.
    EXPECT_EQ(image.pixelColor(10 * Unit + 5, 3 * Unit + 5), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(7 * Unit + 5, 6 * Unit + 5), QColor(255, 255, 0));
    // Concentrate along row 2 from the last stage to the right edge, dark red.
    EXPECT_TRUE(lineColourNear(image, 16 * Unit, 2 * Unit, rgb(rules::diagram::ConcentrateColourPass1)));
    // Permeate along row 10, blue; feed along row 7 from the left edge, black.
    EXPECT_TRUE(lineColourNear(image, 18 * Unit, 10 * Unit, rgb(rules::diagram::PermeateColour)));
    EXPECT_TRUE(lineColourNear(image, 3 * Unit, 7 * Unit, rgb(rules::diagram::FeedColour)));
    // Away from every line and symbol: the picture's background.
    EXPECT_EQ(image.pixelColor(20 * Unit, 6 * Unit), QColor(255, 255, 248));

    // Selecting stage 1 by a click on its module turns it red and stage 2 yellow.
    const QPoint module1(7 * Unit + 5, 6 * Unit + 5);
    click(widget, module1);
    EXPECT_EQ(f.form.state.text(rules::form::configuration_tab::StageList), "Stage 1");
    const QImage after = render(widget);
    EXPECT_EQ(after.pixelColor(7 * Unit + 5, 6 * Unit + 5), QColor(255, 0, 0));
    EXPECT_EQ(after.pixelColor(10 * Unit + 5, 3 * Unit + 5), QColor(255, 255, 0));
}

TEST_F(FlowDiagramWidgetTest, TwoPassColours) {
    DiagramCase c;
    c.passes = {DiagramPass{.stages = {{}, {}}, .sideStream = 5},
                DiagramPass{.stages = {{}, {}}, .feedFlow = 75, .permeateFlow = 60}};
    test::DiagramForm f(test::diagramProject(c));
    f.select(2, 1);
    FlowDiagramWidget widget(f.form);
    // Side-stream column 5, pass 1's stages from column 8, pass 2's from 5; 25 columns, 22 rows.
    show(widget, 25, 22);
    f.diagram().RefreshDiagram();
    ASSERT_EQ(f.diagram().layout().MaxCol, 24);
    ASSERT_EQ(f.diagram().layout().MaxRow, 20);
    const QImage image = render(widget);

    // Pass 2's concentrate (row 12) and the side stream back along row 1: dark green.
    EXPECT_TRUE(lineColourNear(image, 15 * Unit, 12 * Unit, rgb(rules::diagram::ConcentrateColourPass2)));
    EXPECT_TRUE(lineColourNear(image, 12 * Unit, 1 * Unit, rgb(rules::diagram::ConcentrateColourPass2)));
    // Pass 1's concentrate (row 2) dark red; its permeate (row 10) purple, as is pass 2's
    // feed (row 17); pass 2's permeate (row 20) blue.
    EXPECT_TRUE(lineColourNear(image, 18 * Unit, 2 * Unit, rgb(rules::diagram::ConcentrateColourPass1)));
    EXPECT_TRUE(lineColourNear(image, 5 * Unit, 10 * Unit, rgb(rules::diagram::PermeateToPass2Colour)));
    EXPECT_TRUE(lineColourNear(image, 4 * Unit, 17 * Unit, rgb(rules::diagram::PermeateToPass2Colour)));
    EXPECT_TRUE(lineColourNear(image, 15 * Unit, 20 * Unit, rgb(rules::diagram::PermeateColour)));
    // Pass 2's first module (position 6: columns 5–9, rows 16–18) red.
    EXPECT_EQ(image.pixelColor(5 * Unit + 5, 16 * Unit + 5), QColor(255, 0, 0));
}

TEST_F(FlowDiagramWidgetTest, ToolTipsAndPumpClicksThroughTheWidget) {
    DiagramCase c = onePassOfTwoStages();
    c.passes[0].stages[0].pumpPressure = 150;
    test::DiagramForm f(test::diagramProject(c));
    f.select(1, 1);
    FlowDiagramWidget widget(f.form);
    show(widget, 23, 12);
    f.diagram().RefreshDiagram();

    // The feed pump sits on the feed line ahead of stage 1: columns 5.5–6.5, rows 6.5–7.5.
    const QPoint pump(6 * Unit, 7 * Unit);
    EXPECT_EQ(widget.controlAt(pump), rules::form::flow_diagram::Pass1Stage1Pump.id());
    EXPECT_EQ(widget.toolTipAt(pump), "Raises pressure to 150.00 psig");
    EXPECT_EQ(widget.toolTipAt(QPoint(10 * Unit + 5, 3 * Unit + 5)), "Contains  6 elements in a single vessel");
    EXPECT_EQ(widget.toolTipAt(QPoint(1, 1)), "");
    // The pump circle is painted green under its click area.
    EXPECT_EQ(render(widget).pixelColor(pump), QColor(0, 192, 0));

    click(widget, pump);
    EXPECT_EQ(f.form.state.focus(), (rules::form::configuration_tab::FeedPressure));
}

TEST_F(FlowDiagramWidgetTest, ClickErrorsGoToTheHandler) {
    test::DiagramForm f(test::diagramProject(onePassOfTwoStages()));
    f.select(1, 1);
    FlowDiagramWidget widget(f.form);
    show(widget, 23, 12);
    f.diagram().RefreshDiagram();
    std::string reported;
    widget.setErrorHandler([&](const std::exception& e) { reported = e.what(); });
    // The pass list holds no pass any more: selecting pass 1 fails as such a list does.
    f.form.state.setItems(rules::form::configuration_tab::PassList, {});
    const QPoint feed(1 * Unit, 5 * Unit);   // LabelFeed above the feed line
    ASSERT_EQ(widget.controlAt(feed), (ControlId{"LabelFeed", -1}));
    click(widget, feed);
    EXPECT_NE(reported.find("Pass 1"), std::string::npos) << reported;
}

TEST_F(FlowDiagramWidgetTest, TheFrameAndPictureBindByName) {
    test::DiagramForm f(test::diagramProject(onePassOfTwoStages()));
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* frame = new QGroupBox(&window);
    frame->setObjectName("FrameDrawing");
    layout->addWidget(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    auto* picture = new FlowDiagramWidget(f.form, frame);
    frameLayout->addWidget(picture);
    gui::FormBinder binder(window, f.form.state);
    EXPECT_EQ(frame->title(), "System Configuration");
    EXPECT_EQ(binder.widgetOf({"Picture1", -1}), picture);
    f.form.state.setVisible({"Picture1", -1}, false);
    EXPECT_FALSE(picture->isVisibleTo(frame));
}

}  // namespace
}  // namespace drev::gui
