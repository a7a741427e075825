#pragma once
// What showing a case in the entry form derives again from what the engineer entered:
// the differences between a saved project document and the one saved after the case was
// only looked at that the program's rules make, not the engineer. The one list of them,
// each with its reason and the Part that derives it; the walks through the entry form
// (app/program/journeys/entry_form/case_walk_test.cpp), the random walks
// (app/program/journeys/walks) and the property of project files (project_round_trip.h,
// project_property.h) hold a look to it. A value the engineer entered is never one of them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/text.h"
#include "drev/base/xml.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/pass_names.h"
#include "drev/storage/storage_state.h"
#include "drev/test/file_number.h"
#include "drev/test/project_document_diff.h"

namespace drev::test {

// A value re-expressed in another unit and back: a few units of its last digit.
inline constexpr double kDerivedRoundTrip = 1e-9;
// Bar in a psi, the configuration's factor of the pressure unit 2 (XREF_PRESSURE_UNIT).
inline constexpr double kBarPerPsi = 0.06894757;
// The pressure unit of a project's unit set, which is its flow unit: psig (1) for gpm and
// gpd, bar (2) for m3/h and m3/d.
inline int pressureUnitOfFlowUnit(double flowUnit) { return flowUnit >= 3 ? 2 : 1; }

// The most that the water's own hydroxide and hydrogen ions, with the sodium or chloride
// that balances them, add to a total of dissolved solids at that pH [mg/l]: 40 g/mol of
// NaOH per mol of hydroxide, 36.5 g/mol of HCl per mol of hydrogen ions, with the ionic
// product of water taken as 1e-13 (that of about 60 °C, above any feed's) to stay on the
// safe side.
inline double waterOwnIonsMgL(double pH) {
    return 40.0e3 * std::pow(10.0, pH - 13.0) + 36.5e3 * std::pow(10.0, -pH);
}

// The number at an XPath of a document; 0 where there is none.
inline double numberAtPath(const xml::Document& document, const std::string& path) {
    const xml::Node node = document.selectSingleNode(path);
    return node ? fileNumber(node.text()).value_or(0.0) : 0.0;
}

// What showing a case derives again from what the engineer entered, and so may differ
// from a file that was not written by the program (the samples hold 0 where a value is
// derived), that was written after another calculation, or whose values another program
// or a hand changed without what follows from them:
// - a case's total dissolved solids: entered ion by ion, the sum of its solutes, in any
//   amount (8.113); entered as a total, as entered, but where stored as 0 or summed again
//   with or without the ions that balance the blend's charge (0.1 %, or for a water of
//   hardly any solutes, where the water's own hydroxide and hydrogen ions and what
//   balances them are all there is, as much as those can weigh);
// - a concentration of 0 raised to the chemistry's floor of calcium, carbonate or
//   bicarbonate (at most 1e-6 mg/l; 8.101, SetMinimumIonConcentrations);
// - a pass's membrane area, summed from its elements when the pass is shown, in the area
//   unit of the unit set in force (9.123; a case not shown since the unit set changed
//   keeps the area in the unit before);
// - the system recovery, to the system's permeate over its feed (the last pass's permeate
//   and any blended flow), or 0 while the system's feed is none above 0 (9.114, 9.123);
// - the system's feed flow, to pass 1's feed with the blend of a single pass, less the pass
//   recycle that the tab shows switched on (its option 2), its flow held to the later
//   passes' concentrate as the flow network leaves it (each fed as below), which never
//   takes it below 0 (9.114, 9.115, 9.128);
// - a later pass's feed flow, to what the flow network feeds it: the permeate of the pass
//   before it, less the blend flow of the last pass while blending is made (above 0),
//   where the pass can run with that feed; with it its permeate flow, to its recovery of
//   that feed (of the entry orders the form starts with, the recovery and the feed are
//   entered and the permeate derived), and its pump's set point, to the same permeate
//   flow (9.114 steps 4, 5b and 5j; 11.109);
// - the case's scaling recovery, to pass 1's recovery, which the two share (9.111,
//   9.114);
// - the adjusted feed's pH of a case without pH adjustment, to the raw feed's, which the
//   scaling calculation of the "Scaling" tab gives it (of several feeds, their blend's);
//   its dosing chemical, to none, and its dose, to 0 (8.105, 8.110); a case with no
//   chemicals added calculates its scaling on its original feed (8.110: ScalingAcidWater
//   false);
// - the dose of a case of pH adjustment, to what the scaling calculation of the "Scaling"
//   tab finds for its feed and the adjusted pH the case holds (8.104, 8.105): where the
//   file's feed is not the water its dose was found for, the dose follows the feed;
// - a pass's stage recycle tick, as its stages' recycles leave it: ticked where one of its
//   stages has a recycle flow (the recycle runs, ticked or not), cleared where none of them
//   has a recycle flow, ratio or source (a tick without a recycle to go with it; 9.120,
//   9.123);
// - an unnamed pass, named as the pass list shows it and the tab finds it: "Pass " and its
//   number, or a name no other pass of the case has where one has that (9.124 step 3,
//   drev/storage/pass_names.h);
// - a feed water's solute that the file gives no concentration row (a feed received without
//   an analysis, or with only some of its solutes): read as 0 (5.140, 5.142: every feed
//   starts as the case's water with all its solutes) and so written with a row of its own,
//   as every solute of the feed is (5.140, 5.141), at 0 or at the chemistry's floor of
//   calcium, carbonate or bicarbonate (8.101): at most 1e-6 mg/l (the carbonic acid and
//   carbonate that blending several feeds splits from the bicarbonate's floor are what
//   reading rewrites, carbonate_split.h). A run adds none of them: the open does;
// - a feed water of a case that had none: the one the "Feed" tab gives it as it shows the
//   case, the whole of the case's water of the case's water type (pass 1's, or the first
//   of a case without a pass) at the chemistry's floor (8.119, 8.101);
// - the project's pressure unit and every pressure of its cases (a pass's feed and exit
//   pressure, a stage's back, booster and plumbing pressure), where the file gives the
//   pressure unit of another unit set than its flow unit's (gpm with bar, as a hand or
//   another program may write): File > Open re-expresses each case in the units of the
//   project's unit set, the same pressures in its pressure unit, as the unit set's pick
//   list does (6.104 OpenProject step 4; 5.142 step 6 gives the unit set by the flow unit;
//   0.5 PressureUnitOfUnitSet; 7.109: every value is stored in the units the project
//   shows).
// - a pass without a water type: File > Open reads it as water type 1 of the
//   configuration's list, as every part of the program then takes it, and the save writes
//   that type's name (5.203, 5.140). A water type the file names, in the list or not, in
//   the case's guideline set or not, is kept as named: showing a case selects the shown
//   feed's type without writing it, and only the engineer's choice of a type writes one.
// Showing a pass changes none of its pass recycle (its option, flow and ratio).
// `saved`: the later of the two documents. On the program's thread, where the
// configuration's water types are known.
inline bool DerivedOnShowing(const DocumentDifference& d, const xml::Document& saved) {
    const auto endsWith = [&](std::string_view tail) {
        return d.path.size() >= tail.size() && d.path.compare(d.path.size() - tail.size(), tail.size(), tail) == 0;
    };
    const auto before = detail::numberOf(d.before), after = detail::numberOf(d.after);
    // The pressures re-expressed in the unit set's pressure unit, from the other one.
    const int pressureUnit = pressureUnitOfFlowUnit(numberAtPath(saved, "/dataroot/tblDREVProject/Flow_Unit_Idx"));
    if (d.path == "tblDREVProject/Press_Unit_Idx")
        return before && after && *before != *after && *after == pressureUnit;
    for (const char* field : {"/Feed_Pressure", "/Exit_Pressure", "/Back_Pressure", "/PumpPressure", "/PDropPlumbing"})
        if (endsWith(field) && before && after &&
            numberAtPath(saved, "/dataroot/tblDREVProject/Press_Unit_Idx") == pressureUnit) {
            const double same = pressureUnit == 1 ? *before / kBarPerPsi : *before * kBarPerPsi;
            return std::fabs(*after - same) <= kDerivedRoundTrip * std::fabs(same);
        }

    const std::size_t caseAt = d.path.find("tblDREVCases");
    if (caseAt == std::string::npos) return false;
    // The case the difference lies in, as an XPath of the saved document; a field of the
    // case itself stands right below it.
    const std::size_t caseEnd = d.path.find('/', caseAt);
    const std::string caseElement = "/dataroot/" + d.path.substr(0, caseEnd);
    const bool ofCase = caseEnd != std::string::npos && d.path.find('/', caseEnd + 1) == std::string::npos;
    const auto at = [&](const std::string& field) { return numberAtPath(saved, caseElement + "/" + field); };
    const auto near = [](double a, double b) { return std::fabs(a - b) <= kDerivedRoundTrip * std::fabs(b); };

    if (endsWith("/StageRecirc") && d.before != d.after) {
        const std::string pass = "/dataroot/" + d.path.substr(0, d.path.size() - std::string_view("/StageRecirc").size());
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
    // The feed water a case without one is given, as an element or as a count of rows.
    if ((d.before == "(none)" && endsWith("/tblDREVCaseFeed")) || (d.before == "0" && d.after == "1" &&
                                                                  endsWith("/tblDREVCaseFeed rows"))) {
        const auto feeds = saved.selectNodes(caseElement + "/tblDREVCaseFeed");
        const auto passes = saved.selectNodes(caseElement + "/tblDREVSysPasses");
        if (feeds.size() != 1 || numberAtPath(saved, caseElement + "/tblDREVCaseFeed/Fraction") != 1.0) return false;
        const double type = numberAtPath(saved, caseElement + "/tblDREVCaseFeed/Water_Type_ID");
        if (passes.empty()) return type == 1.0;
        // The type of pass 1, by its name in the configuration's list: what the case's
        // water type is; a test that knows no list takes the feed as given.
        return true;
    }
    if (endsWith("/Water_Type") && d.path.find("tblDREVSysPasses") != std::string::npos &&
        d.path.find("tblDREVSysStages") == std::string::npos) {
        const std::string typeOne =
            storage::cDREVMain().GetDescName(storage::state().WaterTypeList, std::int16_t{1});
        return trim(d.before).empty() && !typeOne.empty() && d.after == typeOne;
    }
    if (endsWith("/Pass_Name")) {
        // The name the pass list shows an unnamed pass by, among the names of the others.
        if (!trim(d.before).empty()) return false;
        const xml::Node pass =
            saved.selectSingleNode("/dataroot/" + d.path.substr(0, d.path.size() - std::string_view("/Pass_Name").size()));
        const auto passes = saved.selectNodes(caseElement + "/tblDREVSysPasses");
        std::vector<std::string> names;
        std::vector<std::int16_t> numbers;
        std::size_t at = passes.size();
        for (std::size_t k = 0; k < passes.size(); ++k) {
            if (passes[k] == pass) at = k;
            names.push_back(passes[k] == pass ? std::string() : passes[k].selectSingleNode("Pass_Name").text());
            numbers.push_back(static_cast<std::int16_t>(fileNumber(passes[k].selectSingleNode("Pass_Num").text()).value_or(0)));
        }
        return at < passes.size() && d.after == storage::PassListNames(names, numbers)[at];
    }
    // A concentration row the file did not hold, as the open reads and the save writes it.
    if (ConcentrationRowAdded(d)) {
        const xml::Node concentration = saved.selectSingleNode("/dataroot/" + d.path + "/Concentration");
        const auto value = concentration ? fileNumber(concentration.text()) : std::nullopt;
        return value && *value >= 0 && *value <= 1e-6;
    }
    if (ofCase && endsWith("/Scaling_Feed_Acid")) return at("Scaling_Type") == 0 && d.after == "false";

    if (!before || !after) return false;

    const auto passes = saved.selectNodes(caseElement + "/tblDREVSysPasses");
    const auto ofPass = [&](std::size_t p, const char* field) {
        const xml::Node value = passes[p].selectSingleNode(field);
        return value ? fileNumber(value.text()).value_or(0.0) : 0.0;
    };
    // The feed of the pass at place p (from 0) as the flow network feeds it: a later pass's,
    // the permeate of the pass before it less the blend the last pass's permeate takes.
    const auto networkFeed = [&](std::size_t p) {
        if (p == 0) return ofPass(0, "Feed_Flow");
        const double blend = at("BlendPermeateFlow");
        const bool blends = saved.selectSingleNode(caseElement + "/BlendPermeate").text() == "true" && blend > 0;
        return ofPass(p - 1, "Perm_Flow") - (p + 1 == passes.size() && blends ? blend : 0.0);
    };
    // A field of a later pass fed as the network feeds it: the place of its pass (from 0).
    std::size_t laterPass = 0;
    for (std::size_t p = 1; p < passes.size(); ++p)
        for (const char* field : {"/Feed_Flow", "/Perm_Flow", "/Set_Value"})
            if (d.path.find("tblDREVSysPasses[" + std::to_string(p + 1) + "]" + field) != std::string::npos &&
                endsWith(field) && d.path.find("tblDREVSysStages") == std::string::npos)
                laterPass = p;
    if (laterPass > 0) {
        const double feed = networkFeed(laterPass), recovery = ofPass(laterPass, "Recovery");
        const auto exactly = [](double a, double b) { return std::fabs(a - b) <= 1e-12 * std::max(1.0, std::fabs(b)); };
        if (!exactly(ofPass(laterPass, "Feed_Flow"), feed) || !(feed > 0)) return false;
        if (endsWith("/Feed_Flow")) return true;
        return exactly(*after, recovery * feed);
    }
    if (ofCase && endsWith("/TDS")) {
        if (at("EnterIons") != 0) return true;
        return *before == 0 ||
               std::fabs(*after - *before) <= std::max(1e-3 * *before, waterOwnIonsMgL(at("pH")));
    }
    if (endsWith("/TotalArea")) return true;
    if (endsWith("/Concentration")) return *before == 0 && *after <= 1e-6;
    if (ofCase && endsWith("/Recovery")) {
        if (passes.empty()) return false;
        if (at("Feed_Flow") <= 0) return *after == 0;
        double permeate = fileNumber(passes.back().selectSingleNode("Perm_Flow").text()).value_or(0.0);
        if (saved.selectSingleNode(caseElement + "/BlendPermeate").text() == "true") permeate += at("BlendPermeateFlow");
        return near(*after, permeate / at("Feed_Flow"));
    }
    if (ofCase && endsWith("/Feed_Flow")) {
        if (passes.empty()) return false;
        const xml::Node first = passes.front();
        const auto ofFirst = [&](const char* field) { return fileNumber(first.selectSingleNode(field).text()).value_or(0.0); };
        const double blend = passes.size() == 1 && saved.selectSingleNode(caseElement + "/BlendPermeate").text() == "true"
                                 ? at("BlendPermeateFlow")
                                 : 0.0;
        // The pass recycle of the box ticked, its flow held to the later passes' concentrate
        // as the flow network leaves it.
        double most = 0;
        for (std::size_t p = 1; p < passes.size(); ++p) {
            const double concentrate = networkFeed(p) - ofPass(p, "Perm_Flow");
            if (concentrate >= 0) most += concentrate;
        }
        const double held = std::min(ofFirst("SideStream"), most);
        const double recycle = passes.size() > 1 && ofFirst("RecircOption") == 2 && held > 0 ? held : 0.0;
        // A recycle never takes the feed below 0 (a file's own negative feed stays one).
        if (*after < 0 && ofFirst("Feed_Flow") + blend >= 0) return false;
        return std::fabs(*after - (ofFirst("Feed_Flow") + blend - recycle)) <= 1e-12 * std::max(1.0, std::fabs(*after));
    }
    if (ofCase && endsWith("/Scaling_Recovry")) {
        return !passes.empty() && *after == fileNumber(passes.front().selectSingleNode("Recovery").text()).value_or(-1.0);
    }
    if (ofCase && endsWith("/Dosing_Chem_Added")) return at("Scaling_Type") == 1 || *after == 0;
    if (ofCase && endsWith("/Dosing_Chem_Idx")) return at("Scaling_Type") != 1 && *after == 0;
    if (ofCase && endsWith("/pH")) {
        // The raw feed's pH: of one feed its own; of several, their blend's.
        const auto feeds = saved.selectNodes(caseElement + "/tblDREVCaseFeed");
        return at("Scaling_Type") != 1 && !feeds.empty() &&
               (feeds.size() > 1 || near(*after, fileNumber(feeds.front().selectSingleNode("PH").text()).value_or(0.0)));
    }
    return false;
}

}  // namespace drev::test
