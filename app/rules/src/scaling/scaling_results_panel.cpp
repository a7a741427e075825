// The scaling results grid: pH, indices, TDS, ionic strength, the carbonate species and
// the saturation of six sparingly soluble salts of the blended feed, the adjusted feed
// and the concentrate, side by side; and the antiscalant note above them.
#include "drev/rules/scaling/scaling_results_panel.h"

#include <array>
#include <string>

#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/rules/feed/feed_tab.h"
#include "drev/rules/scaling/scaling_commands.h"
#include "drev/rules/form/scaling_controls.h"
#include "drev/rules/scaling/scaling_tab.h"
#include "drev/model/model.h"
#include "drev/storage/numbers.h"

namespace drev::rules::form {

namespace {

using storage::ShowNumber;

constexpr const char* kNotApplicable = "n.a.";

// A water's ionic strength as the grid shows it; a water whose dissolved solids leave no
// water to count its molalities in (a concentrate of a feed near a litre) has none.
std::string ionicStrengthShown(model::cWater& water) {
    try {
        return storage::ShowNumber(water.IonStrength(), "0.0###");
    } catch (const Error&) {
        return kNotApplicable;
    }
}
// The concentrate tends to scale when its six saturations add up to more than this [%].
constexpr double kSaturationSumLimit = 100.0;
// Rows of the water values; the saturation rows follow them.
enum ScalingRow : int {
    rowPH = 1, rowLsi, rowStiffDavis, rowTDS, rowIonStrength, rowHCO3, rowCO2, rowCO3, rowFirstSaturation
};

}  // namespace

ScalingResultsPanel::ScalingResultsPanel(ScalingTab& tab, frmEntry& form) : ScalingTabPanel(tab, form) {}

void ScalingResultsPanel::InitScalingGrid() {
    CellGrid& grid = state().grid(kScalingGrid);
    grid.resize(kScalingGridRows, kScalingGridColumns);
    auto fed = form_.currentCase()->WaterFed();
    grid.at(rowPH, 1) = "pH";
    grid.at(rowLsi, 1) = "LSI";
    grid.at(rowStiffDavis, 1) = "Stiff & Davis Index";
    grid.at(rowTDS, 1) = "TDS (" + fed->TDS()->Unit() + ")";
    grid.at(rowIonStrength, 1) = "Ionic Strength (molal)";
    grid.at(rowHCO3, 1) = "HCO3 (mg/l)";
    grid.at(rowCO2, 1) = "CO2 (mg/l)";
    grid.at(rowCO3, 1) = "CO3 (mg/l)";
    auto saturations = fed->SaturatedChems();
    for (std::int32_t i = 1, count = saturations->Count(); i <= count; ++i)
        grid.at(rowFirstSaturation - 1 + i, 1) = saturations->Item(i)->Component()->C_Name();

    FillScalingResults(form_.currentCase());

    grid.captions = {"", "", "Feed", "Adj. Feed", "Concentrate"};   // 1-based: the label column has none
    grid.captionToolTips = {"", "", "", "", kScalingConcentrateToolTip};
    state().gridChanged(kScalingGrid);
}

void ScalingResultsPanel::FillScalingResults(const std::shared_ptr<model::cDREVProjItem>& item) {
    CellGrid& grid = state().grid(kScalingGrid);
    const std::array<std::shared_ptr<model::cWater>, 3> waters{item->WaterFed(), item->Fed_Adjusted(),
                                                               item->Fed_Rejected()};
    double feedCarbonate = 0;   // the blended feed's HCO3 and balanced CO3
    for (int w = 0; w < 3; ++w) {
        const auto& water = waters[static_cast<std::size_t>(w)];
        const int column = w + 2;
        const bool feed = w == 0;
        grid.at(rowPH, column) = ShowNumber(water->pH(), "0.0#");
        grid.at(rowLsi, column) = ShowNumber(water->Lsi(), "0.000");
        grid.at(rowStiffDavis, column) = ShowNumber(water->StiffDavis(), "0.000");
        grid.at(rowTDS, column) = storage::FormatByMagnitude(water->TDS()->Value());
        grid.at(rowIonStrength, column) = ionicStrengthShown(*water);

        // A water without the solute shows "n.a." (the blended feed holds the whole
        // component table once the case has a feed water; a new empty case holds none).
        const std::int16_t hco3 = water->fdSoluteIndex("HCO3");
        if (hco3 < 1) {
            grid.at(rowHCO3, column) = kNotApplicable;
        } else {
            const double value = water->Impurities()->Item(hco3)->Concentration()->Value();
            grid.at(rowHCO3, column) = ShowNumber(value, "0.00");
            if (feed) feedCarbonate += value;
        }
        const double co2 = water->Equi_CO2() * molar_mass::CarbonDioxide;
        grid.at(rowCO2, column) = feed || water->Equi_CO2() > 0 ? ShowNumber(co2, "0.00") : kNotApplicable;
        const std::int16_t co3 = water->fdSoluteIndex("CO3");
        if (co3 < 1) {
            grid.at(rowCO3, column) = kNotApplicable;
        } else {
            const double value = water->Impurities()->Item(co3)->Balance_Conc()->Value();
            grid.at(rowCO3, column) = ShowNumber(value, "0.00");
            if (feed) feedCarbonate += value;
        }
    }

    // The saturation rows follow the feed's entries (six; a seventh is outside the grid).
    auto feedSaturations = waters[0]->SaturatedChems();
    const std::int32_t count = feedSaturations->Count();
    for (std::int32_t i = 1; i <= count; ++i) {
        const int row = rowFirstSaturation - 1 + static_cast<int>(i);
        grid.at(row, 2) = storage::FormatByMagnitude(feedSaturations->Item(i)->Equiv_Conc()->Value());
        for (int w = 1; w < 3; ++w) {
            auto saturations = waters[static_cast<std::size_t>(w)]->SaturatedChems();
            grid.at(row, w + 2) = i <= saturations->Count()
                                      ? storage::FormatByMagnitude(saturations->Item(i)->Equiv_Conc()->Value())
                                      : kNotApplicable;
        }
    }

    form_.ScalingFeedOK = feedCarbonate > 0 ? form_.feed().CheckFeedCarbonate() : false;
    tab_.calculation().ShowConcentrateIndex(item);
}

void ScalingResultsPanel::ShowAntiscalantNote() {
    auto item = form_.currentCase();
    auto concentrate = item->Fed_Rejected();
    double saturation = 0;
    auto saturations = concentrate->SaturatedChems();
    for (std::int32_t i = 1, count = saturations->Count(); i <= count; ++i)
        saturation += saturations->Item(i)->Equiv_Conc()->Value();
    const double index = ConcentrateIndex(*item);
    const bool scaling = index > 0 || saturation > kSaturationSumLimit;
    // Hidden, the results grid moves up into the note's place (the view's layout).
    state().setVisible(scaling_tab::AntiscalantNote, scaling);
    state().setVisible(scaling_tab::MessagesLabel, scaling);
}

}  // namespace drev::rules::form
