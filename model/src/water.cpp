// Water, solute, component and scaling pair (the chemistry members are in chemistry/).
#include <memory>
#include <string>
#include <utility>

#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"
#include "drev/model/water.h"

namespace drev::model {

// ---- cWater ----

void cWater::IonStrength(double value) { ionStrength_ = value; }
double cWater::AddBalanceIon() const { return addBalanceIon_; }
void cWater::TDS(std::shared_ptr<cQty> value) { tds_ = std::move(value); }
void cWater::Solute_Count(std::int32_t value) { soluteCount_ = value; }

// ---- cWater: look-ups ----

// Nothing fills the solute array this member reads, so every position is out of range.
std::shared_ptr<cSolute> cWater::Solute(std::int16_t /*i*/) { raise(err::SubscriptOutOfRange); }

namespace {

// The text without the blanks, tabs, carriage returns and line feeds at its ends, as trim
// gives it, without a copy: the solutes are searched by name many times per water.
std::string_view trimmedView(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::int16_t cWater::fdSoluteIndex(const std::string& s) {
    const std::string_view wanted = trimmedView(s);
    std::int32_t position = 0;
    for (const auto& solute : *Impurities()) {
        ++position;
        if (equalsIgnoreCase(trimmedView(solute->Component()->Short_Name()), wanted)) return ToInteger16(position);
    }
    return -1;
}

std::int32_t cWater::Solute_Count() {
    if (soluteCount_ == 0 && Impurities.stored()) soluteCount_ = Impurities.stored()->Count();
    return soluteCount_;
}

}  // namespace drev::model
