#pragma once
// What the two reports of a calculated case show, read from their pages as the reader sees
// them: per pass the summary, the stage and element tables, the streams and their analyses,
// each figure as its text and the number it stands for. The balances of a calculation
// (calculation_laws.h) are checked on it.
//
// The pages are those the report stylesheets of data/stylesheets/ write (XHTML): per pass a
// div class="pass" whose div class="keep" hold, in this order, the key figures, the pass
// summary (table class="summary"), the stages, one element table per stage, the stage
// analyses, the streams and the stream analyses (table class="data", "data elements",
// "data analysis"). A figure is known by its place, and the labels that name summary items
// and solutes are turned back into the names of the result document by the stylesheets'
// own tables (their variables summaryLabels and soluteNames, the overview's calls of its
// template "item"), so that a reworded label changes nothing here.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"

namespace drev::test {

// A text with each run of white space made one blank, none at either end.
inline std::string squeezed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            blank = !out.empty();
            continue;
        }
        if (blank) out.push_back(' ');
        blank = false;
        out.push_back(c);
    }
    return out;
}

}  // namespace drev::test

namespace drev::test::figures {

// A figure as a page shows it: its text, the number it stands for (none for "-", "N/A",
// "n/a", an empty cell) and half a unit of its last place, the most its rounding moved it.
struct Figure {
    std::string text;
    std::optional<double> value;
    double rounding = 0;

    double operator*() const { return value.value_or(0.0); }
    bool known() const { return value.has_value(); }
};

// "1996.45" is 1996.45 ± 0.005; "25.0" ± 0.05; "12" ± 0.5.
inline Figure figureOf(const std::string& shown) {
    Figure f{squeezed(shown), std::nullopt, 0};
    const std::string& t = f.text;
    if (t.empty()) return f;
    std::size_t k = (t[0] == '-') ? 1 : 0;
    if (k == t.size()) return f;
    int decimals = -1;
    for (; k < t.size(); ++k) {
        if (t[k] == '.' && decimals < 0) {
            decimals = 0;
        } else if (t[k] >= '0' && t[k] <= '9') {
            if (decimals >= 0) ++decimals;
        } else {
            return f;
        }
    }
    f.value = ReadLeadingNumber(t);   // whatever the locale of the process
    f.rounding = 0.5 * std::pow(10.0, -std::max(decimals, 0));
    return f;
}

// Which water of the case a report's stream is, by the elements of the result document
// and their stream codes: the case's raw feed (RawFeed "1") or the permeate of the pass
// before ("1A"), the fresh feed before a recycle joins (InitialAdjustedFeed), the pass
// feed ("2"), the first stage's feed (AdjustedFeed "3"), the stage recycle ("4"), the last
// stage's concentrate ("5"), the pass concentrate (Concentrate), the concentrate to
// disposal ("6"), the pass permeate (Permeate "7"), the feed bypassing the last pass
// ("B"), the pass recycle ("R") and the system product ("8").
enum class Role {
    RawFeed, PreviousPermeate, FreshFeed, PassFeed, FirstStageFeed, StageRecycle, LastStageConcentrate,
    PassConcentrate, Disposal, PassPermeate, Bypass, PassRecycle, Product, Unknown
};

inline const char* roleName(Role role) {
    switch (role) {
        case Role::RawFeed: return "raw feed";
        case Role::PreviousPermeate: return "permeate of the pass before";
        case Role::FreshFeed: return "fresh feed before the recycle";
        case Role::PassFeed: return "pass feed";
        case Role::FirstStageFeed: return "feed to the first stage";
        case Role::StageRecycle: return "stage recycle";
        case Role::LastStageConcentrate: return "last stage's concentrate";
        case Role::PassConcentrate: return "pass concentrate";
        case Role::Disposal: return "concentrate to disposal";
        case Role::PassPermeate: return "pass permeate";
        case Role::Bypass: return "feed bypass to the product";
        case Role::PassRecycle: return "pass recycle";
        case Role::Product: return "system product";
        case Role::Unknown: break;
    }
    return "unknown stream";
}

// A water as the streams table and the analysis tables show it. Solutes by their short
// names; a solute that an analysis table leaves out (0.00 in every column) reads 0.00.
// The carbonic acid is shown only as the CO2 of the water.
struct Water {
    Role role = Role::Unknown;
    std::string code;    // "1", "3A", "B", … ("" for the fresh feed, or a concentrate shown without one)
    std::string name;    // as the page names it
    Figure flow, pressure, tds, pH, co2, boron;
    std::map<std::string, Figure> solutes;
    std::string where;   // "pass 2, stream 5A (last stage's concentrate)"
};

struct ElementRow {
    Figure recovery, feedFlow, feedPressure, feedTds, permeateFlow, permeateTds;   // recovery in %
};

struct Stage {
    int name = 0;
    int vessels = 0, elementsPerVessel = 0;
    Figure feedFlow, feedPressure, recycleFlow, concentrateFlow, concentratePressure, permeateFlow, averageFlux,
        permeatePressure, boostPressure, permeateTds;
    std::vector<ElementRow> elements;
    Water concentrate, permeate;   // the stage analyses
};

struct Pass {
    int number = 0;
    bool withRecycle = false;                  // "(with recycle)": the result document's HaveRecycle
    std::map<std::string, Figure> summary;     // by the result document's name: "FeedFlow", "Recovery", …
    std::map<std::string, std::string> units;  // the unit each summary item is shown in ("gpm", "°C")
    std::vector<Stage> stages;
    std::vector<Water> streams;                // in the report's order

