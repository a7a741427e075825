#pragma once
// What showing a case in the entry form derives again from what the engineer entered:
// the differences between a saved project document and the one saved after the case was
// only looked at that the program's rules make, not the engineer (the walks through the
// entry form, app/program/journeys/entry_form/case_walk_test.cpp, and the random walks,
// app/program/journeys/walks).
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "drev/base/xml.h"
#include "drev/test/file_number.h"
#include "drev/test/project_document_diff.h"

namespace drev::test {

// A value re-expressed in another unit and back: a few units of its last digit.
inline constexpr double kDerivedRoundTrip = 1e-9;

// The number at an XPath of a document; 0 where there is none.
// The most that the water's own hydroxide and hydrogen ions, with the sodium or chloride
// that balances them, add to a total of dissolved solids at that pH [mg/l]: 40 g/mol of
// NaOH per mol of hydroxide, 36.5 g/mol of HCl per mol of hydrogen ions, with the ionic
// product of water taken as 1e-13 (that of about 60 °C, above any feed's) to stay on the
// safe side.
inline double waterOwnIonsMgL(double pH) {
    return 40.0e3 * std::pow(10.0, pH - 13.0) + 36.5e3 * std::pow(10.0, -pH);
}

inline double numberAtPath(const xml::Document& document, const std::string& path) {
    const xml::Node node = document.selectSingleNode(path);
    return node ? fileNumber(node.text()).value_or(0.0) : 0.0;
}

// What showing a case derives again from what the engineer entered, and so may differ
// from a file that was not written by the program (the samples hold 0 where a value is
// derived) or that was written after another calculation:
// - a case's total dissolved solids: stored as 0 (to be summed from the solutes), or
//   summed again with or without the ions that balance the blend's charge (0.1 %, or
//   for a water of hardly any solutes, where the water's own hydroxide and hydrogen ions
//   and what balances them are all there is, as much as those can weigh);
// - a concentration of 0 raised to the chemistry's floor of calcium, carbonate or
//   bicarbonate (at most 1e-6 mg/l);
// - a pass's membrane area, summed from its elements when the pass is shown, in the area
//   unit of the unit set in force (a case not shown since the unit set changed keeps the
//   area in the unit before);
// - the system recovery, to the system's permeate over its feed (the last pass's permeate
//   and any blended flow);
// - the adjusted feed's pH of a case without pH adjustment, to the raw feed's, which the
//   scaling calculation of the "Scaling" tab gives it (of several feeds, their blend's);
//   and its dosing chemical, to none;
// - a pass's stage recycle tick, as its stages' recycles leave it: ticked where one of its
//   stages has a recycle flow (the recycle runs, ticked or not), cleared where none of them
//   has a recycle flow, ratio or source (a tick without a recycle to go with it).
// - a feed water of a case that had none: the one the "Feed" tab gives it as it shows the
//   case (the whole of the case's water).
// Showing a pass changes none of its pass recycle (its option, flow and ratio).
// The dose of a case dosed to a target pH or concentrate index is no such value: the tab
// calculates it again at the adjusted pH the case holds, on the water its dosing treated.
// `saved`: the later of the two documents.
inline bool DerivedOnShowing(const DocumentDifference& d, const xml::Document& saved) {
    const std::size_t caseAt = d.path.find("tblDREVCases");
    const bool tick = d.path.size() > 12 && d.path.compare(d.path.size() - 12, 12, "/StageRecirc") == 0;
    if (caseAt != std::string::npos && tick && d.before != d.after) {
        const std::string pass = "/dataroot/" + d.path.substr(0, d.path.size() - 12);
        bool flow = false, setting = false;
        for (const xml::Node& stage : saved.selectNodes(pass + "/tblDREVSysStages"))
            for (const char* field : {"RecFrom", "RecRatio", "RecStream"})
                if (const xml::Node value = stage.selectSingleNode(field)) {
                    const double number = fileNumber(value.text()).value_or(0.0);
                    setting = setting || number != 0;
                    flow = flow || (std::string_view(field) == "RecStream" && number > 0);
                }
        return d.after == "true" ? flow : !setting;
    }
    if (caseAt != std::string::npos && d.before == "(none)" && d.path.size() > 16 &&
        d.path.compare(d.path.size() - 16, 16, "/tblDREVCaseFeed") == 0)
        return saved.selectNodes("/dataroot/" + d.path).size() == 1;
    const auto before = detail::numberOf(d.before), after = detail::numberOf(d.after);
    if (caseAt == std::string::npos || !before || !after) return false;
    const auto endsWith = [&](const std::string& tail) {
        return d.path.size() >= tail.size() && d.path.compare(d.path.size() - tail.size(), tail.size(), tail) == 0;
    };
    // The case the difference lies in, as an XPath of the saved document; a field of the
    // case itself stands right below it.
    const std::size_t caseEnd = d.path.find('/', caseAt);
    const std::string caseElement = "/dataroot/" + d.path.substr(0, caseEnd);
    const bool ofCase = d.path.find('/', caseEnd + 1) == std::string::npos;
    const auto near = [](double a, double b) { return std::fabs(a - b) <= kDerivedRoundTrip * std::fabs(b); };

    if (ofCase && endsWith("/TDS"))
        return *before == 0 || std::fabs(*after - *before) <= std::max(1e-3 * *before,
                                                                      waterOwnIonsMgL(numberAtPath(saved, caseElement + "/pH")));
    if (endsWith("/TotalArea")) return true;
    if (endsWith("/Concentration")) return *before == 0 && *after <= 1e-6;
    if (ofCase && endsWith("/Recovery")) {
        const auto passes = saved.selectNodes(caseElement + "/tblDREVSysPasses");
        if (passes.empty()) return false;
        double permeate = fileNumber(passes.back().selectSingleNode("Perm_Flow").text()).value_or(0.0);
        if (saved.selectSingleNode(caseElement + "/BlendPermeate").text() == "true")
            permeate += numberAtPath(saved, caseElement + "/BlendPermeateFlow");
        return near(*after, permeate / numberAtPath(saved, caseElement + "/Feed_Flow"));
    }
    if (ofCase && endsWith("/Dosing_Chem_Idx"))
        return numberAtPath(saved, caseElement + "/Scaling_Type") != 1 && *after == 0;
    if (ofCase && endsWith("/pH")) {
        // The raw feed's pH: of one feed its own; of several, their blend's.
        const auto feeds = saved.selectNodes(caseElement + "/tblDREVCaseFeed");
        return numberAtPath(saved, caseElement + "/Scaling_Type") != 1 &&
               (feeds.size() > 1 ||
                near(*after, fileNumber(feeds.front().selectSingleNode("PH").text()).value_or(0.0)));
    }
    return false;
}

}  // namespace drev::test
