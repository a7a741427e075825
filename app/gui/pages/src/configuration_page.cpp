// The entry form's "Configuration" tab: the system's passes and the side feed of the pass
// shown, the pass's flows, recycle and blending, the stage shown with its vessel, product,
// pump and recycle, and below them the system flow diagram. Every widget is
// named after its control; the dialog's binder binds them.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>
#include <vector>

#include "drev/pages/flow_diagram_widget.h"
#include "drev/pages/product_list_dialog.h"
#include "drev/pages/tab_pages.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/configuration_tab.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/ui/form_binder.h"
#include "page_parts.h"

namespace drev::gui {
namespace {

using rules::form::ControlId;
using rules::form::NamedControl;
namespace configuration_tab = rules::form::configuration_tab;

// Width of a number field, in average characters.
constexpr int kNumberChars = 10;

class Page {
public:
    Page(rules::form::frmEntry& form, QWidget* page) : form_(form), page_(page) {}

    QLabel* label(QWidget* parent, const char* name, int index = -1) {
        return named(new QLabel(parent), name, index);
    }
    QLabel* label(QWidget* parent, const ControlId& id) { return label(parent, id.name.c_str(), id.index); }
    QLineEdit* number(QWidget* parent, const NamedControl& control) {
        auto* field = named(new QLineEdit(parent), control);
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(field->fontMetrics().averageCharWidth() * kNumberChars + 12);
        order_.push_back(field);
        return field;
    }
    QComboBox* list(QWidget* parent, const NamedControl& control, int minimumChars) {
        auto* combo = named(new QComboBox(parent), control);
        combo->setMinimumWidth(combo->fontMetrics().averageCharWidth() * minimumChars + 30);
        order_.push_back(combo);
        return combo;
    }
    template <class B>
    B* button(QWidget* parent, const char* name, int index = -1) {
        auto* b = named(new B(parent), name, index);
        order_.push_back(b);
        return b;
    }
    template <class B>
    B* button(QWidget* parent, const NamedControl& control) {
        const ControlId id = control;
        return button<B>(parent, id.name.c_str(), id.index);
    }
    // A labelled number row of a grid: caption, field and, where the number has one, its
    // unit caption.
    QLineEdit* row(QGridLayout* grid, int row, QWidget* parent, const NamedControl& caption, const NamedControl& field,
                   const std::optional<ControlId>& unit = std::nullopt) {
        auto* text = label(parent, caption);
        auto* edit = number(parent, field);
        text->setBuddy(edit);
        grid->addWidget(text, row, 0, Qt::AlignRight);
        grid->addWidget(edit, row, 1);
        if (unit) grid->addWidget(label(parent, *unit), row, 2);
        return edit;
    }
    // An up-down control: a pair of arrows that step a count.
    QWidget* upDown(QWidget* parent, const NamedControl& arrows, std::function<void(int)> step) {
        auto* box = named(new QWidget(parent), arrows);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        for (int delta : {+1, -1}) {
            auto* arrow = new QToolButton(box);
            arrow->setArrowType(delta > 0 ? Qt::UpArrow : Qt::DownArrow);
            arrow->setFixedSize(18, 11);
            arrow->setFocusPolicy(Qt::NoFocus);
            QObject::connect(arrow, &QToolButton::clicked, box,
                             [page = page_, step, delta] { guarded(page, [&] { step(delta); }); });
            layout->addWidget(arrow);
        }
        return box;
    }
    // The keyboard's way through the tab: frame by frame, each in its fields' order.
    void chainTabOrder() {
        for (std::size_t k = 1; k < order_.size(); ++k) QWidget::setTabOrder(order_[k - 1], order_[k]);
    }