    const Water* stream(Role role) const {
        for (const Water& w : streams)
            if (w.role == role) return &w;
        return nullptr;
    }
    const Figure* item(const std::string& name) const {
        const auto found = summary.find(name);
        return found == summary.end() ? nullptr : &found->second;
    }
};

// The detailed report (every table) and what the overview shows of each pass (its summary
// items and its streams table: no analyses).
struct Report {
    std::vector<Pass> passes;
    bool ionAnalysis = true;   // the feed was entered ion by ion (the report has its scaling calculations)
};
struct ShownCase {
    Report detailed;
    Report overview;
    std::filesystem::path detailedFile, overviewFile;
};

// A page that cannot be read as a report of the stylesheets.
class UnreadableReport : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

inline std::filesystem::path stylesheetFolder() { return std::filesystem::path(DREV_SOURCE_DIR) / "data" / "stylesheets"; }

// "|key=text|key=text|" of a stylesheet's variable: text → key.
inline std::map<std::string, std::string> keysByText(const std::filesystem::path& stylesheet, const std::string& variable) {
    const xml::Document sheet = xml::Document::parseFile(stylesheet);
    const xml::Node node = sheet.selectSingleNode("/*/*[local-name()='variable'][@name=" + xml::xpathLiteral(variable) + "]");
    if (!node) throw UnreadableReport(stylesheet.string() + " has no variable " + variable);
    std::string list = node.attribute("select");
    if (list.size() >= 2 && list.front() == '\'' && list.back() == '\'') list = list.substr(1, list.size() - 2);
    std::map<std::string, std::string> byText;
    std::size_t at = 0;
    while ((at = list.find('|', at)) != std::string::npos) {
        const std::size_t next = list.find('|', at + 1);
        if (next == std::string::npos) break;
        const std::string entry = list.substr(at + 1, next - at - 1);
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos) byText[entry.substr(equals + 1)] = entry.substr(0, equals);
        at = next;
    }
    return byText;
}

