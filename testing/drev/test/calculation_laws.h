#pragma once
// The laws every calculation obeys, checked after every calculation: by the walks and the
// journeys on the two reports a run writes (Driver::waitForReports), by the stored-results
// tests and the table of settings changed between two calculations also on the calculated
// case itself. One home: each caller hands what it has (the reports, the case, the fields
// and tool tips the entry form shows) and gets every law broken, in words.
//
// The laws and their tolerances:
//  1. A water's TDS is the sum of its solutes (carbonic acid is no dissolved solid):
//     on a report within the rounding of its figures, half a unit in the last place of
//     the TDS and of each solute that counts (0.005 mg/L × 22 with the 21 such solutes of
//     the configuration: 0.11 mg/L); on the case within 1e-9 of the TDS.
//  2. What enters a blend point, a split point, a stage, a pass and the system leaves it:
//     flow and the mass of each solute, the borate as its boron and the carbonate as its
//     total (carbon dioxide, bicarbonate and carbonate in mmol/L). On a report within the
//     rounding of the figures involved (|Q·Δc| + |c·ΔQ| + |ΔQ·Δc| per water) plus 1e-6 of
//     the larger side (the result document and the unit conversions; ThroughDocument of
//     conservation.h), or 1 % in a design with a recycle (where the engine stops its loops;
//     RecycleLoop); over a region that holds a recycle loop's blend point (the pass of a
//     stage recycle, that blend point, the system) 1e-6 and 1.01² − 1 of what the blend
//     point mixes, as far as the loop test lets its outflow differ from a fresh mix
//     (RecycleLoopShare); on the case with the same relative tolerances. A split keeps the
//     composition of its inflow. Carbonate is not held where the run set the carbonate
//     equilibrium of a water again after the engine (each pass's feed, permeate and
//     concentrate, the system's permeate and concentrate): the exchange of carbon dioxide
//     changes its total there.
//  3. A figure is the same wherever it is shown: the streams table and the analyses, the
//     overview and the detailed report, the pass summary and the streams its items are
//     taken from, the stage and element tables, the entry form's fields and the
//     flow diagram's labels; texts equal where both show the same number to the same
//     places, else within the rounding of both.
//  4. A calculation depends on its design alone: a second calculation with nothing changed
//     gives the same figures, and a calculation after changes the figures of the same
//     design opened fresh from its saved file (differingFigures); texts equal, a design
//     that takes pass 2's concentrate back to pass 1 aside (recyclesPassConcentrate).
//
// Figures that look alike but are defined otherwise, and are therefore not compared:
//  - of several feed waters, "System Temp:" on the "Feed" tab is the share-weighted mean of
//    the feed waters' own temperatures, while a temperature typed on the "Configuration" or
//    the "Scaling" tab is the operating temperature of the adjusted feed alone: the feed
//    waters keep theirs (the user is told so when typing it), and so does their mean;
//  - a feed entered as a total TDS keeps that total, which its solutes need not make: the
//    raw feed and the fresh feed of the first pass of a case without an ion analysis;
//  - the raw feed (the blend of the feed waters as entered) is no balanced water: the
//    system's feed carries the ions that balance it, so the raw feed's solutes are not those
//    of the pass feed, and only its flow enters a balance;
//  - the entry form's "Recycle Ratio" of a stage is 1 / (1 − pass recovery), whatever the
//    recycle flow ("Recycle Flow" and "Recycle Ratio" of a stage, txtSysCfg_21 and _22);
//  - the entry form's "Conc. TDS Ratio" is the pass recycle flow over the pass feed flow
//    (txtSysCfg_7 and _8), while the report's "Pass 2 concentrate TDS / pass 1 feed TDS" is a
//    ratio of TDS.
//  - a pass whose feed pump missed its set point (the run told "Pass 1: the feed pump
//    cannot bring the permeate flow …"; passMissingItsSetPoint): the reports show the pass
//    at what the pump gave (a recovery of 100.00 % and a permeate flow of the whole feed
//    where the first stage takes it all), while the case keeps what was entered, its
//    recovery (99.50 %) and the permeate flow of that recovery, which the entry form shows
//    and the file saves, its concentrate the rest of its feed. Neither is compared with the
//    report (formBreaches), and on the case the pass balances in flow alone (caseBreaches):
//    its waters' solutes are those the pump gave. Its stages, vessels and elements balance
//    as every other's.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/runtime/network_parts.h"
#include "drev/runtime/stream_map.h"
#include "drev/storage/formatting.h"
#include "drev/storage/numbers.h"
#include "drev/test/conservation.h"
#include "drev/test/conservation_model.h"
#include "drev/test/report_figures.h"
#include "drev/test/run_notices.h"
#include "drev/test/scaling_shown.h"

