// The entry form's "Project Info" tab: the project's information, the design note of the
// case shown, the analyst, and the project's preferences (unit set, balance chemical,
// temperature unit, small-commercial guidelines); the maker's web address below.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "drev/pages/tab_pages.h"
#include "drev/rules/form/case_controls.h"
#include "drev/ui/form_binder.h"
#include "page_parts.h"

namespace drev::gui {
namespace {

// A flat button that reads as a link.
QPushButton* linkButton(QWidget* parent, const char* name, const char* colour) {
    // No index is passed, so the object name is built from ControlId{name, -1}.
    auto* button = named(new QPushButton(parent), name);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // The colour fills the single %1: "#0000c0" gives "color: #0000c0". The border goes and the
    // padding is zero, so only underlined text remains.
    button->setStyleSheet(QString("QPushButton { color: %1; text-decoration: underline; border: none; "
                                  "text-align: left; padding: 0; }")
                              .arg(colour));
    return button;
}

}  // namespace

// Builds and names the widgets, nothing more: no text, value or signal is set here, and the form
// is not used. The object names are what ties a widget to its control, so a changed name breaks
// the binding without a compile error. The page belongs to the parent, and the widgets to the
// page.
QWidget* createProjectInfoPage(rules::form::frmEntry& /*form*/, QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);

    // The project and the case: labels beside their fields, in the order of entry.
    auto* fields = new QGridLayout;
    namespace project_info_tab = rules::form::project_info_tab;
    // Each row pairs a caption with its field. No tab order is set on this page, so Qt's default
    // applies, which follows the order of creation and so the order of this table.
    const struct {
        rules::form::NamedControl label, field;
    } rows[] = {{project_info_tab::ProjectInformationCaption, project_info_tab::ProjectInformation},
                {project_info_tab::CaseNoteCaption, project_info_tab::CaseNote},
                {project_info_tab::AnalystNameCaption, project_info_tab::AnalystName},
                {project_info_tab::CompanyNameCaption, project_info_tab::CompanyName}};
    int row = 0;
    for (const auto& r : rows) {
        auto* label = named(new QLabel(page), r.label);
        auto* field = named(new QLineEdit(page), r.field);
        field->setMinimumWidth(420);
        // With a buddy, a mnemonic in the caption moves the focus to the field.
        label->setBuddy(field);
        fields->addWidget(label, row, 0, Qt::AlignRight);
        fields->addWidget(field, row, 1);
        ++row;
    }
    fields->setColumnStretch(1, 1);
    layout->addLayout(fields);

    // The project's preferences.
    auto* preferences = named(new QGroupBox(page), "fraProjPreference");
    auto* choices = new QGridLayout(preferences);
    const struct {
        rules::form::NamedControl label, list;
    } lists[] = {{project_info_tab::UnitSetCaption, project_info_tab::UnitSet},
                 {project_info_tab::BalanceChemicalCaption, project_info_tab::BalanceChemical}};
    // A different grid, so the count starts again. After the two lists row is 2: the temperature
    // box takes row 2 and the check box row 3.
    row = 0;
    for (const auto& l : lists) {
        auto* label = named(new QLabel(preferences), l.label);
        auto* list = named(new QComboBox(preferences), l.list);
        list->setMinimumWidth(240);
        label->setBuddy(list);
        choices->addWidget(label, row, 0, Qt::AlignRight);
        choices->addWidget(list, row, 1);
        ++row;
    }
    // Radio buttons exclude each other among siblings, so the two units get a parent of their own.
    auto* temperature = named(new QGroupBox(preferences), "fraTempUnit");
    auto* units = new QHBoxLayout(temperature);
    units->addWidget(named(new QRadioButton(temperature), rules::form::project_info_tab::CelsiusOption));
    units->addWidget(named(new QRadioButton(temperature), rules::form::project_info_tab::FahrenheitOption));
    units->addStretch(1);
    choices->addWidget(temperature, row, 0, 1, 2);
    choices->addWidget(named(new QCheckBox(preferences), "chkGuideline"), row + 1, 0, 1, 2);
    // Column 2 holds no widget; it takes the spare width and keeps the lists beside their
    // captions.
    choices->setColumnStretch(2, 1);
    layout->addWidget(preferences);

    auto* links = new QHBoxLayout;
    links->addWidget(linkButton(page, "LabelHalvornURL", "#0000c0"));
    links->addWidget(linkButton(page, "LabelDatedMessage", "#c00000"));
    links->addStretch(1);
    layout->addLayout(links);
    layout->addStretch(1);
    return page;
}

}  // namespace drev::gui
