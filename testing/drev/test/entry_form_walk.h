#pragma once
// The entry form walked as an engineer looks through a project without changing it: every
// tab shown with every pass, stage and feed water it lists, every field entered and left,
// every case shown and every unit set and temperature unit chosen, and the first ones
// chosen again. Only the form's widgets are
// used, found by their names (SSTab1; the pick lists cboPick_0 cases, _5 unit sets, _6
// passes, _8 feed waters, _12 stages; optTempUnit_0/1).
#include <QAbstractButton>
#include <QComboBox>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/test/field_walk.h"
#include "drev/ui/form_binder.h"

namespace drev::test {

struct EntryFormWalk {
    std::vector<std::string> visited;    // "tab name: field", in order
    std::vector<std::string> messages;   // the message boxes the walk raised, answered
    // When given, hears every step once it is done ("Scaling: txtScale_3", "case 2", …).
    std::function<void(const std::string&)> stepDone;
    void step(const std::string& what) const {
        if (stepDone) stepDone(what);
    }
};

namespace detail {

// The fields of the whole window that are shown (the top area's and the tab's), entered
// and left in turn.
inline void walkFields(QWidget& form, QTabWidget& tabs, EntryFormWalk& walk) {
    const std::string shown = tabs.tabText(tabs.currentIndex()).toStdString();
    const auto left = [&](const std::string& field) { walk.step(shown + ": " + field); };
    for (const std::string& field : EnterAndLeaveEveryField(form, *tabs.tabBar(), left))
        walk.visited.push_back(shown + ": " + field);
}

// The lists that choose what a tab shows (a pass, then a stage of it; a feed water): each
// entry shown in turn with its fields walked, the lists after it stepped through for each,
// then the first entry again.
inline void browse(QWidget& form, QTabWidget& tabs, const std::vector<rules::form::NamedControl>& lists, std::size_t from,
                   EntryFormWalk& walk) {
    if (from >= lists.size()) return;
    auto* list = form.findChild<QComboBox*>(drev::gui::FormBinder::objectNameOf(lists[from]));
    if (!list || !list->isVisible() || !list->isEnabled() || list->count() < 2) {
        browse(form, tabs, lists, from + 1, walk);
        return;
    }
    const int first = list->currentIndex();
    for (int entry = 0; entry < list->count(); ++entry) {
        if (entry == first) continue;
        ChooseWithKeys(*list, entry);
        walk.step(std::string(lists[from].objectName) + " " + list->currentText().toStdString());
        walkFields(form, tabs, walk);
        browse(form, tabs, lists, from + 1, walk);
    }
    ChooseWithKeys(*list, first);
    walk.step(std::string(lists[from].objectName) + " " + list->currentText().toStdString());
    browse(form, tabs, lists, from + 1, walk);
}

// Each tab in turn, from the one shown to the last and round to the first; on each its
// fields walked and its passes, stages and feed waters shown.
inline void walkEveryTab(QWidget& form, QTabWidget& tabs, EntryFormWalk& walk) {
    for (int step = 0, count = tabs.count(); step < count; ++step) {
        const int tab = (tabs.currentIndex() + 1) % count;
        ClickTab(tabs, tab);
        walk.step("tab " + tabs.tabText(tabs.currentIndex()).toStdString());
        walkFields(form, tabs, walk);
        browse(form, tabs,
               {rules::form::configuration_tab::PassList, rules::form::configuration_tab::StageList,
                rules::form::feed_tab::FeedWater},
               0, walk);
    }
}

}  // namespace detail

// The walk over the shown entry form `form`; returns what it visited and the messages
// it answered.
inline EntryFormWalk WalkWithoutTyping(QWidget& form, std::function<void(const std::string&)> stepDone = {}) {
    EntryFormWalk walk;
    walk.stepDone = std::move(stepDone);
    MessageBoxAnswers answers;
    auto* tabs = form.findChild<QTabWidget*>("SSTab1");
    auto* cases = form.findChild<QComboBox*>(drev::gui::FormBinder::objectNameOf(rules::form::entry_window::CaseList));
    auto* unitSets = form.findChild<QComboBox*>(drev::gui::FormBinder::objectNameOf(rules::form::project_info_tab::UnitSet));
    auto* celsius = form.findChild<QAbstractButton*>("optTempUnit_0");
    auto* fahrenheit = form.findChild<QAbstractButton*>("optTempUnit_1");
    if (!tabs || !cases || !unitSets || !celsius || !fahrenheit) {
        walk.messages.push_back("the entry form lacks a control of the walk");
        return walk;
    }

    detail::walkEveryTab(form, *tabs, walk);

    // Every case shown, then the first again.
    const int firstCase = cases->currentIndex();
    for (int c = 0; c < cases->count(); ++c) {
        if (c == firstCase) continue;
        ChooseWithKeys(*cases, c);
        walk.step("case " + cases->currentText().toStdString());
        detail::walkEveryTab(form, *tabs, walk);
    }
    ChooseWithKeys(*cases, firstCase);
    walk.step("case " + cases->currentText().toStdString());
    detail::walkEveryTab(form, *tabs, walk);

    // Every other unit set, each walked, then the first again; the same for the
    // temperature unit. The unit choices stand on the "Project Info" tab.
    int projectInfo = 0;
    for (int t = 0; t < tabs->count(); ++t)
        if (tabs->widget(t)->isAncestorOf(unitSets)) projectInfo = t;
    const int firstUnitSet = unitSets->currentIndex();
    for (int u = 0; u < unitSets->count(); ++u) {
        if (u == firstUnitSet) continue;
        ClickTab(*tabs, projectInfo);
        ChooseWithKeys(*unitSets, u);
        walk.step("unit set " + unitSets->currentText().toStdString());
        detail::walkEveryTab(form, *tabs, walk);
    }
    ClickTab(*tabs, projectInfo);
    ChooseWithKeys(*unitSets, firstUnitSet);
    walk.step("unit set " + unitSets->currentText().toStdString());
    QAbstractButton* firstTemperature = celsius->isChecked() ? celsius : fahrenheit;
    QAbstractButton* otherTemperature = celsius->isChecked() ? fahrenheit : celsius;
    otherTemperature->click();
    settle();
    walk.step("temperature unit " + otherTemperature->text().toStdString());
    detail::walkEveryTab(form, *tabs, walk);
    ClickTab(*tabs, projectInfo);
    firstTemperature->click();
    settle();
    walk.step("temperature unit " + firstTemperature->text().toStdString());
    detail::walkEveryTab(form, *tabs, walk);

    walk.messages.insert(walk.messages.end(), answers.texts.begin(), answers.texts.end());
    return walk;
}

}  // namespace drev::test