// The overview's summary: the label of each call of its template "item" → the name of the
// quantity it shows ("$s/FeedFlow" and "PassPower" give FeedFlow and PassPower).
inline std::map<std::string, std::string> overviewItems() {
    const xml::Document sheet = xml::Document::parseFile(stylesheetFolder() / "DREVOverviewEN.xslt");
    std::map<std::string, std::string> byLabel;
    for (const xml::Node& call : sheet.selectNodes("//*[local-name()='call-template'][@name='item']")) {
        const xml::Node label = call.selectSingleNode("*[local-name()='with-param'][@name='label']");
        const xml::Node quantity = call.selectSingleNode("*[local-name()='with-param'][@name='q']");
        if (!label || !quantity) continue;
        std::string text = label.attribute("select");
        if (text.size() >= 2 && text.front() == '\'') text = text.substr(1, text.size() - 2);
        std::string name = quantity.attribute("select");
        if (const std::size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
        byLabel[text] = name;
    }
    return byLabel;
}

struct Tables {
    std::map<std::string, std::string> detailedSummary;   // label → name
    std::map<std::string, std::string> overviewSummary;
    std::map<std::string, std::string> solutes;           // "Calcium, Ca" → "Ca"
};
inline const Tables& tables() {
    static const Tables t{keysByText(stylesheetFolder() / "DREVDetailedEN.xslt", "summaryLabels"), overviewItems(),
                          keysByText(stylesheetFolder() / "DREVDetailedEN.xslt", "soluteNames")};
    return t;
}

inline std::string cellText(const xml::Node& cell) { return cell ? squeezed(cell.text()) : std::string(); }

inline std::vector<std::string> cells(const xml::Node& row) {
    std::vector<std::string> out;
    for (const xml::Node& cell : row.selectNodes("*[local-name()='td' or local-name()='th']")) out.push_back(cellText(cell));
    return out;
}

inline std::vector<xml::Node> bodyRows(const xml::Node& table) {
    return table.selectNodes("*[local-name()='tbody']/*[local-name()='tr']");
}

// Summary items of a table of label, value and unit cells (two items to a row), into the
// pass's figures and units.
inline void summaryOf(const xml::Node& table, const std::map<std::string, std::string>& names, Pass& pass) {
    for (const xml::Node& head : table.selectNodes(".//*[local-name()='th']")) {
        const std::string label = cellText(head);
        const auto name = names.find(label);
        if (name == names.end()) continue;
        pass.summary[name->second] = figureOf(cellText(head.selectSingleNode("following-sibling::*[1]")));
        pass.units[name->second] = cellText(head.selectSingleNode("following-sibling::*[2]"));
    }
}

// The role of a stream by its element (as its name on the page tells it) and its code.
inline Role roleOf(const std::string& name, const std::string& code) {
    if (name == "Raw feed") return Role::RawFeed;
    if (name == "Permeate of the pass before") return Role::PreviousPermeate;
    if (name == "Fresh feed, before the recycle joins") return Role::FreshFeed;
    if (name == "Feed to first stage") return Role::FirstStageFeed;
    if (name == "Pass concentrate") return Role::PassConcentrate;
    if (name == "Pass permeate") return Role::PassPermeate;
    std::string base = code;
    if (base.size() == 2 && base[1] == 'A') base = base.substr(0, 1);
    if (base == "2") return Role::PassFeed;
    if (base == "4") return Role::StageRecycle;
    if (base == "5") return Role::LastStageConcentrate;
    if (base == "6") return Role::Disposal;
    if (base == "B") return Role::Bypass;
    if (base == "R") return Role::PassRecycle;
    if (base == "8") return Role::Product;
    return Role::Unknown;
}

// The streams table: No., Stream, Flow, Pressure, TDS, pH, CO2, Boron.
inline std::vector<Water> streamsOf(const xml::Node& table, int pass) {
    std::vector<Water> waters;
    for (const xml::Node& row : bodyRows(table)) {
        const std::vector<std::string> c = cells(row);
        if (c.size() < 8) throw UnreadableReport("a row of the streams table of pass " + std::to_string(pass) + " has " +
                                                 std::to_string(c.size()) + " cells");
        Water w;
        w.code = c[0];
        w.name = c[1];
        w.role = roleOf(w.name, w.code);
        w.flow = figureOf(c[2]);
        w.pressure = figureOf(c[3]);
        w.tds = figureOf(c[4]);
        w.pH = figureOf(c[5]);
        w.co2 = figureOf(c[6]);
        w.boron = figureOf(c[7]);
        w.where = "pass " + std::to_string(pass) + ", stream " + (w.code.empty() ? std::string("without a number") : w.code) +
                  " (" + roleName(w.role) + ")";
        waters.push_back(std::move(w));
    }
    return waters;
}

// An analysis table: a column per water, a row per solute, then the rows of boron, CO2,
// TDS and pH (class "total", in that order).
struct AnalysisColumn {
    std::map<std::string, Figure> solutes;
    Figure boron, co2, tds, pH;
};
inline std::vector<AnalysisColumn> analysesOf(const xml::Node& table) {
    const std::size_t columns = table.selectNodes("*[local-name()='thead']/*[local-name()='tr']/*").size();
    std::vector<AnalysisColumn> out(columns > 0 ? columns - 1 : 0);
    int total = 0;
    for (const xml::Node& row : bodyRows(table)) {
        const std::vector<std::string> c = cells(row);
        if (c.size() != columns) throw UnreadableReport("an analysis row has " + std::to_string(c.size()) + " cells for " +
                                                        std::to_string(columns) + " columns");
        const bool isTotal = row.attribute("class") == "total";
        std::string solute;
        if (!isTotal) {
            const auto known = tables().solutes.find(c[0]);
            solute = known == tables().solutes.end() ? c[0] : known->second;
        }
        for (std::size_t k = 1; k < c.size(); ++k) {
            AnalysisColumn& column = out[k - 1];
            const Figure f = figureOf(c[k]);
            if (!isTotal) column.solutes[solute] = f;
            else if (total == 0) column.boron = f;
            else if (total == 1) column.co2 = f;
            else if (total == 2) column.tds = f;
            else column.pH = f;
        }
        if (isTotal) ++total;
    }
    return out;
}

inline int leadingNumber(const std::string& text) {
    std::size_t k = 0;
    while (k < text.size() && (text[k] < '0' || text[k] > '9')) ++k;
    int n = 0;
    while (k < text.size() && text[k] >= '0' && text[k] <= '9') n = n * 10 + (text[k++] - '0');
    return n;
}

inline Pass detailedPass(const xml::Node& div) {
    const std::vector<xml::Node> parts = div.selectNodes("*[local-name()='div'][@class='keep']");
    if (parts.size() < 7) throw UnreadableReport("a pass of the detailed report has " + std::to_string(parts.size()) + " parts");
    Pass pass;
    const std::string title = cellText(parts[0].selectSingleNode("*[local-name()='h2']"));
    pass.number = leadingNumber(title);
    pass.withRecycle = title.find("(with recycle)") != std::string::npos;
    if (const xml::Node summary = parts[1].selectSingleNode(".//*[local-name()='table'][@class='summary']"))
        summaryOf(summary, tables().detailedSummary, pass);
    // The key figures above the summary: mean net driving pressure, pass power, specific
    // energy (each a value and a unit).
    const std::vector<xml::Node> keyFigures = parts[0].selectNodes(".//*[local-name()='div'][@class='figure']");
    const char* keyNames[] = {"KeyRecovery", "MeanNetDrivingPressure", "PassPower", "SpecificEnergy"};
    for (std::size_t k = 0; k < keyFigures.size() && k < 4; ++k) {
        const std::string text = cellText(keyFigures[k]);
        pass.summary[keyNames[k]] = figureOf(text.substr(0, text.find(' ')));
    }
    // Stages: Stage, Element, Vessels, Elements per vessel, then ten figures.
    for (const xml::Node& row : bodyRows(parts[2].selectSingleNode(".//*[local-name()='table']"))) {
        const std::vector<std::string> c = cells(row);
        if (c.size() < 14) throw UnreadableReport("a stage row of pass " + std::to_string(pass.number) + " has " +
                                                  std::to_string(c.size()) + " cells");
        Stage s;
        s.name = leadingNumber(c[0]);
        s.vessels = leadingNumber(c[2]);
        s.elementsPerVessel = leadingNumber(c[3]);
        Figure* figures[] = {&s.feedFlow, &s.feedPressure, &s.recycleFlow, &s.concentrateFlow, &s.concentratePressure,
                             &s.permeateFlow, &s.averageFlux, &s.permeatePressure, &s.boostPressure, &s.permeateTds};
        for (std::size_t k = 0; k < 10; ++k) *figures[k] = figureOf(c[4 + k]);
        pass.stages.push_back(std::move(s));
    }
    const std::vector<xml::Node> elementTables = parts[3].selectNodes(".//*[local-name()='table']");
    for (std::size_t k = 0; k < elementTables.size() && k < pass.stages.size(); ++k)
        for (const xml::Node& row : bodyRows(elementTables[k])) {
            const std::vector<std::string> c = cells(row);
            if (c.size() < 7) throw UnreadableReport("an element row has " + std::to_string(c.size()) + " cells");
            pass.stages[k].elements.push_back(
                {figureOf(c[1]), figureOf(c[2]), figureOf(c[3]), figureOf(c[4]), figureOf(c[5]), figureOf(c[6])});
        }
    // Stage analyses: each stage's concentrate and permeate, stage by stage.
    const std::vector<AnalysisColumn> stageColumns = analysesOf(parts[4].selectSingleNode(".//*[local-name()='table']"));
    for (std::size_t k = 0; k < pass.stages.size(); ++k) {
        for (int which = 0; which < 2; ++which) {
            const std::size_t at = 2 * k + static_cast<std::size_t>(which);
            if (at >= stageColumns.size()) throw UnreadableReport("the stage analyses lack a column");
            Water& w = which == 0 ? pass.stages[k].concentrate : pass.stages[k].permeate;
            const AnalysisColumn& column = stageColumns[at];
            w.solutes = column.solutes;
            w.tds = column.tds;
            w.pH = column.pH;
            w.co2 = column.co2;
            w.boron = column.boron;
            w.flow = which == 0 ? pass.stages[k].concentrateFlow : pass.stages[k].permeateFlow;
            w.where = "pass " + std::to_string(pass.number) + ", stage " + std::to_string(pass.stages[k].name) +
                      (which == 0 ? " concentrate" : " permeate");
        }
    }
    pass.streams = streamsOf(parts[5].selectSingleNode(".//*[local-name()='table']"), pass.number);
    const std::vector<AnalysisColumn> streamColumns = analysesOf(parts[6].selectSingleNode(".//*[local-name()='table']"));
    if (streamColumns.size() != pass.streams.size())
        throw UnreadableReport("pass " + std::to_string(pass.number) + " lists " + std::to_string(pass.streams.size()) +
                               " streams and analyses " + std::to_string(streamColumns.size()));
    for (std::size_t k = 0; k < pass.streams.size(); ++k) {
        Water& w = pass.streams[k];
        const AnalysisColumn& column = streamColumns[k];
        w.solutes = column.solutes;
        // The analysis shows the figures of the streams table once more; the laws compare them.
        w.solutes["(analysis TDS)"] = column.tds;
        w.solutes["(analysis pH)"] = column.pH;
        w.solutes["(analysis CO2)"] = column.co2;
        w.solutes["(analysis Boron)"] = column.boron;
    }
    return pass;
}

inline Pass overviewPass(const xml::Node& div) {
    Pass pass;
    pass.number = leadingNumber(cellText(div.selectSingleNode("*[local-name()='h2']")));
    if (const xml::Node summary = div.selectSingleNode("*[local-name()='table'][@class='summary']"))
        summaryOf(summary, tables().overviewSummary, pass);
    if (const xml::Node streams = div.selectSingleNode("*[local-name()='table'][contains(@class,'data')]"))
        pass.streams = streamsOf(streams, pass.number);
    return pass;
}

inline xml::Document page(const std::filesystem::path& file) {
    try {
        return xml::Document::parseFile(file);
    } catch (const std::exception& error) {
        throw UnreadableReport(file.string() + " is no report page: " + error.what());
    }
}

}  // namespace detail

