// Stand-ins for the routines of the "Scaling" tab that the calculate command calls, until
// that tab provides them: the scaling calculation with the form's balance ions, and the
// check of an adjusted pH against the dosing chemical's kind (acid or caustic).
#include <cmath>

#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/entry/feed/scaling_commands.h"
#include "drev/entry/form/scaling_tab.h"
#include "drev/storage/globals.h"
#include "form/feed_text.h"

namespace drev::entry::form {

void ScalingTab::CalcScalingFor(const std::shared_ptr<model::cDREVProjItem>& item, std::int32_t mode,
                                float temperature, double pH, double target, double rmCa, double rmMg,
                                std::int16_t temperatureUnit, std::int32_t& ErrNum, std::string& ErrText,
                                std::int16_t maxRounds, double& tol) {
    entry::CalcScalingFor(item, mode, temperature, pH, target, rmCa, rmMg, temperatureUnit, ErrNum, ErrText,
                          maxRounds, tol, form_.BalanceCation, form_.BalanceAnion);
}

std::string ScalingTab::CheckAdjustedPH(double pH, const std::string& dosingChemical) {
    // The acid flag of the chemical (its first description): 1 an acid, 0 a caustic.
    int flag = 0;
    if (storage::g_DosingChemList) {
        for (const auto& chemical : *storage::g_DosingChemList) {
            if (!equalsIgnoreCase(chemical->RName(), dosingChemical)) continue;
            auto descriptions = chemical->Descs();
            if (!descriptions || descriptions->Count() < 1) continue;
            if (const auto value = feed_text::numericValue(descriptions->Item(1))) flag = ToInteger16(*value);
        }
    }
    const double adjusted = feed_text::roundHalfEven(pH, 2);
    const double feed = feed_text::roundHalfEven(form_.currentCase()->WaterFed()->pH(), 2);
    if (flag == 0 && adjusted < feed)
        return "pH value in adjusted feed cannot be lower than original feed on ascaling with " + dosingChemical + ".";
    if (flag == 1 && adjusted > feed)
        return "pH value in adjusted feed cannot be higher than original feed on ascaling with " + dosingChemical + ".";
    return {};
}

}  // namespace drev::entry::form
