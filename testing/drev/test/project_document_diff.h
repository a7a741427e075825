#pragma once
// Two project documents compared element by element: the same elements in the same order,
// texts equal, numbers equal within a relative tolerance (a value re-expressed in another
// unit and back comes back to within a few units of its last digit, not to the bit).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drev/base/xml.h"
#include "drev/test/file_number.h"

namespace drev::test {

struct DocumentDifference {
    std::string path;     // "tblDREVProject/tblDREVCases[1]/tblDREVSysPasses[2]/Perm_Flow"
    std::string before;   // the text in the first document ("(none)" when missing)
    std::string after;
};

namespace detail {

inline std::optional<double> numberOf(const std::string& text) {
    // The documents hold numbers in the XML form: a period, an optional exponent.
    const auto value = fileNumber(text);
    if (!value || !std::isfinite(*value)) return std::nullopt;
    return value;
}

inline bool sameValue(const std::string& before, const std::string& after, double relativeTolerance,
                      double absoluteTolerance) {
    if (before == after) return true;
    const auto a = numberOf(before), b = numberOf(after);
    if (!a || !b) return false;
    return std::fabs(*a - *b) <= std::max(absoluteTolerance, relativeTolerance * std::max(std::fabs(*a), std::fabs(*b)));
}

inline void compare(const xml::Node& before, const xml::Node& after, const std::string& path,
                    const std::set<std::string>& ignored, double relativeTolerance, double absoluteTolerance,
                    std::vector<DocumentDifference>& out) {
    const auto left = before.childElements(), right = after.childElements();
    if (left.empty() && right.empty()) {
        if (!sameValue(before.text(), after.text(), relativeTolerance, absoluteTolerance))
            out.push_back({path, before.text(), after.text()});
        return;
    }
    // Repeated children are numbered by name, 1-based, as XPath numbers them.
    auto label = [](const std::vector<xml::Node>& nodes, std::size_t k) {
        std::size_t same = 0, position = 0;
        for (std::size_t j = 0; j < nodes.size(); ++j)
            if (nodes[j].name() == nodes[k].name()) {
                ++same;
                if (j == k) position = same;
            }
        std::size_t total = 0;
        for (const auto& node : nodes) total += node.name() == nodes[k].name() ? 1 : 0;
        return total > 1 ? nodes[k].name() + "[" + std::to_string(position) + "]" : nodes[k].name();
    };
    // An element that only one of the two holds (an optional field) is a difference of its
    // own; the others are compared in their order.
    auto holds = [](const std::vector<xml::Node>& nodes, std::size_t from, const std::string& name) {
        for (std::size_t j = from; j < nodes.size(); ++j)
            if (nodes[j].name() == name) return true;
        return false;
    };
    auto at = [&](const std::vector<xml::Node>& nodes, std::size_t k) {
        const std::string name = label(nodes, k);
        return path.empty() ? name : path + "/" + name;
    };
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        if (i >= left.size() || (j < right.size() && left[i].name() != right[j].name() && !holds(left, i, right[j].name()))) {
            if (!ignored.count(right[j].name())) out.push_back({at(right, j), "(none)", right[j].text()});
            ++j;
            continue;
        }
        if (j >= right.size() || (left[i].name() != right[j].name() && !holds(right, j, left[i].name()))) {
            if (!ignored.count(left[i].name())) out.push_back({at(left, i), left[i].text(), "(none)"});
            ++i;
            continue;
        }
        const std::string here = at(left, i);
        if (left[i].name() != right[j].name()) {
            out.push_back({here, "<" + left[i].name() + ">", "<" + right[j].name() + ">"});
        } else if (!ignored.count(left[i].name())) {
            compare(left[i], right[j], here, ignored, relativeTolerance, absoluteTolerance, out);
        }
        ++i;
        ++j;
    }
}

}  // namespace detail

// Every place where the two documents differ; elements named in `ignored` are skipped
// with everything below them.
inline std::vector<DocumentDifference> DocumentDifferences(const xml::Document& before, const xml::Document& after,
                                                           const std::set<std::string>& ignored,
                                                           double relativeTolerance, double absoluteTolerance) {
    std::vector<DocumentDifference> out;
    if (before.root().name() != after.root().name()) {
        out.push_back({"", before.root().name(), after.root().name()});
        return out;
    }
    detail::compare(before.root(), after.root(), "", ignored, relativeTolerance, absoluteTolerance, out);
    return out;
}

// A feed water's concentration row that the later document holds and the earlier did not.
inline bool ConcentrationRowAdded(const DocumentDifference& d) {
    constexpr std::string_view kRow = "/tblDREVCaseFeedConc";
    const std::size_t rowAt = d.path.rfind(kRow);
    return d.before == "(none)" && rowAt != std::string::npos && d.path.find('/', rowAt + 1) == std::string::npos &&
           (d.path.size() == rowAt + kRow.size() || d.path[rowAt + kRow.size()] == '[');
}

inline std::string DescribeDifferences(const std::vector<DocumentDifference>& differences) {
    std::string text;
    for (const auto& d : differences) text += "  " + d.path + ": " + d.before + " -> " + d.after + "\n";
    return text;
}

}  // namespace drev::test