namespace drev::test::laws {

using figures::Figure;
using figures::Pass;
using figures::Role;
using figures::ShownCase;
using figures::Water;

// What a law found broken, in words.
using Breaches = std::vector<std::string>;

// ------------------------------------------------------------------ the configuration's solutes

// Molar mass and charge of each solute of the configuration (data/config/DREVCFG.xml), by
// short name, and the number of those that count in the TDS.
struct Solutes {
    std::map<std::string, conservation::Species> byName;
    int countedInTds = 0;
};
inline const Solutes& configuredSolutes() {
    static const Solutes solutes = [] {
        Solutes s;
        const xml::Document config =
            xml::Document::parseFile(std::filesystem::path(DREV_SOURCE_DIR) / "data" / "config" / "DREVCFG.xml");
        for (const xml::Node& c : config.selectNodes("//qry_Component")) {
            const std::string name = c.firstChildElement("Short_Name").text();
            s.byName[name] = {name, 0, ReadLeadingNumber(c.firstChildElement("Mass_WT").text()),
                              static_cast<int>(ReadLeadingNumber(c.firstChildElement("Charge_Num").text()))};
            if (!conservation::sameName(name, "H2CO3")) ++s.countedInTds;
        }
        return s;
    }();
    return solutes;
}
inline double molarMass(const std::string& name) {
    const auto& all = configuredSolutes().byName;
    for (const auto& [key, species] : all)
        if (conservation::sameName(key, name)) return species.molarMass;
    return 0;
}

// ------------------------------------------------------------------ words

inline std::string number(double value) {
    std::ostringstream out;
    out.precision(10);
    out << value;
    return out.str();
}

// ------------------------------------------------------------------ law 1: TDS

// Half a unit in the last place of the TDS and of each solute that counts.
inline double tdsRounding() { return 0.005 * (configuredSolutes().countedInTds + 1); }

inline void checkTds(const Water& w, Breaches& found) {
    if (!w.tds.known()) return;
    double sum = 0;
    for (const auto& [name, f] : w.solutes)
        if (!figures::isAnalysisCopy(name) && !conservation::sameName(name, "H2CO3")) sum += *f;
    const double allowed = tdsRounding();
    if (std::fabs(*w.tds - sum) > allowed)
        found.push_back(w.where + ": TDS " + w.tds.text + " mg/L, its solutes add up to " + number(sum) +
                        " mg/L (allowed " + number(allowed) + ")");
}

// ------------------------------------------------------------------ law 2: balances

// The conserved quantities of a water as a report shows it: flow, each solute's mass flow,
// the boron and the total carbonate; each with the most the rounding of the figures moved it.
struct Carried {
    double value = 0;
    double rounding = 0;
};
inline std::map<std::string, Carried> carried(const Water& w, bool withCarbonate) {
    std::map<std::string, Carried> q;
    const double Q = *w.flow, dQ = w.flow.rounding;
    q["flow"] = {Q, dQ};
    auto mass = [&](const Figure& c) { return Carried{Q * *c, std::fabs(Q) * c.rounding + std::fabs(*c) * dQ + dQ * c.rounding}; };
    for (const auto& [name, c] : w.solutes) {
        if (figures::isAnalysisCopy(name) || !c.known()) continue;
        if (conservation::isCarbonate(name) || conservation::isBorate(name) || conservation::isHydroxide(name)) continue;
        q[name] = mass(c);
    }
    if (w.boron.known()) q["boron"] = mass(w.boron);
    if (withCarbonate && w.co2.known()) {
        double total = 0, rounding = 0;   // mmol/L
        auto add = [&](const Figure& c, double M) {
            if (M <= 0) return;
            total += *c / M;
            rounding += c.rounding / M;
        };
        add(w.co2, molarMass("H2CO3"));   // the CO2 of a report is the carbonic acid as CO2
        if (auto f = w.solutes.find("HCO3"); f != w.solutes.end()) add(f->second, molarMass("HCO3"));
        if (auto f = w.solutes.find("CO3"); f != w.solutes.end()) add(f->second, molarMass("CO3"));
        q["total carbonate"] = {Q * total, std::fabs(Q) * rounding + std::fabs(total) * dQ + dQ * rounding};
    }
    return q;
}

// Each conserved quantity entering equals the one leaving, within the rounding of the
// figures and `relative` of the larger side; over a region that holds the blend point of a
// recycle loop (`loopInflows`, its inflows), within ThroughDocument and RecycleLoopShare of
// what the blend point mixes (conservation.h) in place of `relative`.
inline void checkBalance(const std::vector<const Water*>& in, const std::vector<const Water*>& out, const std::string& where,
                         double relative, bool withCarbonate, bool flowOnly, Breaches& found,
                         const std::vector<const Water*>& loopInflows = {}) {
    std::map<std::string, Carried> entering, leaving, looped;
    auto add = [&](std::map<std::string, Carried>& side, const Water& w) {
        for (const auto& [name, c] : carried(w, withCarbonate)) {
            if (flowOnly && name != "flow") continue;
            side[name].value += c.value;
            side[name].rounding += c.rounding;
        }
    };
    for (const Water* w : in) add(entering, *w);
    for (const Water* w : out) add(leaving, *w);
    for (const Water* w : loopInflows) add(looped, *w);
    if (!loopInflows.empty()) relative = conservation::ThroughDocument.relative;
    for (const auto& [name, c] : leaving) entering.try_emplace(name, Carried{});
    for (const auto& [name, e] : entering) {
        const Carried l = leaving[name];
        const auto loop = looped.find(name);
        const double allowed = e.rounding + l.rounding + relative * std::max(std::fabs(e.value), std::fabs(l.value)) +
                               (loop == looped.end() ? 0.0
                                                     : conservation::RecycleLoopShare * (std::fabs(loop->second.value) +
                                                                                          loop->second.rounding));
        if (std::fabs(l.value - e.value) > allowed)
            found.push_back(where + ": " + name + " enters " + number(e.value) + " and leaves " + number(l.value) +
                            " (allowed " + number(allowed) + ")");
    }
}

// A split keeps the composition of its inflow: each solute of `branch` as in `source`.
inline void checkSameComposition(const Water& source, const Water& branch, const std::string& where, Breaches& found,
                                 bool withCarbonicAcid) {
    for (const auto& [name, c] : source.solutes) {
        if (figures::isAnalysisCopy(name) || conservation::isHydroxide(name)) continue;
        if (!withCarbonicAcid && conservation::isCarbonate(name)) continue;
        const auto other = branch.solutes.find(name);
        if (other == branch.solutes.end() || !c.known() || !other->second.known()) continue;
        if (std::fabs(*c - *other->second) > c.rounding + other->second.rounding + 1e-6 * std::fabs(*c))
            found.push_back(where + ": " + name + " " + other->second.text + " mg/L where its source has " + c.text);
    }
}

// ------------------------------------------------------------------ law 3: the same figure

inline void sameText(const Figure& a, const Figure& b, const std::string& what, Breaches& found) {
    if (a.text != b.text) found.push_back(what + ": " + a.text + " and " + b.text);
}
// Two figures of one number, shown to their own places: within the rounding of both and
// `relative` of the number.
inline void sameNumber(const Figure& a, double b, double bRounding, const std::string& what, Breaches& found,
                       double relative = 1e-6) {
    if (!a.known()) return;
    const double allowed = a.rounding + bRounding + relative * std::max(std::fabs(*a), std::fabs(b));
    if (std::fabs(*a - b) > allowed)
        found.push_back(what + ": " + a.text + " where " + number(b) + " (allowed " + number(allowed) + ")");
}

// ------------------------------------------------------------------ the reports

// Whether the design of a report recycles water: the engine then closes its loops to 1 %
// (RecycleLoop). Each loop starts from the system document alone (its streams carry no
// values of an earlier calculation), so a design that recycles gives the same figures
// however it was reached.
inline bool recycles(const figures::Report& report) {
    for (const Pass& p : report.passes)
        if (p.stream(Role::StageRecycle) || p.stream(Role::PassRecycle)) return true;
    return false;
}
// Whether the design of a report takes pass 2's concentrate back to pass 1: the recycle
// flow is held to the concentrate pass 2 gave in the calculation before (the network is
// built before this calculation gives one), so a design reached by changes and the same
// design opened fresh (whose file holds the last calculation) may differ, within the loop's
// tolerance once the concentrate has settled.
inline bool recyclesPassConcentrate(const figures::Report& report) {
    for (const Pass& p : report.passes)
        if (p.stream(Role::PassRecycle)) return true;
    return false;
}

struct ReportLaws {
    const ShownCase& shown;
    Breaches found;

    // A design that recycles closes its balances to the engine's loop tolerance.
    double relative() const {
        return recycles(shown.detailed) ? conservation::RecycleLoop.relative : conservation::ThroughDocument.relative;
    }

    // The pass's own feed (the water after its dosing that its stages take, recycles
    // within the pass aside): the pass feed when the report shows it, the fresh feed in
    // a pass with a stage recycle, else the first stage's feed.
    static const Water* passFeed(const Pass& p) {
        if (const Water* w = p.stream(Role::PassFeed)) return w;
        if (p.stream(Role::StageRecycle)) return p.stream(Role::FreshFeed);
        return p.stream(Role::FirstStageFeed);
    }
    static bool firstStageTakesRecycle(const Pass& p) {
        return !p.stages.empty() && p.stages.front().recycleFlow.known() && *p.stages.front().recycleFlow > 0;
    }
    // A feed entered as a total TDS: its raw feed and the system feed keep that total.
    bool enteredTotal(const Pass& p, const Water& w) const {
        if (shown.detailed.ionAnalysis) return false;
        return w.role == Role::RawFeed || (p.number == 1 && w.role == Role::FreshFeed);
    }

    void tds() {
        for (const Pass& p : shown.detailed.passes) {
            for (const Water& w : p.streams)
                if (!enteredTotal(p, w)) checkTds(w, found);
            for (const figures::Stage& s : p.stages) {
                checkTds(s.concentrate, found);
                checkTds(s.permeate, found);
            }
        }
    }

