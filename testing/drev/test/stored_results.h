#pragma once
// Stored results of solved plants: every number a calculation gives for a plant, kept in
// testing/data/results/ and compared after each calculation within a stated tolerance per
// quantity, so that a change of any number is seen — which place, which quantity, from
// what to what — and has to be explained.
//
// A stored document lists the plant's places (streams, pumps, the system) in the order
// of the calculation's report, one element per place, one attribute per quantity:
//   <place name="P1 S1 E1 permeate" flow="…" pressure="…" pH="…" TDS="…" Na="…" …/>
// Units: flow gpm, pressure psi, temperature °C, concentrations and TDS mg/L, power kW.
//
// With DREV_UPDATE_RESULTS=1 in the environment the comparison writes the document
// anew instead (testing/update-results does it for every stored plant). A rewritten
// document is committed with the reason for every number that moved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/number_text.h"
#include "drev/base/xml.h"

namespace drev::test::stored {

// The values of one place, in order: quantity name and value.
struct Place {
    std::string name;
    std::vector<std::pair<std::string, double>> values;

    void add(std::string quantity, double value) { values.emplace_back(std::move(quantity), value); }
};
using Results = std::vector<Place>;

// How far a stored number may move before it counts as a change:
// |new − stored| ≤ relative · |stored| + absolute (absolute in the quantity's unit).
struct Tolerance {
    double relative;
    double absolute;
};

// The tolerances, per kind of quantity. Measured on every stored plant (the engine's
// sample documents and the sample projects through the entry form):
//  - a Debug build with the sanitizers and a Release build give the same 15 significant
//    digits of every number: no difference at all;
//  - a feed perturbed by 1e-14 to 1e-12 of its value (tens to thousands of units in the
//    last place of a double, far more than any difference of rounding between builds or
//    mathematical libraries) moves no result by more than 6 times the perturbation (flows,
//    pressures, pH, power, TDS) and no concentration by more than 2e-12 of its value
//    (traces near zero): the calculation carries last-bit differences without amplifying
//    them, and no loop of the engine or the chemistry changed its number of passes.
// So a relative 1e-9 lies more than 100 times above anything rounding can do, and far
// below what a change of a constant, a correlation or a solver tolerance moves. The
// absolute parts serve the numbers that are zero or traces (a concentration of 1e-17
// mg/L left by a subtraction), in the quantity's unit.
struct QuantityKind {
    const char* name;
    const char* unit;
    Tolerance tolerance;
};
inline const QuantityKind& kindOf(const std::string& quantity) {
    static const QuantityKind flow{"flow", "gpm", {1e-9, 1e-9}};
    static const QuantityKind pressure{"pressure", "psi", {1e-9, 1e-9}};
    static const QuantityKind temperature{"temperature", "°C", {0, 1e-9}};
    static const QuantityKind pH{"pH", "", {0, 1e-9}};                       // 1e-9 pH units, about 1e-10 of the value
    static const QuantityKind tds{"TDS", "mg/L", {1e-9, 1e-12}};
    static const QuantityKind power{"power", "kW", {1e-9, 1e-12}};
    static const QuantityKind ratio{"ratio", "", {0, 1e-12}};                // pump efficiency: an input, exact
    static const QuantityKind count{"count", "", {0, 0}};                    // loop passes, status: exact
    static const QuantityKind concentration{"concentration", "mg/L", {1e-9, 1e-12}};
    static const std::map<std::string, const QuantityKind*> byQuantity = {
        {"flow", &flow},         {"pressure", &pressure}, {"osmoticPressure", &pressure}, {"boost", &pressure},
        {"temperature", &temperature}, {"pH", &pH},       {"TDS", &tds},                   {"power", &power},
        {"efficiency", &ratio},  {"iterations", &count},  {"status", &count}};
    const auto found = byQuantity.find(quantity);
    return found == byQuantity.end() ? concentration : *found->second;   // any other name is a solute or a dose
}

// ------------------------------------------------------------------ the document

inline std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// The document's text: a head that says what it is and how it is written again, then one
// line per place. Numbers with 15 significant digits, as the engine writes them.
inline std::string documentText(const Results& results, const std::string& of) {
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<!-- The calculated results of " << escaped(of) << ", compared after every calculation of it in the\n"
        << "     tests (testing/drev/test/stored_results.h). Written by testing/update-results: a change of\n"
        << "     a number here is explained in the commit that makes it. Units: flow gpm, pressure psi,\n"
        << "     temperature deg C, concentrations and TDS mg/L, power kW. -->\n"
        << "<results of=\"" << escaped(of) << "\">\n";
    for (const Place& place : results) {
        out << "  <place name=\"" << escaped(place.name) << "\"";
        for (const auto& [quantity, value] : place.values) out << ' ' << quantity << "=\"" << WriteNumberBare(value) << '"';
        out << "/>\n";
    }
    out << "</results>\n";
    return out.str();
}

inline Results readDocument(const std::filesystem::path& path) {
    const xml::Document doc = xml::Document::parseFile(path);
    Results results;
    for (const xml::Node& element : doc.root().childElements()) {
        Place place{element.attribute("name"), {}};
        for (const xml::Node& attribute : element.selectNodes("@*"))
            if (attribute.name() != "name") place.add(attribute.name(), ReadLeadingNumber(attribute.text()));
        results.push_back(std::move(place));
    }
    return results;
}

inline std::filesystem::path resultsFolder() {
    return std::filesystem::path(DREV_SOURCE_DIR) / "testing" / "data" / "results";
}

inline bool updating() {
    const char* value = std::getenv("DREV_UPDATE_RESULTS");
    return value != nullptr && std::string(value) == "1";
}

// ------------------------------------------------------------------ the comparison

// One number that moved, or a place or quantity that came or went.
struct Change {
    std::string text;
    double relative = 0;   // the move relative to the stored value (0 for one that came or went)
};

inline std::string describeMove(const std::string& place, const std::string& quantity, double stored, double now,
                                const QuantityKind& kind) {
    std::ostringstream out;
    out.precision(15);
    out << place << " " << quantity << ": " << stored << " -> " << now << (kind.unit[0] ? " " : "") << kind.unit
        << " (moved " << now - stored;
    if (stored != 0) out << ", relative " << (now - stored) / stored;
    out << "; " << kind.name << " tolerance " << kind.tolerance.relative << " relative + " << kind.tolerance.absolute
        << " absolute)";
    return out.str();
}

inline std::vector<Change> changes(const Results& stored, const Results& now) {
    std::vector<Change> found;
    std::map<std::string, const Place*> nowByName;
    for (const Place& p : now) nowByName[p.name] = &p;
    std::map<std::string, bool> storedNames;
    for (const Place& place : stored) {
        storedNames[place.name] = true;
        const auto match = nowByName.find(place.name);
        if (match == nowByName.end()) {
            found.push_back({place.name + ": stored, but the calculation no longer gives it"});
            continue;
        }
        std::map<std::string, double> values(match->second->values.begin(), match->second->values.end());
        for (const auto& [quantity, was] : place.values) {
            const auto is = values.find(quantity);
            if (is == values.end()) {
                found.push_back({place.name + " " + quantity + ": stored, but the calculation no longer gives it"});
                continue;
            }
            const QuantityKind& kind = kindOf(quantity);
            const double allowed = kind.tolerance.relative * std::fabs(was) + kind.tolerance.absolute;
            if (!(std::fabs(is->second - was) <= allowed))
                found.push_back({describeMove(place.name, quantity, was, is->second, kind),
                                 was != 0 ? std::fabs((is->second - was) / was) : 0});
            values.erase(is);
        }
        for (const auto& [quantity, value] : values)
            found.push_back({place.name + " " + quantity + ": new (" + WriteNumberBare(value) + "), not stored"});
    }
    for (const Place& p : now)
        if (!storedNames.count(p.name)) found.push_back({p.name + ": new place, not stored"});
    return found;
}

// Compares a calculation's results with the stored document `file` (under
// testing/data/results/), or writes them there when DREV_UPDATE_RESULTS=1. `of` names the
// plant in the document's head.
inline void expectStoredResults(const Results& now, const std::string& file, const std::string& of) {
    const std::filesystem::path path = resultsFolder() / file;
    if (updating()) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << documentText(now, of);
        std::cout << "[ results  ] wrote " << path.string() << "\n";
        return;
    }
    if (!std::filesystem::exists(path)) {
        ADD_FAILURE() << path.string() << " is not stored yet: write it with testing/update-results";
        return;
    }
    const std::vector<Change> found = changes(readDocument(path), now);
    if (found.empty()) return;
    // Every change, in the document's order, at most 40 of them; the largest relative move first.
    const auto largest = std::max_element(found.begin(), found.end(),
                                          [](const Change& a, const Change& b) { return a.relative < b.relative; });
    std::ostringstream message;
    message << found.size() << " result(s) of " << of << " differ from " << path.string()
            << " (a change on purpose: rewrite it with testing/update-results and explain every moved number in "
               "the commit).\nLargest: "
            << largest->text << "\n";
    for (std::size_t k = 0; k < found.size() && k < 40; ++k) message << "  " << found[k].text << "\n";
    if (found.size() > 40) message << "  … and " << found.size() - 40 << " more\n";
    ADD_FAILURE() << message.str();
}

}  // namespace drev::test::stored