    rules::form::frmEntry& form_;
    QWidget* page_;
    std::vector<QWidget*> order_;
};

// The system: passes, predefined systems, the design lock, the side feed of a later pass.
QGroupBox* systemFrame(Page& p, QWidget* page) {
    auto* frame = named(new QGroupBox(page), "fraSystem");
    auto* grid = new QGridLayout(frame);
    int row = 0;

    auto* systems = new QLabel(QObject::tr("System:"), frame);
    grid->addWidget(systems, row, 0, Qt::AlignRight);
    auto* predefined = p.list(frame, configuration_tab::PredefinedSystem, 18);
    systems->setBuddy(predefined);
    grid->addWidget(predefined, row++, 1, 1, 3);
    grid->addWidget(p.button<QCheckBox>(frame, "chkSysPass"), row++, 0, 1, 4);

    auto* countLabel = p.label(frame, configuration_tab::PassCountCaption);
    grid->addWidget(countLabel, row, 0, Qt::AlignRight);
    auto* count = p.number(frame, configuration_tab::PassCount);
    countLabel->setBuddy(count);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(count);
    countRow->addWidget(p.upDown(frame, configuration_tab::PassCountArrows, [&form = p.form_](int delta) { form.system().PassCountStep(delta); }));
    countRow->addWidget(new QLabel(QObject::tr("of"), frame));
    countRow->addWidget(p.number(frame, configuration_tab::MaxPasses));
    countRow->addStretch(1);
    grid->addLayout(countRow, row++, 1, 1, 3);

    auto* passLabel = new QLabel(QObject::tr("Pass:"), frame);
    grid->addWidget(passLabel, row, 0, Qt::AlignRight);
    auto* passes = p.list(frame, configuration_tab::PassList, 12);
    passLabel->setBuddy(passes);
    grid->addWidget(passes, row++, 1, 1, 3);

    auto* chemical = p.label(frame, configuration_tab::SideFeedChemicalCaption);
    grid->addWidget(chemical, row, 0, Qt::AlignRight);
    auto* chemicals = p.list(frame, configuration_tab::SideFeedChemical, 12);
    chemical->setBuddy(chemicals);
    grid->addWidget(chemicals, row++, 1, 1, 3);
    p.row(grid, row++, frame, configuration_tab::AdjustedPHCaption, configuration_tab::AdjustedPH);

    auto* degas = new QGridLayout;
    degas->addWidget(p.button<QRadioButton>(frame, configuration_tab::NoDegasification), 0, 0);
    degas->addWidget(p.button<QRadioButton>(frame, configuration_tab::DegasByCarbonateRemoval), 1, 0);
    degas->addWidget(p.button<QRadioButton>(frame, configuration_tab::DegasByCO2Equilibrium), 2, 0);
    degas->addWidget(p.number(frame, configuration_tab::Degasification), 1, 1, 2, 1, Qt::AlignBottom);
    grid->addLayout(degas, row++, 0, 1, 4);
    grid->addWidget(p.button<QCheckBox>(frame, "chkPWTdP"), row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

// The pass shown: its flows (or the notes that they are calculated), flux, fouling factor,
// stage count, operating temperature, recycle and blending.
QGroupBox* passFrame(Page& p, QWidget* page) {
    auto* frame = named(new QGroupBox(page), "fraSysCfgPas");
    auto* grid = new QGridLayout(frame);
    int row = 0;
    const struct {
        NamedControl caption;
        NamedControl field;
        ControlId unit;
        const NamedControl* note;
    } flows[] = {{configuration_tab::FeedFlowCaption, configuration_tab::FeedFlow, configuration_tab::FeedFlowUnit,
                  &configuration_tab::FeedFlowNote},
                 {configuration_tab::PermeateFlowCaption, configuration_tab::PermeateFlow,
                  configuration_tab::PermeateFlowUnit, &configuration_tab::PermeateFlowNote},
                 {configuration_tab::RecoveryCaption, configuration_tab::Recovery, configuration_tab::RecoveryUnit,
                  &configuration_tab::RecoveryNote},
                 {configuration_tab::AverageFluxCaption, configuration_tab::AverageFlux, {"lblFlux", -1}, nullptr}};
    for (const auto& f : flows) {
        p.row(grid, row, frame, f.caption, f.field, f.unit);
        // The note stands where the field is when the calculation finds that flow.
        if (f.note) grid->addWidget(p.label(frame, *f.note), row, 0, 1, 3);
        ++row;
    }
    p.row(grid, row++, frame, configuration_tab::FoulingFactorCaption, configuration_tab::FoulingFactor);
    p.row(grid, row, frame, configuration_tab::StageCountCaption, configuration_tab::StageCount);
    grid->addWidget(p.upDown(frame, configuration_tab::StageCountArrows,
                             [&form = p.form_](int delta) { form.system().StageCountStep(delta); }),
                    row++, 2, Qt::AlignLeft);
    p.row(grid, row++, frame, configuration_tab::OperatingTemperatureCaption, configuration_tab::OperatingTemperature,
          configuration_tab::OperatingTemperatureUnit);

    auto* loops = p.label(frame, "Label1");
    QFont bold = loops->font();
    bold.setBold(true);
    loops->setFont(bold);
    grid->addWidget(loops, row++, 0, 1, 4);
    grid->addWidget(p.button<QCheckBox>(frame, configuration_tab::PassRecycleBox), row++, 0, 1, 4);
    p.row(grid, row, frame, configuration_tab::PassRecycleCaption, configuration_tab::PassRecycle,
          configuration_tab::PassRecycleFlowUnit);
    grid->addWidget(p.button<QPushButton>(frame, "CommandSetMaxPassRecycle"), row++, 3, Qt::AlignLeft);
    p.row(grid, row++, frame, configuration_tab::ConcRatioCaption, configuration_tab::ConcRatio);
    grid->addWidget(p.button<QCheckBox>(frame, configuration_tab::StageRecycleBox), row++, 0, 1, 4);
    p.row(grid, row++, frame, configuration_tab::StageRecycleFlowCaption, configuration_tab::StageRecycleFlow,
          configuration_tab::StageRecycleFlowUnit);
    grid->addWidget(p.button<QCheckBox>(frame, "chkBlendingPermeate"), row, 0, Qt::AlignRight);
    grid->addWidget(p.number(frame, configuration_tab::BlendFlow), row, 1);
    grid->addWidget(p.label(frame, configuration_tab::BlendFlowUnit), row++, 2);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

// The stage shown: its vessel and elements, product, pump, back pressure and recycle.
QGroupBox* stageFrame(Page& p, QWidget* page) {
    auto* frame = named(new QGroupBox(page), "fraStage");
    auto* grid = new QGridLayout(frame);
    int row = 0;

    auto* stageLabel = p.label(frame, configuration_tab::StageNumberCaption);
    grid->addWidget(stageLabel, row, 0, Qt::AlignRight);
    auto* stageRow = new QHBoxLayout;
    auto* stages = p.list(frame, configuration_tab::StageList, 10);
    stageLabel->setBuddy(stages);
    stageRow->addWidget(stages);
    stageRow->addWidget(p.number(frame, configuration_tab::StageNumber));
    stageRow->addStretch(1);
    grid->addLayout(stageRow, row++, 1, 1, 3);
    auto* vesselLabel = new QLabel(QObject::tr("Pressure Vessel:"), frame);
    grid->addWidget(vesselLabel, row, 0, Qt::AlignRight);
    auto* vessels = p.list(frame, configuration_tab::VesselList, 18);
    vesselLabel->setBuddy(vessels);
    grid->addWidget(vessels, row++, 1, 1, 3);
    p.row(grid, row++, frame, configuration_tab::VesselsCaption, configuration_tab::Vessels);
    p.row(grid, row++, frame, configuration_tab::ElementsPerVesselCaption, configuration_tab::ElementsPerVessel);
    p.row(grid, row++, frame, configuration_tab::StageElementsCaption, configuration_tab::StageElements);

    auto* productLabel = p.label(frame, configuration_tab::ElementProductCaption);
    grid->addWidget(productLabel, row, 0, Qt::AlignRight);
    auto* productRow = new QHBoxLayout;
    auto* products = p.list(frame, configuration_tab::ElementProduct, 16);
    productLabel->setBuddy(products);
    productRow->addWidget(products, 1);
    productRow->addWidget(p.button<QPushButton>(frame, "cmdShwEle"));
    grid->addLayout(productRow, row++, 1, 1, 3);
    grid->addWidget(p.button<QCheckBox>(frame, "chkUseSameEle"), row++, 0, 1, 4, Qt::AlignRight);

    // The pump row: the booster option list (stage 1 of a later pass) ahead of the pressure.
    auto* pressureLabel = p.label(frame, configuration_tab::FeedPressureCaption);
    grid->addWidget(pressureLabel, row, 0, Qt::AlignRight);
    auto* pumpRow = new QHBoxLayout;
    auto* option = p.list(frame, configuration_tab::BoosterPumpOption, 6);
    option->setEditable(true);   // its text can also be typed
    option->setInsertPolicy(QComboBox::NoInsert);
    pumpRow->addWidget(option);
    auto* pressure = p.number(frame, configuration_tab::FeedPressure);
    pressureLabel->setBuddy(pressure);
    pumpRow->addWidget(pressure);
    pumpRow->addWidget(p.label(frame, configuration_tab::FeedPressureUnit));
    pumpRow->addStretch(1);
    grid->addLayout(pumpRow, row++, 1, 1, 3);
    auto* efficiencyLabel = p.label(frame, "lblPumpEfficiency");
    grid->addWidget(efficiencyLabel, row, 0, Qt::AlignRight);
    auto* efficiency = p.number(frame, configuration_tab::PumpEfficiency);
    efficiencyLabel->setBuddy(efficiency);
    grid->addWidget(efficiency, row, 1);
    grid->addWidget(p.label(frame, "lblEfficiencyUnits"), row++, 2);
    p.row(grid, row++, frame, configuration_tab::BackPressureCaption, configuration_tab::BackPressure,
          configuration_tab::BackPressureUnit);
    grid->addWidget(p.button<QCheckBox>(frame, "chkUseSameBP"), row++, 0, 1, 4, Qt::AlignRight);

    auto* recycle = named(new QGroupBox(frame), "FraStageRecir");
    auto* recycleGrid = new QGridLayout(recycle);
    p.row(recycleGrid, 0, recycle, configuration_tab::RecycleRatioCaption, configuration_tab::RecycleRatio);
    p.row(recycleGrid, 1, recycle, configuration_tab::RecycleFromCaption, configuration_tab::RecycleFrom);
    recycleGrid->setColumnStretch(3, 1);
    grid->addWidget(recycle, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);
    return frame;
}

// The system totals, unless the window shows them elsewhere already.
QGroupBox* processFrame(Page& p, QWidget* page) {
    auto* frame = named(new QGroupBox(page), "fraProcess");
    auto* grid = new QGridLayout(frame);
    p.row(grid, 0, frame, configuration_tab::SystemRecoveryCaption, configuration_tab::SystemRecovery,
          configuration_tab::SystemRecoveryUnit);
    p.row(grid, 1, frame, configuration_tab::SystemFeedFlowCaption, configuration_tab::SystemFeedFlow,
          configuration_tab::SystemFeedFlowUnit);
    p.row(grid, 2, frame, configuration_tab::SystemPermeateFlowCaption, configuration_tab::SystemPermeateFlow,
          configuration_tab::SystemPermeateFlowUnit);
    return frame;
}

// The system flow diagram: the picture Picture1 in the frame FrameDrawing ("System
// Configuration"); the form's diagram tells the picture when to paint again.
QGroupBox* diagramFrame(rules::form::frmEntry& form, QWidget* page) {
    auto* frame = named(new QGroupBox(page), "FrameDrawing");
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* picture = new gui::FlowDiagramWidget(form, frame);
    picture->setMinimumSize(600, 220);
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(picture);
    return frame;
}

// The frames show other controls for another pass or stage (a side feed, a booster, the
// notes of calculated flows, recycle and blending): a control hidden keeps its room, so
// that the frames keep their size and the flow diagram below them keeps its place and
// scale, and the page its width. (The check box of the permeate tube's pressure drop is
// shown or hidden for the whole run of the program.)
void keepRoomOfHiddenControls(QWidget* page) {
    for (const char* frameName : {"fraSystem", "fraSysCfgPas", "fraStage"}) {
        auto* frame = page->findChild<QGroupBox*>(frameName);
        if (!frame) continue;
        for (QWidget* control : frame->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || control->objectName() == "chkPWTdP") continue;
            QSizePolicy policy = control->sizePolicy();
            policy.setRetainSizeWhenHidden(true);
            control->setSizePolicy(policy);
        }
    }
}

}  // namespace

QWidget* createConfigurationPage(rules::form::frmEntry& form, QWidget* parent) {
    auto* page = new QWidget(parent);
    Page p(form, page);
    auto* layout = new QVBoxLayout(page);
    auto* frames = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(systemFrame(p, page));
    // The window's top area may show the system totals already.
    QWidget* window = parent ? parent->window() : nullptr;
    if (!window || !window->findChild<QLineEdit*>(objectNameOf(configuration_tab::SystemRecovery)))
        left->addWidget(processFrame(p, page));
    // The two "Perform Calculations" buttons, one place: the tab shows the one of the feed
    // that the next calculation uses (raw feed 0, adjusted feed 1).
    for (const NamedControl& button : configuration_tab::CalculateButtons) {
        auto* calculate = p.button<QPushButton>(page, button);
        calculate->setDefault(false);
        calculate->setAutoDefault(false);
        left->addWidget(calculate);
    }
    left->addStretch(1);
    frames->addLayout(left);
    frames->addWidget(passFrame(p, page), 1);
    frames->addWidget(stageFrame(p, page), 1);
    layout->addLayout(frames);
    layout->addWidget(diagramFrame(form, page), 1);
    p.chainTabOrder();
    keepRoomOfHiddenControls(page);

    // The element product list opens as a modal dialog over the form.
    form.system().links.showProductList = [page](rules::form::ProductListWindow& list) {
        ProductListDialog dialog(list, page->window());
        dialog.exec();
    };
    return page;
}

}  // namespace drev::gui
