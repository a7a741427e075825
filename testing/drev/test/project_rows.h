#pragma once
// Rows of a project document changed for a test as a file may hold them.
#include <vector>

#include "drev/base/xml.h"

namespace drev::test {

// A copy of a row (a case, feed water, concentration, pass or stage) right after it, before
// the rows of other names that follow it, where the project schema wants them.
inline xml::Node CopyRowAfter(const xml::Node& row) {
    std::vector<xml::Node> later;
    for (xml::Node next = row.nextSibling(); next; next = next.nextSibling()) later.push_back(next);
    xml::Node parent = row.parent();
    xml::Node copy = parent.appendChild(row.cloneDeep());
    for (xml::Node& next : later) parent.appendChild(next);
    return copy;
}

}  // namespace drev::test
