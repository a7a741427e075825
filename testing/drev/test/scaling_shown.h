#pragma once
// What the "Scaling" tab shows after a scaling calculation, and what the "Feed" and
// "Configuration" tabs show beside it, as the laws of what GO shows read it
// (drev/test/calculation_laws.h): the journeys and walks read it from the widgets, the
// rules tests from the form's state.
#include <map>
#include <string>
#include <vector>

namespace drev::test::laws {

struct ScalingShown {
    // The results grid: per row, its label and the feed's, the adjusted feed's and the
    // concentrate's texts.
    struct Row {
        std::string label;
        std::string feed, adjusted, concentrate;
    };
    std::vector<Row> grid;
    // The fields by object name: the tab's (txtScale_n), the "Feed" tab's (txtFeed_n) and
    // the "Configuration" tab's (txtSysCfg_n; its pass recovery txtSysCfg_3 only while it
    // shows pass 1). A field not read is not compared.
    std::map<std::string, std::string> fields;
    int feedWaters = 1;
    bool dosing = false;            // "User Adjusted pH Values": the pH and index fields show GO's results
    bool passRecycle = false;       // pass 1 takes pass 2's concentrate back (CF of the system's flows)
    bool passRecycleKnown = true;   // whether the walk could see it
    char decimalSeparator = '.';
};

}  // namespace drev::test::laws
