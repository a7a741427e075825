// Numbers typed into the "Configuration" tab in the user's regional style: the value each
// text gives the case, or, for a text that is no number, what the field's own rule does
// (the back pressure shows "None" and holds 0; the other fields show the case's value
// again); never a decimal comma read as a grouping mark.
#include <cmath>
#include <string>

#include "drev/test/user_region.h"
#include "configuration_tab_test_support.h"

namespace drev::rules::form::testing {
namespace {

using drev::test::kGermanUser;
using drev::test::kUSUser;

struct ConfigurationEntry {
    const char* name;
    int field;
    const char* text;
    const char* locale;
    double (*held)(cDREVProjItem&);   // what the case holds afterwards
    double expected;
    const char* shown;                // the field afterwards
};

cSystemPass& passOne(cDREVProjItem& item) { return *item.System()->Passes()->Item(1); }
double backPressure(cDREVProjItem& c) { return passOne(c).Stages()->Item(1)->BackPressure()->Value(); }
double foulingFactor(cDREVProjItem& c) { return passOne(c).fouling_factor(); }
double permeateFlow(cDREVProjItem& c) { return passOne(c).permeate_stream()->Flow()->Value(); }
double feedTemperature(cDREVProjItem& c) { return c.WaterFeeds()->Item(1)->Temperature()->Value(); }

class ConfigurationNumbers : public SystemFormTest, public ::testing::WithParamInterface<ConfigurationEntry> {};

TEST_P(ConfigurationNumbers, ATypedTextIsTheNumberOfTheUsersRegionOrTheFieldsRule) {
    const ConfigurationEntry& c = GetParam();
    const drev::test::UserRegion user(c.locale);
    ASSERT_TRUE(user.installed()) << c.locale << " is missing: run scripts/setup";
    open(brackish());

    EXPECT_TRUE(typeAndLeave(c.field, c.text));

    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_NEAR(c.held(*currentCase()), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)));
    EXPECT_EQ(text(c.field), c.shown);
}

// Brackish pass 1: 150 gpm permeate of 200 gpm feed, fouling factor 0.85, no back
// pressure; stage 1 shown; feed at 25 °C.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConfigurationNumbers,
    ::testing::Values(
        ConfigurationEntry{"BackPressureCommaInTheUS", fldBackPressure, "1,5", kUSUser, backPressure, 0, "None"},
        ConfigurationEntry{"BackPressurePointInTheUS", fldBackPressure, "1.5", kUSUser, backPressure, 1.5, "1.50"},
        ConfigurationEntry{"BackPressureCommaInGermany", fldBackPressure, "1,5", kGermanUser, backPressure, 1.5,
                           "1,50"},
        ConfigurationEntry{"BackPressurePointBeforeTwoDigitsInGermany", fldBackPressure, "12.5", kGermanUser,
                           backPressure, 0, "None"},
        ConfigurationEntry{"BackPressureExponentD", fldBackPressure, "1D2", kUSUser, backPressure, 0, "None"},
        ConfigurationEntry{"BackPressureHalfAwayFromZero", fldBackPressure, "2.675", kUSUser, backPressure, 2.675,
                           "2.68"},
        ConfigurationEntry{"FoulingCommaInTheUS", fldFoulingFactor, "0,9", kUSUser, foulingFactor, 0.85, "0.85"},
        ConfigurationEntry{"FoulingCommaInGermany", fldFoulingFactor, "0,9", kGermanUser, foulingFactor, 0.9, "0,9"},
        ConfigurationEntry{"FoulingInfinity", fldFoulingFactor, "inf", kGermanUser, foulingFactor, 0.85, "0,85"},
        ConfigurationEntry{"PermeateCommaInTheUS", fldPermeateFlow, "160,5", kUSUser, permeateFlow, 150, "150.00"},
        ConfigurationEntry{"PermeateGroupedInTheUS", fldPermeateFlow, "1,000", kUSUser, permeateFlow, 1000, "1,000"},
        ConfigurationEntry{"PermeatePointInGermany", fldPermeateFlow, "160.5", kGermanUser, permeateFlow, 150,
                           "150,00"},
        ConfigurationEntry{"TemperatureCommaInTheUS", fldTemperature, "18,5", kUSUser, feedTemperature, 25, "25.0"},
        ConfigurationEntry{"TemperatureCommaInGermany", fldTemperature, "18,5", kGermanUser, feedTemperature, 18.5,
                           "18,5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace drev::rules::form::testing
