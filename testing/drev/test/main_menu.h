#pragma once
// The main window's menu as a user sees it after start-up with a project of one case: the
// visible entries in order, each level indented by two spaces, "-" a separator.
#include <string>
#include <vector>

namespace drev::test {

inline const std::vector<std::string>& visibleMainMenu() {
    static const std::vector<std::string> entries = {
        "&File",
        "  &New", "  &Open...", "  -", "  &Save", "  Save &As...", "  -", "  Print Options...", "  &Print Results",
        "  -", "  E&xit", "  -", "  Case 1 *",
        "&Options",
        "  &Project Data Entry...", "  &Results", "  -",
        "  KUDA", "    New", "      Use Column One", "      Use Column Two", "    Open", "      Use Column One",
        "      Use Column Two",
        "  -", "  &User Data...",
        "&Window",
        "  &Cascade", "  &Tile", "  Auto Tile on Resize",
        "&Help",
        "  &Contents", "  &Search for help on...", "  &Link to the Halvorn website", "  &About"};
    return entries;
}

}  // namespace drev::test
