#pragma once
// The picture of the system flow diagram (Picture1 on the entry form's "Configuration"
// tab): paints the lines, symbols and labels that the form's FlowDiagram has placed, in
// twips, scaled to the widget's pixels; tells the diagram its size; and hands clicks and
// tool-tip questions to the diagram's controls. It holds no rule: what a click does and
// what a tool tip says are the form's.
#include <QWidget>

#include <exception>
#include <functional>
#include <optional>

#include "drev/rules/form/entry_form.h"

namespace drev::gui {

class FlowDiagramWidget : public QWidget {
    Q_OBJECT
public:
    // Twips per pixel of the picture (1440 twips to the inch at 96 pixels to the inch).
    static constexpr int TwipsPerPixel = 15;

    // Named "Picture1", so that a FormBinder binds its visibility.
    explicit FlowDiagramWidget(rules::form::frmEntry& form, QWidget* parent = nullptr);
    ~FlowDiagramWidget() override;

    QSize sizeHint() const override;
    // The diagram's control under a pixel of the widget, and its tool tip (empty: none).
    std::optional<rules::form::ControlId> controlAt(QPoint pixel) const;
    QString toolTipAt(QPoint pixel) const;

    // What happens to an error that a click raises: by default a message box with its
    // description. Nothing escapes into Qt.
    void setErrorHandler(std::function<void(const std::exception&)> handler) { onError_ = std::move(handler); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The picture's size in twips follows the widget's.
    void syncPictureSize();

    rules::form::frmEntry& form_;
    std::optional<rules::form::ControlId> pressed_;   // a click is a press and a release on one control
    std::function<void(const std::exception&)> onError_;
};

}  // namespace drev::gui