    void balances() {
        const double rel = relative();
        const auto& passes = shown.detailed.passes;
        for (std::size_t k = 0; k < passes.size(); ++k) {
            const Pass& p = passes[k];
            const std::string pass = "pass " + std::to_string(p.number);
            const Water* permeate = p.stream(Role::PassPermeate);
            const Water* concentrate = p.stream(Role::PassConcentrate);
            const Water* feed = passFeed(p);
            // The blend point of a stage recycle mixes the recycle with what the stage takes
            // otherwise: the pass's fresh feed, or the concentrate of the stage before.
            std::vector<const Water*> stageLoop;
            if (const Water* recycle = p.stream(Role::StageRecycle))
                for (std::size_t j = 0; j < p.stages.size(); ++j) {
                    const figures::Stage& s = p.stages[j];
                    if (!s.recycleFlow.known() || *s.recycleFlow <= 0) continue;
                    const Water* fresh = j > 0 ? &p.stages[j - 1].concentrate
                                               : p.stream(Role::PassFeed) ? p.stream(Role::PassFeed) : p.stream(Role::FreshFeed);
                    if (fresh) stageLoop.insert(stageLoop.end(), {fresh, recycle});
                }
            // The pass: its feed, re-equilibrated after the run, is its permeate and concentrate.
            if (feed && permeate && concentrate)
                checkBalance({feed}, {permeate, concentrate}, pass + " (feed = permeate + concentrate)", rel, false, false, found,
                             stageLoop);
            // The stages: flow through each; mass through each of a pass without stage recycle.
            for (const figures::Stage& s : p.stages) {
                const std::string stage = pass + ", stage " + std::to_string(s.name);
                if (s.feedFlow.known() && s.concentrateFlow.known() && s.permeateFlow.known()) {
                    Water in, conc, perm;
                    in.flow = s.feedFlow;
                    conc.flow = s.concentrateFlow;
                    perm.flow = s.permeateFlow;
                    checkBalance({&in}, {&perm, &conc}, stage + " (feed flow = permeate + concentrate)", rel, false, true, found);
                }
            }
            if (!p.stream(Role::StageRecycle)) {
                // The first stage's feed had its carbonate equilibrium set again after the
                // run; a later stage's feed is the concentrate of the one before.
                const Water* stageFeed = p.stream(Role::FirstStageFeed);
                for (std::size_t j = 0; j < p.stages.size() && stageFeed; ++j) {
                    const figures::Stage& s = p.stages[j];
                    checkBalance({stageFeed}, {&s.permeate, &s.concentrate},
                                 pass + ", stage " + std::to_string(s.name) + " (feed = permeate + concentrate)", rel, j > 0,
                                 false, found);
                    stageFeed = &s.concentrate;
                }
            }
            // The pass permeate gathers the stage permeates.
            if (permeate && !p.stages.empty()) {
                std::vector<const Water*> stagePermeates;
                for (const figures::Stage& s : p.stages) stagePermeates.push_back(&s.permeate);
                checkBalance(stagePermeates, {permeate}, pass + " (its permeate gathers the stages')", rel, false, false, found);
            }
            // Stage recycle: the last stage's concentrate splits into the recycle and the
            // pass concentrate; the recycle joins the feed of the stage that takes it.
            if (const Water* recycle = p.stream(Role::StageRecycle)) {
                if (const Water* last = p.stream(Role::LastStageConcentrate); last && concentrate) {
                    checkBalance({last}, {recycle, concentrate}, pass + " (stage recycle split)", rel, true, false, found);
                    checkSameComposition(*last, *recycle, pass + " (stage recycle keeps the concentrate's water)", found, true);
                }
                const Water* fresh = p.stream(Role::PassFeed) ? p.stream(Role::PassFeed) : p.stream(Role::FreshFeed);
                if (firstStageTakesRecycle(p) && fresh)
                    if (const Water* first = p.stream(Role::FirstStageFeed))
                        checkBalance({fresh, recycle}, {first}, pass + " (stage recycle blend into stage 1)", rel, false,
                                     false, found, {fresh, recycle});
            }
            // Permeate blending: the product is the last pass's permeate and the bypass.
            if (const Water* product = p.stream(Role::Product)) {
                const Water* bypass = p.stream(Role::Bypass);
                if (permeate && bypass)
                    checkBalance({permeate, bypass}, {product}, pass + " (product = permeate + bypass)", rel, false, false,
                                 found);
                // The bypass is split off the water that feeds the last pass.
                if (bypass && passes.size() == 1 && !p.stream(Role::PassRecycle) && p.stream(Role::PassFeed) &&
                    p.stream(Role::RawFeed) && !p.stream(Role::FreshFeed)) {
                    Water systemFeed;
                    systemFeed.flow = p.stream(Role::RawFeed)->flow;
                    checkBalance({&systemFeed}, {p.stream(Role::PassFeed), bypass}, pass + " (feed = pass feed + bypass)", rel,
                                 false, true, found);
                    checkSameComposition(*p.stream(Role::PassFeed), *bypass, pass + " (the bypass is the feed's water)", found,
                                         false);
                }
                if (bypass && passes.size() == 2 && k == 1) {
                    if (const Water* firstPermeate = passes[0].stream(Role::PassPermeate)) {
                        if (const Water* feed2 = p.stream(Role::PassFeed))
                            checkBalance({firstPermeate}, {feed2, bypass}, "pass 1 permeate = pass 2 feed + bypass", rel,
                                         false, true, found);
                        checkSameComposition(*firstPermeate, *bypass, "the bypass is pass 1's permeate", found, false);
                    }
                }
            }
            // Pass recycle (on the second pass's report): its concentrate splits into the
            // recycle and the disposal; the recycle joins the first pass's fresh feed.
            if (const Water* recycle = p.stream(Role::PassRecycle)) {
                if (const Water* disposal = p.stream(Role::Disposal); disposal && concentrate) {
                    checkBalance({concentrate}, {disposal, recycle}, pass + " (pass recycle split)", rel, false, false, found);
                    checkSameComposition(*concentrate, *recycle, pass + " (the recycle is the concentrate's water)", found,
                                         false);
                }
                if (k >= 1) {
                    const Pass& first = passes[0];
                    if (const Water* fresh = first.stream(Role::FreshFeed))
                        if (const Water* feed1 = first.stream(Role::PassFeed))
                            checkBalance({fresh, recycle}, {feed1}, "pass 1 feed = fresh feed + pass recycle", rel, false,
                                         false, found, {fresh, recycle});
                }
            }
        }
    }

