#pragma once
// The "Scaling" tab's results (TDBGridScaling and the antiscalant note): pH, indices, TDS,
// ionic strength, the carbonate species and the saturation of six sparingly soluble salts
// of the blended feed, the adjusted feed and the concentrate, side by side.
#include <memory>

#include "drev/model/model.h"
#include "drev/rules/scaling/scaling_tab_panel.h"

namespace drev::rules::form {

class ScalingResultsPanel : public ScalingTabPanel {
public:
    ScalingResultsPanel(ScalingTab& tab, frmEntry& form);

    // It registers no handler: the grid and the note are shown, not edited.

    // Sizes the grid (14 × 4), writes the row labels from the current case's blended feed
    // (the TDS unit and the names of its saturation entries), fills the values and sets
    // the captions. Once per form load.
    void InitScalingGrid();
    // Rewrites the value columns from the case: blended feed, adjusted feed, concentrate.
    // "n.a." where the adjusted feed or the concentrate lacks the HCO3 or CO3 solute, a
    // positive equilibrium CO2 or a saturation entry. ScalingFeedOK becomes the feed tab's
    // carbonate check when the feed holds HCO3 or CO3, false otherwise; then the
    // concentrate index is shown. The grid's view is not told (the callers refresh it).
    void FillScalingResults(const std::shared_ptr<model::cDREVProjItem>& item);
    // Shows the antiscalant note when the concentrate's index is above 0 or its six
    // saturations add up to more than 100 %; hides it otherwise.
    void ShowAntiscalantNote();
};

}  // namespace drev::rules::form