// The analysis column's copies of the streams table's figures are kept under these names
// in Water::solutes; these are no solutes.
inline bool isAnalysisCopy(const std::string& name) { return !name.empty() && name.front() == '('; }

inline Report readDetailedReport(const std::filesystem::path& file) {
    const xml::Document doc = detail::page(file);
    Report report;
    for (const xml::Node& div : doc.selectNodes("//*[local-name()='div'][@class='pass']")) {
        if (!div.selectSingleNode(".//*[local-name()='table'][@class='summary']")) continue;   // the scaling calculations
        report.passes.push_back(detail::detailedPass(div));
    }
    report.ionAnalysis = !doc.selectSingleNode("//*[local-name()='table'][contains(@class,'scaling')]").isNull();
    return report;
}

inline Report readOverviewReport(const std::filesystem::path& file) {
    const xml::Document doc = detail::page(file);
    Report report;
    for (const xml::Node& div : doc.selectNodes("//*[local-name()='div'][@class='pass']")) report.passes.push_back(detail::overviewPass(div));
    return report;
}

inline ShownCase readReports(const std::filesystem::path& detailed, const std::filesystem::path& overview) {
    ShownCase shown;
    shown.detailed = readDetailedReport(detailed);
    shown.overview = readOverviewReport(overview);
    shown.detailedFile = detailed;
    shown.overviewFile = overview;
    shown.overview.ionAnalysis = shown.detailed.ionAnalysis;
    return shown;
}

}  // namespace drev::test::figures