    void sameFigures() {
        const auto& passes = shown.detailed.passes;
        const Pass* last = passes.empty() ? nullptr : &passes.back();
        const Water* rawFeed = passes.empty() ? nullptr : passes.front().stream(Role::RawFeed);
        for (const Pass& p : passes) {
            const std::string pass = "pass " + std::to_string(p.number);
            // The analyses repeat the streams table.
            for (const Water& w : p.streams)
                for (const auto& [copy, figure] : {std::pair{"TDS", &w.tds}, std::pair{"pH", &w.pH},
                                                   std::pair{"CO2", &w.co2}, std::pair{"Boron", &w.boron}}) {
                    const auto shownAgain = w.solutes.find(std::string("(analysis ") + copy + ")");
                    if (shownAgain != w.solutes.end() && figure->known())
                        sameText(*figure, shownAgain->second, w.where + ", " + copy + " in the streams table and its analysis",
                                 found);
                }
            auto item = [&](const char* name) { return p.item(name); };
            const Water* permeate = p.stream(Role::PassPermeate);
            const Water* firstStageFeed = p.stream(Role::FirstStageFeed);
            if (const Figure* f = item("PermeateFlow"); f && permeate) sameText(*f, permeate->flow, pass + ", pass permeate flow in the summary and the streams", found);
            if (const Figure* f = item("HPPumpFlow"); f && firstStageFeed)
                sameText(*f, firstStageFeed->flow, pass + ", high-pressure pump flow and the first stage's feed", found);
            if (const Figure* f = item("HPPumpFlow"); f && !p.stages.empty())
                sameText(*f, p.stages.front().feedFlow, pass + ", high-pressure pump flow and stage 1's feed flow", found);
            if (const Figure* f = item("FeedPressure"); f && firstStageFeed)
                sameText(*f, firstStageFeed->pressure, pass + ", feed pressure in the summary and the streams", found);
            if (const Figure* f = item("FeedFlow"); f && rawFeed) sameText(*f, rawFeed->flow, pass + ", raw feed flow in the summary and pass 1's streams", found);
            if (const Figure* f = item("BlendedPermeateFlow"); f && last) {
                const Water* product = last->stream(Role::Product);
                if (!product) product = last->stream(Role::PassPermeate);
                if (product) sameText(*f, product->flow, pass + ", system product flow in the summary and the streams", found);
            }
            if (const Figure* f = item("FeedTDS")) {
                const Water* feed = p.stream(Role::PassFeed);
                if (!feed && p.number > 1) feed = p.stream(Role::FreshFeed);
                if (!feed && !firstStageTakesRecycle(p)) feed = firstStageFeed;
                if (!feed && p.number == 1) feed = p.stream(Role::FreshFeed);
                if (feed && !enteredTotal(p, *feed)) sameText(*f, feed->tds, pass + ", feed TDS in the summary and the pass feed", found);
            }
            if (const Figure* f = item("Recovery"); f && permeate) {
                const Water* feed = passFeed(p);
                if (feed && *feed->flow > 0) {
                    const double r = 100 * *permeate->flow / *feed->flow;
                    const double rounding = 100 * (permeate->flow.rounding / *feed->flow + *permeate->flow * feed->flow.rounding /
                                                                                               (*feed->flow * *feed->flow));
                    sameNumber(*f, r, rounding, pass + ", pass recovery and its permeate over its feed", found);
                }
                if (const Figure* key = item("KeyRecovery")) sameText(*f, *key, pass + ", pass recovery above and in the summary", found);
            }
            if (const Figure* f = item("SystemRecovery"); f && last && rawFeed && *rawFeed->flow > 0)
                if (const Figure* product = item("BlendedPermeateFlow")) {
                    const double r = 100 * **product / *rawFeed->flow;
                    const double rounding = 100 * (product->rounding / *rawFeed->flow + **product * rawFeed->flow.rounding /
                                                                                            (*rawFeed->flow * *rawFeed->flow));
                    sameNumber(*f, r, rounding, pass + ", system recovery and the product over the raw feed", found);
                }
            // The stage table and the streams.
            if (!p.stages.empty()) {
                const figures::Stage& lastStage = p.stages.back();
                const Water* lastConcentrate = p.stream(Role::LastStageConcentrate);
                if (!lastConcentrate && !p.stream(Role::StageRecycle)) lastConcentrate = p.stream(Role::PassConcentrate);
                if (lastConcentrate)
                    sameText(lastStage.concentrateFlow, lastConcentrate->flow, pass + ", last stage's concentrate flow in the stages and the streams", found);
                int recycling = 0;
                for (const figures::Stage& s : p.stages)
                    if (s.recycleFlow.known() && *s.recycleFlow > 0) ++recycling;
                if (const Water* recycle = p.stream(Role::StageRecycle); recycle && recycling == 1)
                    for (const figures::Stage& s : p.stages)
                        if (s.recycleFlow.known() && *s.recycleFlow > 0)
                            sameText(s.recycleFlow, recycle->flow, pass + ", stage " + std::to_string(s.name) + "'s recycle flow and the stage recycle stream", found);
                if (const Figure* f = item("PermeateFlow")) {
                    double sum = 0, rounding = 0;
                    for (const figures::Stage& s : p.stages) {
                        sum += *s.permeateFlow;
                        rounding += s.permeateFlow.rounding;
                    }
                    sameNumber(*f, sum, rounding, pass + ", pass permeate flow and the stages' permeate flows", found);
                }
            }
            for (const figures::Stage& s : p.stages) {
                const std::string stage = pass + ", stage " + std::to_string(s.name);
                sameText(s.permeateTds, s.permeate.tds, stage + ", permeate TDS in the stages and the analyses", found);
                if (s.elements.empty() || s.vessels <= 0) continue;
                const double n = s.vessels;
                sameNumber(s.feedFlow, n * *s.elements.front().feedFlow, n * s.elements.front().feedFlow.rounding,
                           stage + ", feed flow and its vessels' first elements", found);
                double permeates = 0, rounding = 0;
                for (std::size_t e = 0; e < s.elements.size(); ++e) {
                    const figures::ElementRow& row = s.elements[e];
                    permeates += *row.permeateFlow;
                    rounding += row.permeateFlow.rounding;
                    if (e + 1 < s.elements.size())
                        sameNumber(s.elements[e + 1].feedFlow, *row.feedFlow - *row.permeateFlow,
                                   row.feedFlow.rounding + row.permeateFlow.rounding,
                                   stage + ", element " + std::to_string(e + 2) + "'s feed flow and the concentrate of the one before", found);
                }
                sameNumber(s.permeateFlow, n * permeates, n * rounding, stage + ", permeate flow and its elements'", found);
            }
            if (!p.stages.empty() && !p.stages.front().elements.empty() && firstStageFeed && !firstStageTakesRecycle(p))
                sameText(p.stages.front().elements.front().feedTds, firstStageFeed->tds,
                         pass + ", the first element's feed TDS and the first stage's feed", found);
        }
        // The overview shows the detailed report's figures.
        const auto& overview = shown.overview.passes;
        if (overview.size() != passes.size())
            found.push_back("the overview shows " + std::to_string(overview.size()) + " passes, the detailed report " +
                            std::to_string(passes.size()));
        for (std::size_t k = 0; k < overview.size() && k < passes.size(); ++k) {
            const Pass& o = overview[k];
            const Pass& d = passes[k];
            const std::string pass = "pass " + std::to_string(d.number);
            for (const auto& [name, figure] : o.summary) {
                const Figure* detailed = d.item(name);
                if (!detailed) continue;
                sameText(figure, *detailed, pass + ", " + name + " in the overview and the detailed report", found);
            }
            if (o.streams.size() != d.streams.size()) {
                found.push_back(pass + ": the overview shows " + std::to_string(o.streams.size()) + " streams, the detailed report " +
                                std::to_string(d.streams.size()));
                continue;
            }
            for (std::size_t s = 0; s < o.streams.size(); ++s) {
                const Water& a = o.streams[s];
                const Water& b = d.streams[s];
                const std::string what = b.where + " in the overview and the detailed report";
                if (a.code != b.code || a.role != b.role) found.push_back(what + ": another stream (" + a.where + ")");
                sameText(a.flow, b.flow, what + ", flow", found);
                sameText(a.pressure, b.pressure, what + ", pressure", found);
                sameText(a.tds, b.tds, what + ", TDS", found);
                sameText(a.pH, b.pH, what + ", pH", found);
                if (shown.detailed.ionAnalysis) sameText(a.co2, b.co2, what + ", CO2", found);
                sameText(a.boron, b.boron, what + ", boron", found);
            }
        }
    }
};

// Every law that the two reports of one calculation break.
inline Breaches reportBreaches(const ShownCase& shown) {
    ReportLaws laws{shown, {}};
    if (shown.detailed.passes.empty()) laws.found.push_back("the detailed report shows no pass");
    laws.tds();
    laws.balances();
    laws.sameFigures();
    return laws.found;
}

// The reports at the two files, read and checked; a page that cannot be read as a report
// is a breach of its own.
inline Breaches reportBreaches(const std::filesystem::path& detailed, const std::filesystem::path& overview) {
    try {
        return reportBreaches(figures::readReports(detailed, overview));
    } catch (const figures::UnreadableReport& error) {
        return {error.what()};
    } catch (const std::exception& error) {
        return {"the reports could not be read: " + std::string(error.what())};
    }
}

using drev::test::passMissingItsSetPoint;

// ------------------------------------------------------------------ the entry form

// A number as a field shows it, in the user's region: its value and half a unit in its
// last place; none for a text that is no number ("None") or that the program does not read
// as one (with decimal points, "1,5" typed is left as typed and stores nothing: it is the
// engineer's text, no figure of the case), by the program's own reading of a number.
inline std::optional<Figure> fieldNumber(const std::string& text, char decimalSeparator) {
    storage::NumberLocale region;
    region.decimalSeparator = decimalSeparator;
    region.groupSeparator = decimalSeparator == ',' ? "." : ",";
    if (!storage::ReadNumber(text, region)) return std::nullopt;
    std::string plain;
    for (char c : text) {
        if (c == decimalSeparator) plain += '.';
        else if ((c >= '0' && c <= '9') || c == '-') plain += c;
        else if (c == ',' || c == '.' || c == ' ') continue;   // the region's grouping
        else return std::nullopt;
    }
    const Figure f = figures::figureOf(plain);
    if (!f.known()) return std::nullopt;
    Figure shown = f;
    shown.text = text;
    return shown;
}

// A field that holds what the engineer entered (a pass's recovery, the flow a pass's feed
// pump is set to give) and the calculation's figure of it agree within the tolerance to
// which the feed pumps meet their set points: |set point − flow| / (set point + flow) below
// 0.01 % (the bridge's tolerance), a flow within 2e-4 of its set point, a ratio of two such
// within 4e-4, a pass fed by another controlled pass within twice that.
inline constexpr double kPumpsClose = 1e-3;

// What the "Configuration" tab shows of pass `pass` after the calculation the reports
// come from, against the reports: its fields by name ("txtSysCfg_15") and the flow
// diagram's tool tips by control name ("LabelFeed"). Fields that show a value defined
// otherwise (see the file's head) are not compared; `missedSetPoint`: the run told that the
// pass's feed pump missed its set point.
inline Breaches formBreaches(const figures::Report& report, int pass, const std::map<std::string, std::string>& fields,
                             const std::map<std::string, std::string>& toolTips, char decimalSeparator,
                             bool missedSetPoint = false) {
    Breaches found;
    if (pass < 1 || pass > static_cast<int>(report.passes.size())) return found;
    const Pass& p = report.passes[static_cast<std::size_t>(pass - 1)];
    const Pass& last = report.passes.back();
    const Pass& first = report.passes.front();
    auto compare = [&](const std::string& field, const std::string& text, const Figure* shown, const std::string& what) {
        if (!shown || !shown->known()) return;
        const std::optional<Figure> f = fieldNumber(text, decimalSeparator);
        if (!f) return;
        // The field may show the number to fewer places than the report: within both
        // roundings and the closing tolerance of the pass pumps (kPumpsClose).
        sameNumber(*f, **shown, shown->rounding, field + " (" + what + ") and the report's " + shown->text, found,
                   kPumpsClose);
    };
    auto field = [&](const std::string& name, const Figure* shown, const std::string& what) {
        if (const auto f = fields.find(name); f != fields.end()) compare(name, f->second, shown, what);
    };
    const Water* permeate = p.stream(Role::PassPermeate);
    if (!missedSetPoint) field("txtSysCfg_1", permeate ? &permeate->flow : nullptr, "pass permeate flow");
    if (const Water* feed = ReportLaws::passFeed(p)) field("txtSysCfg_2", &feed->flow, "pass feed flow");
    if (!missedSetPoint) field("txtSysCfg_3", p.item("Recovery"), "pass recovery");
    field("txtSysCfg_13", p.item("SystemRecovery"), "system recovery");
    field("txtSysCfg_14", p.item("FeedFlow"), "system feed flow");
    field("txtSysCfg_15", p.item("BlendedPermeateFlow"), "system permeate flow");
    field("txtSysCfg_26", p.item("AverageSystemFlux"), "average flux");
    if (const Water* bypass = last.stream(Role::Bypass)) field("txtSysCfg_28", &bypass->flow, "blend flow");
    if (const Water* recycle = last.stream(Role::PassRecycle); recycle && pass == 1)
        field("txtSysCfg_7", &recycle->flow, "pass recycle flow");
    // The diagram: the feed of pass 1 and the blend flow.
    auto tip = [&](const std::string& control, const Figure* shown, const std::string& what) {
        const auto t = toolTips.find(control);
        if (t == toolTips.end() || t->second.rfind("Flow is ", 0) != 0) return;
        std::string text = t->second.substr(8);
        text = text.substr(0, text.find(' '));
        compare(control, text, shown, what);
    };
    if (const Water* feed = ReportLaws::passFeed(first)) tip("LabelFeed", &feed->flow, "pass 1 feed flow");
    if (const Water* bypass = last.stream(Role::Bypass)) tip("LabelBlend", &bypass->flow, "blend flow");
    return found;
}

// ------------------------------------------------------------------ the calculated case

// Every law that the calculated case itself breaks (the current case as the run left it,
// in the user's units): every water's TDS is the sum of its solutes, within 1e-9 of the
// larger (the raw feed and the system feed of a case entered as a total TDS keep that
// total); flow and each conserved species balance over every blend and split point,
// element, vessel, stage (Num_PVs vessels), pass and the system, within 1e-6 (1 % in a
// design with a recycle; conservation.h), the total carbonate only where no water of the
// balance had its carbonate equilibrium set again after the run. `missed`: the passes
// (numbered from 1) whose feed pump the run told missed its set point, which keep the
// permeate flow entered (see the file's head).
inline Breaches caseBreaches(model::cDREVProjItem& item, const std::set<int>& missed = {}) {
    Breaches found;
    auto system = item.System();
    // The recycles the flow network made of the case's settings.
    bool recycles = false;
    for (std::int32_t p = 1; p <= system->Passes()->Count(); ++p)
        recycles = recycles || runtime::HasStageRecycle(*system->Passes()->Item(p)) ||
                   runtime::ReceivesPassRecycle(*system, p);
    const conservation::Tolerance tolerance = recycles ? conservation::RecycleLoop : conservation::ThroughDocument;

    auto tds = [&](model::cWater& water, const std::string& where) {
        double sum = 0;
        for (const auto& solute : *water.Impurities())
            if (!conservation::sameName(solute->Component()->Short_Name(), "H2CO3")) sum += solute->Concentration()->Value();
        const double shown = water.TDS()->Value();
        if (std::fabs(shown - sum) > 1e-9 * std::max(std::fabs(shown), std::fabs(sum)) + 1e-12)
            found.push_back(where + ": TDS " + number(shown) + " mg/L, its solutes add up to " + number(sum) + " mg/L");
    };
    // The inflows of the blend points that close a recycle loop (those that take a split
    // point's recycle), of a pass's own or of the system's: a balance over a region that
    // holds them closes to RecycleLoopShare of what they mix, and to ThroughDocument apart
    // from that.
    auto loopInflows = [](model::colConvergences& blends) {
        std::vector<conservation::Water> inflows;
        for (const auto& node : blends)
            if (node->Feed2_source_type() == runtime::epDivOut2) {
                inflows.push_back(conservation::waterOf(*node->Feed1_Stream()));
                inflows.push_back(conservation::waterOf(*node->Feed2_Stream()));
            }
        return inflows;
    };
    auto balance = [&](std::vector<model::cWater*> in, std::vector<model::cWater*> out, const std::string& where,
                       conservation::Carbonate carbonate, const std::vector<conservation::Water>& loops = {}) {
        std::vector<conservation::Water> a, b;
        for (auto* w : in) a.push_back(conservation::waterOf(*w));
        for (auto* w : out) b.push_back(conservation::waterOf(*w));
        for (std::string& breach : conservation::balanceBreaches(a, b, where, loops.empty() ? tolerance : conservation::ThroughDocument,
                                                                  carbonate, loops))
            found.push_back(std::move(breach));
    };
    using conservation::Carbonate;
    std::vector<conservation::Water> everyLoop = loopInflows(*system->Convergences());
    for (const auto& pass : *system->Passes())
        for (conservation::Water& w : loopInflows(*pass->Convergences())) everyLoop.push_back(std::move(w));
    auto nodes = [&](model::colConvergences& blends, model::colDivergences& splits, const std::string& level) {
        for (const auto& node : blends) {
            const std::string where = level + " blend point " + std::to_string(node->ID());
            tds(*node->Feed1_Stream(), where + " inflow 1");
            tds(*node->Feed2_Stream(), where + " inflow 2");
            tds(*node->Out_Stream(), where + " outflow");
            std::vector<conservation::Water> loop;
            if (node->Feed2_source_type() == runtime::epDivOut2)
                loop = {conservation::waterOf(*node->Feed1_Stream()), conservation::waterOf(*node->Feed2_Stream())};
            balance({node->Feed1_Stream().get(), node->Feed2_Stream().get()}, {node->Out_Stream().get()}, where,
                    Carbonate::Conserved, loop);
        }
        for (const auto& node : splits) {
            const std::string where = level + " split point " + std::to_string(node->ID());
            tds(*node->feed_stream(), where + " inflow");
            tds(*node->Out1_Stream(), where + " outflow 1");
            tds(*node->Out2_Stream(), where + " outflow 2");
            balance({node->feed_stream().get()}, {node->Out1_Stream().get(), node->Out2_Stream().get()}, where,
                    Carbonate::Conserved);
        }
    };
    if (item.EnterIons()) {
        tds(*item.WaterFed(), "raw feed");
        tds(*system->feed_stream(), "system feed");
    }
    tds(*system->permeate_stream(), "system permeate");
    tds(*system->Concentrate_Stream(), "system concentrate");
    balance({system->feed_stream().get()}, {system->permeate_stream().get(), system->Concentrate_Stream().get()}, "system",
            Carbonate::ReEquilibrated, everyLoop);
    nodes(*system->Convergences(), *system->Divergences(), "system");
    for (const auto& pass : *system->Passes()) {
        const std::string p = "pass " + std::to_string(pass->ID());
        tds(*pass->feed_stream(), p + " feed");
        tds(*pass->permeate_stream(), p + " permeate");
        tds(*pass->Concentrate_Stream(), p + " concentrate");
        if (!missed.count(pass->ID())) {
            balance({pass->feed_stream().get()}, {pass->permeate_stream().get(), pass->Concentrate_Stream().get()}, p,
                    Carbonate::ReEquilibrated, loopInflows(*pass->Convergences()));
        } else {
            // The flows entered balance; the solutes are those the pump gave.
            const double in = pass->feed_stream()->Flow()->Value();
            const double out = pass->permeate_stream()->Flow()->Value() + pass->Concentrate_Stream()->Flow()->Value();
            if (std::fabs(in - out) > tolerance.relative * std::max(std::fabs(in), std::fabs(out)) + tolerance.absolute)
                found.push_back(p + ": feed flow " + number(in) + ", permeate and concentrate " + number(out));
        }
        nodes(*pass->Convergences(), *pass->Divergences(), p);
        for (const auto& stage : *pass->Stages()) {
            const std::string s = p + ", stage " + std::to_string(stage->ID());
            tds(*stage->feed_stream(), s + " feed");
            tds(*stage->permeate_stream(), s + " permeate");
            tds(*stage->Concentrate_Stream(), s + " concentrate");
            balance({stage->feed_stream().get()}, {stage->permeate_stream().get(), stage->Concentrate_Stream().get()}, s,
                    stage->ID() == 1 ? Carbonate::ReEquilibrated : Carbonate::Conserved);
            auto vessel = stage->PressureVessels()->PV();
            balance({vessel->feed_stream().get()}, {vessel->permeate_stream().get(), vessel->Concentrate_Stream().get()},
                    s + " vessel", Carbonate::Conserved);
            for (auto [ofStage, ofVessel, what] :
                 {std::tuple{stage->feed_stream(), vessel->feed_stream(), "feed"},
                  std::tuple{stage->permeate_stream(), vessel->permeate_stream(), "permeate"},
                  std::tuple{stage->Concentrate_Stream(), vessel->Concentrate_Stream(), "concentrate"}}) {
                const double a = ofStage->Flow()->Value(), b = stage->Num_PVs() * ofVessel->Flow()->Value();
                if (std::fabs(a - b) > tolerance.relative * std::max(std::fabs(a), std::fabs(b)) + tolerance.absolute)
                    found.push_back(s + ": " + what + " flow " + number(a) + " is not " + std::to_string(stage->Num_PVs()) +
                                    " vessels' " + number(b));
            }
            int k = 0;
            for (const auto& element : *vessel->Elements()) {
                const std::string e = s + ", element " + std::to_string(++k);
                tds(*element->feed_stream(), e + " feed");
                tds(*element->permeate_stream(), e + " permeate");
                tds(*element->Concentrate_Stream(), e + " concentrate");
                balance({element->feed_stream().get()},
                        {element->permeate_stream().get(), element->Concentrate_Stream().get()}, e, Carbonate::Conserved);
            }
        }
    }
    return found;
}

// ------------------------------------------------------------------ law 4: history

// Whether two reports show their figures in the same units (a unit set or temperature
// unit changed between them makes every figure another number).
inline bool sameUnits(const figures::Report& a, const figures::Report& b) {
    if (a.passes.size() != b.passes.size()) return false;
    for (std::size_t k = 0; k < a.passes.size(); ++k)
        if (a.passes[k].units != b.passes[k].units) return false;
    return true;
}

// Every figure of the detailed report of `a` that `b` shows otherwise, at most `most` of
// them: text against text, or in a design that recycles pass 2's concentrate within the
// rounding of both and the loop's tolerance.
inline Breaches differingFigures(const figures::Report& a, const figures::Report& b, std::size_t most = 40) {
    Breaches found;
    const double loop =
        recyclesPassConcentrate(a) || recyclesPassConcentrate(b) ? conservation::RecycleLoop.relative : 0.0;
    auto differ = [&](const std::string& what, const Figure& x, const Figure& y) {
        if (x.text == y.text || found.size() >= most) return;
        if (loop > 0 && x.known() && y.known() &&
            std::fabs(*x - *y) <= x.rounding + y.rounding + loop * std::max(std::fabs(*x), std::fabs(*y)))
            return;
        found.push_back(what + ": " + x.text + " | " + y.text);
    };
    if (a.passes.size() != b.passes.size()) return {"passes: " + std::to_string(a.passes.size()) + " | " + std::to_string(b.passes.size())};
    for (std::size_t k = 0; k < a.passes.size(); ++k) {
        const Pass& x = a.passes[k];
        const Pass& y = b.passes[k];
        const std::string pass = "pass " + std::to_string(x.number);
        for (const auto& [name, f] : x.summary) {
            const Figure* other = y.item(name);
            if (other) differ(pass + " " + name, f, *other);
            else found.push_back(pass + " " + name + ": " + f.text + " | (none)");
        }
        if (x.streams.size() != y.streams.size()) {
            found.push_back(pass + " streams: " + std::to_string(x.streams.size()) + " | " + std::to_string(y.streams.size()));
            continue;
        }
        for (std::size_t s = 0; s < x.streams.size(); ++s) {
            const Water& u = x.streams[s];
            const Water& v = y.streams[s];
            differ(u.where + " flow", u.flow, v.flow);
            differ(u.where + " pressure", u.pressure, v.pressure);
            differ(u.where + " TDS", u.tds, v.tds);
            differ(u.where + " pH", u.pH, v.pH);
            differ(u.where + " CO2", u.co2, v.co2);
            for (const auto& [name, f] : u.solutes) {
                const auto other = v.solutes.find(name);
                if (other != v.solutes.end()) differ(u.where + " " + name, f, other->second);
            }
        }
        if (x.stages.size() != y.stages.size()) continue;
        for (std::size_t s = 0; s < x.stages.size(); ++s) {
            const figures::Stage& u = x.stages[s];
            const figures::Stage& v = y.stages[s];
            const std::string stage = pass + " stage " + std::to_string(u.name);
            differ(stage + " feed flow", u.feedFlow, v.feedFlow);
            differ(stage + " feed pressure", u.feedPressure, v.feedPressure);
            differ(stage + " concentrate flow", u.concentrateFlow, v.concentrateFlow);
            differ(stage + " permeate flow", u.permeateFlow, v.permeateFlow);
            differ(stage + " permeate TDS", u.permeateTds, v.permeateTds);
            differ(stage + " boost pressure", u.boostPressure, v.boostPressure);
        }
    }
    return found;
}


// ------------------------------------------------------------------ the "Scaling" tab after GO

// What the "Scaling" tab shows after a scaling calculation (GO, "Scale Calculation", the
// tab shown), and what the "Feed" and "Configuration" tabs show beside it.
//
// The laws of what GO shows and their tolerances (each figure within its rounding, half a
// unit in the last place it shows, plus 1e-9 of the figure):
//  5. The concentrate is the adjusted feed at the concentration factor CF = 1 / (1 − r) of
//     the recovery r the tab shows: its TDS, bicarbonate and carbonate are CF times the
//     adjusted feed's (the permeate taken as free of solutes: each solute's mass in the
//     adjusted feed is the concentrate's), its pH the adjusted feed's + log10 CF. In a
//     design whose pass 1 takes pass 2's concentrate back, CF is the system's flows'
//     (feed / (feed − permeate − (pass 2 concentrate − recycle))), which the tab does not
//     show: the same CF then holds for every solute and the pH.
//  6. A figure is the same wherever it is shown: the tab's temperature, the "Configuration"
//     tab's operating temperature and, of one feed water, its temperature on the "Feed" tab;
//     the grid's feed pH and the "Feed" tab's pH
//     of the blend ("Feed pH:" of one feed water, "System pH:" of several); the grid's
//     feed TDS and the "Feed" tab's TDS (one feed water); the tab's recovery and pass 1's
//     recovery on the "Configuration" tab; the "Feed" tab's feed flow and the
//     "Configuration" tab's "System Feed Flow:"; after a dosing GO the pH field and the
//     adjusted feed's pH, and the index field and the concentrate's LSI (S&DSI where the
//     feed's or the concentrate's TDS reaches 10000 mg/L).
//  7. A scaling calculation depends on the case alone: the tab shown again, or GO pressed
//     again, with nothing changed gives the same figures, and so does the same design
//     opened fresh from its saved file.
//  8. Every figure of the grid is a number ("n.a." where the water lacks it), each water's ionic
//     strength above 0 and its TDS below 10^6 mg/L (a litre's mass: a concentrate of more
//     is refused in the user's words).
//  On the calculated case itself (scalingCaseBreaches), within 1e-9: the adjusted feed's
//  and the concentrate's TDS are the sums of their solutes, and every solute of the
//  concentrate (boron as boric acid and borate together) is CF times the adjusted feed's.
//
// Figures that look alike but are defined otherwise, and are therefore not compared:
//  - of several feed waters, "System Temp:" on the "Feed" tab is the share-weighted mean of
//    the feed waters' own temperatures, while a temperature typed on the "Configuration" or
//    the "Scaling" tab is the operating temperature of the adjusted feed alone: the feed
//    waters keep theirs (the user is told so when typing it), and so does their mean;
//  - the concentrate's carbon dioxide is the adjusted feed's, not concentrated (the
//    concentrate at a concentration factor copies the equilibrium CO2);
//  - the concentrate's ionic strength and saturations follow from its solutes, not by CF;
//  - the blend of several feed waters is split again at the blend's pH, so that its TDS
//    (the grid's feed) is not the share-weighted TDS of the feed waters ("Feed" tab's TDS);
//  - after a GO to a target index the index field shows the target itself, and the search
//    starts from the pH the pH field shows: another GO, or the tab shown again (which
//    doses to the pH found, as the field shows it), reaches the index within the search's
//    tolerance (0.01) at a pH of its own, whose figures the adjusted feed and the
//    concentrate show;
//  - a GO that reports an error leaves the grid as it was (the results are not refreshed),
//    and the case keeps what the calculation wrote before it failed: its figures are not
//    compared with those of another history;
//  - the grid's labels are those of the blended feed when the form was loaded: the last
//    saturation row reads "Mg(0H)2 (% Saturation)" (with a zero) once a scaling calculation
//    gave the feed its saturations, "Mg(OH)2 (% Saturation)" in a project freshly read; the
//    rows are compared by their place.
// What the tabs show is a ScalingShown (drev/test/scaling_shown.h).

// The most dissolved solids a water can hold: a litre's whole mass [mg/L].
inline constexpr double kMostDissolvedSolids = 1e6;

// The grid's row whose label starts with `label` ("TDS" for "TDS (mg/l)").
inline const ScalingShown::Row* scalingRow(const ScalingShown& shown, const std::string& label) {
    for (const ScalingShown::Row& row : shown.grid)
        if (row.label.rfind(label, 0) == 0) return &row;
    return nullptr;
}

// The figures the grid and the fields show, in words where two differ. Two GOs to a target
// index (`fromAnotherStart`) search from different pHs: the index each reached within the
// search's tolerance (0.01) and both roundings, the feed as it is; the adjusted feed and the
// concentrate are those of the pH each found. The tab shown again after such a GO, and GO
// again from the pH it found, show its figures exactly: the index field shows the index of
// the dose found, which the showing's dose to that pH gives again.
inline constexpr double kIndexSearch = 0.01;
inline Breaches differingScalingFigures(const ScalingShown& a, const ScalingShown& b, bool fromAnotherStart = false,
                                        std::size_t most = 20) {
    Breaches found;
    auto differ = [&](const std::string& what, const std::string& x, const std::string& y) {
        if (x == y || found.size() >= most) return;
        if (fromAnotherStart) {
            const auto u = fieldNumber(x, a.decimalSeparator), v = fieldNumber(y, b.decimalSeparator);
            if (u && v && std::fabs(**u - **v) <= u->rounding + v->rounding + kIndexSearch) return;
        }
        found.push_back(what + ": " + x + " | " + y);
    };
    if (a.grid.size() != b.grid.size()) return {"the grid's rows: " + std::to_string(a.grid.size()) + " | " + std::to_string(b.grid.size())};
    for (std::size_t k = 0; k < a.grid.size(); ++k) {
        const ScalingShown::Row& x = a.grid[k];
        const ScalingShown::Row& y = b.grid[k];
        differ(x.label + ", feed", x.feed, y.feed);
        if (fromAnotherStart) continue;
        differ(x.label + ", adjusted feed", x.adjusted, y.adjusted);
        differ(x.label + ", concentrate", x.concentrate, y.concentrate);
    }
    for (const char* field : {"txtScale_0", "txtScale_1", "txtScale_3", "txtScale_4"}) {
        if (fromAnotherStart && std::string(field) == "txtScale_0") continue;
        const auto x = a.fields.find(field), y = b.fields.find(field);
        if (x != a.fields.end() && y != b.fields.end()) differ(field, x->second, y->second);
    }
    return found;
}

// Every law of what GO shows that the tabs break (5 and 6 above).
inline Breaches scalingBreaches(const ScalingShown& shown) {
    Breaches found;
    const char sep = shown.decimalSeparator;
    auto number = [&](const std::string& text) { return fieldNumber(text, sep); };
    auto field = [&](const std::string& name) -> std::optional<Figure> {
        const auto f = shown.fields.find(name);
        if (f == shown.fields.end()) return std::nullopt;
        return number(f->second);
    };
    // Two figures of one quantity: within both roundings and 1e-9.
    auto same = [&](const std::optional<Figure>& a, const std::string& aWhat, const std::optional<Figure>& b,
                    const std::string& bWhat) {
        if (!a || !b) return;
        sameNumber(*a, **b, b->rounding, aWhat + " and " + bWhat + " (" + b->text + ")", found, 1e-9);
    };

    // 8. Every figure of the grid is a number ("n.a." where the water lacks the solute, or
    //    has no carbon dioxide), each water's ionic strength above 0 and its TDS below what
    //    water can hold.
    for (const ScalingShown::Row& row : shown.grid)
        for (auto [text, water] : {std::pair{&row.feed, "feed"}, std::pair{&row.adjusted, "adjusted feed"},
                                   std::pair{&row.concentrate, "concentrate"}}) {
            if (*text == "n.a.") continue;
            const auto f = number(*text);
            if (!f) {
                found.push_back(row.label + ", " + water + ": \"" + *text + "\" is no number");
                continue;
            }
            if (row.label.rfind("Ionic Strength", 0) == 0 && !(**f > 0))
                found.push_back(row.label + ", " + water + ": " + text->c_str() + ", not above 0");
            if (row.label.rfind("TDS", 0) == 0 && !(**f < kMostDissolvedSolids))
                found.push_back(row.label + ", " + water + ": " + text->c_str() + " mg/L, more than water can hold");
        }

    // 5. The concentrate at the concentration factor.
    const ScalingShown::Row* tds = scalingRow(shown, "TDS");
    const std::optional<Figure> recovery = field("txtScale_3");
    std::optional<double> factor, factorRounding;
    if (recovery && !shown.passRecycle && shown.passRecycleKnown && **recovery < 100) {
        const double r = **recovery / 100, dr = recovery->rounding / 100;
        factor = 1 / (1 - r);
        factorRounding = dr / ((1 - r - dr) * (1 - r));
    } else if (shown.passRecycle && tds) {
        // The system's flows give CF: the TDS shows it, and the other solutes hold to it.
        const auto adjusted = number(tds->adjusted), concentrate = number(tds->concentrate);
        if (adjusted && concentrate && **adjusted > 0) {
            factor = **concentrate / **adjusted;
            factorRounding = (concentrate->rounding + *factor * adjusted->rounding) / **adjusted;
        }
    }
    if (factor) {
        const double CF = *factor, dCF = *factorRounding;
        for (const char* label : {"TDS", "HCO3", "CO3"}) {
            const ScalingShown::Row* row = scalingRow(shown, label);
            if (!row) continue;
            const auto a = number(row->adjusted), c = number(row->concentrate);
            if (!a || !c) continue;
            const double allowed = c->rounding + CF * a->rounding + std::fabs(**a) * dCF + 1e-9 * std::fabs(**c);
            if (std::fabs(**c - CF * **a) > allowed)
                found.push_back(row->label + ": the concentrate's " + c->text + " is not " + laws::number(CF) +
                                " times the adjusted feed's " + a->text + " (" + laws::number(CF * **a) + ", allowed " +
                                laws::number(allowed) + ")");
        }
        if (const ScalingShown::Row* pH = scalingRow(shown, "pH")) {
            const auto a = number(pH->adjusted), c = number(pH->concentrate);
            if (a && c) {
                const double expected = **a + std::log10(CF);
                const double allowed = a->rounding + c->rounding + dCF / CF / std::log(10.0) + 1e-9;
                if (std::fabs(**c - expected) > allowed)
                    found.push_back("pH: the concentrate's " + c->text + " is not the adjusted feed's " + a->text +
                                    " + log10 " + laws::number(CF) + " (" + laws::number(expected) + ")");
            }
        }
    }

    // 6. The same figure wherever it is shown.
    const bool several = shown.feedWaters > 1;
    const std::optional<Figure> temperature = field("txtScale_1");
    same(temperature, "the scaling temperature", field("txtSysCfg_24"), "the operating temperature");
    if (!several)
        same(temperature, "the scaling temperature", field("txtFeed_2"), "the feed's temperature on the \"Feed\" tab");
    if (const ScalingShown::Row* pH = scalingRow(shown, "pH"))
        same(number(pH->feed), "the grid's feed pH", field(several ? "txtFeed_8" : "txtFeed_5"), "the \"Feed\" tab's pH");
    if (tds && !several) same(number(tds->feed), "the grid's feed TDS", field("txtFeed_1"), "the \"Feed\" tab's TDS");
    same(recovery, "the scaling recovery", field("txtSysCfg_3"), "pass 1's recovery");
    same(field("txtFeed_3"), "the \"Feed\" tab's feed flow", field("txtSysCfg_14"), "the system feed flow");
    if (shown.dosing) {
        if (const ScalingShown::Row* pH = scalingRow(shown, "pH"))
            same(field("txtScale_0"), "the pH field", number(pH->adjusted), "the adjusted feed's pH");
        // The index rule: the LSI while the feed's and the concentrate's TDS are below 10000 mg/L.
        const auto feedTds = tds ? number(tds->feed) : std::nullopt;
        const auto concentrateTds = tds ? number(tds->concentrate) : std::nullopt;
        if (feedTds && concentrateTds) {
            const bool lsi = **feedTds < 10000 && **concentrateTds < 10000;
            if (const ScalingShown::Row* index = scalingRow(shown, lsi ? "LSI" : "Stiff"))
                same(field("txtScale_4"), "the index field", number(index->concentrate),
                     std::string("the concentrate's ") + (lsi ? "LSI" : "S&DSI"));
        }
    }
    return found;
}

// Every law of a scaling calculation that the calculated case breaks (its adjusted feed
// and concentrate; `factor` the concentration factor the calculation used), within 1e-9.
inline Breaches scalingCaseBreaches(model::cDREVProjItem& item, double factor) {
    Breaches found;
    auto close = [](double a, double b) { return std::fabs(a - b) <= 1e-9 * std::max(std::fabs(a), std::fabs(b)) + 1e-12; };
    auto sumOf = [](model::cWater& water) {
        double sum = 0;
        for (const auto& solute : *water.Impurities())
            if (!conservation::sameName(solute->Component()->Short_Name(), "H2CO3")) sum += solute->Concentration()->Value();
        return sum;
    };
    model::cWater& adjusted = *item.Fed_Adjusted();
    model::cWater& concentrate = *item.Fed_Rejected();
    for (auto [water, what] : {std::pair{&adjusted, "the adjusted feed"}, std::pair{&concentrate, "the concentrate"}}) {
        const double shown = water->TDS()->Value(), sum = sumOf(*water);
        if (!close(shown, sum))
            found.push_back(std::string(what) + ": TDS " + number(shown) + " mg/L, its solutes add up to " + number(sum) + " mg/L");
    }
    if (adjusted.Impurities()->Count() != concentrate.Impurities()->Count()) {
        found.push_back("the concentrate holds " + std::to_string(concentrate.Impurities()->Count()) +
                        " solutes, the adjusted feed " + std::to_string(adjusted.Impurities()->Count()));
        return found;
    }
    double boronIn = 0, boronOut = 0;
    for (std::int32_t k = 1; k <= adjusted.Impurities()->Count(); ++k) {
        const auto a = adjusted.Impurities()->Item(k), c = concentrate.Impurities()->Item(k);
        const std::string name = a->Component()->Short_Name();
        if (conservation::isBorate(name)) {
            boronIn += a->Concentration()->Value();
            boronOut += c->Concentration()->Value();
            continue;
        }
        if (!close(c->Concentration()->Value(), factor * a->Concentration()->Value()))
            found.push_back("the concentrate's " + name + " " + number(c->Concentration()->Value()) + " mg/L is not " +
                            number(factor) + " times the adjusted feed's " + number(a->Concentration()->Value()));
    }
    if (!close(boronOut, factor * boronIn))
        found.push_back("the concentrate's boric acid and borate " + number(boronOut) + " mg/L are not " + number(factor) +
                        " times the adjusted feed's " + number(boronIn));
    if (std::fabs(concentrate.pH() - adjusted.pH() - std::log10(factor)) > 1e-9)
        found.push_back("the concentrate's pH " + number(concentrate.pH()) + " is not the adjusted feed's " +
                        number(adjusted.pH()) + " + log10 " + number(factor));
    return found;
}

}  // namespace drev::test::laws
