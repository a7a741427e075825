#pragma once
// The values of two XML documents compared leaf by leaf: every element without child
// elements by its path of element names ("/tblDREVProject[1]/tblDREVCases[2]/Temperature";
// repeated tables carry their position). Numbers are equal within a relative tolerance,
// so that a value that went through a round trip of unit conversions still counts as the
// same; other texts must be equal.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/test/file_number.h"

namespace drev::test {

inline void collectLeafValues(const xml::Node& element, const std::string& path,
                              std::map<std::string, std::string>& values) {
    const std::vector<xml::Node> children = element.childElements();
    if (children.empty()) {
        values[path] = element.text();
        return;
    }
    std::map<std::string, int> seen;
    for (const xml::Node& child : children) {
        const std::string name = child.name();
        const int position = ++seen[name];
        const bool table = name.rfind("tbl", 0) == 0;
        collectLeafValues(child, path + "/" + name + (table ? "[" + std::to_string(position) + "]" : ""), values);
    }
}

// "path = first | second" for each value that differs, "(none)" for a missing one.
inline std::vector<std::string> differingValues(const xml::Document& first, const xml::Document& second,
                                                double relative = 1e-9) {
    std::map<std::string, std::string> a, b;
    collectLeafValues(first.root(), "", a);
    collectLeafValues(second.root(), "", b);
    std::vector<std::string> differing;
    for (const auto& [path, value] : a) {
        const auto other = b.find(path);
        if (other == b.end()) {
            differing.push_back(path + " = " + value + " | (none)");
            continue;
        }
        if (value == other->second) continue;
        const auto x = fileNumber(value), y = fileNumber(other->second);
        if (x && y && std::abs(*x - *y) <= relative * std::max(std::abs(*x), std::abs(*y))) continue;
        differing.push_back(path + " = " + value + " | " + other->second);
    }
    for (const auto& [path, value] : b)
        if (!a.count(path)) differing.push_back(path + " = (none) | " + value);
    return differing;
}

}  // namespace drev::test
