// Every product of the shipped catalogue, one new element at its family's standard test
// conditions through the calculation engine, gives its nominal rating: permeate flow
// within 3 % and rejection within 0.1 percentage point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "element_rating.h"

namespace drev {
namespace {

const xml::Document& shipped() {
    static const xml::Document doc = xml::Document::parseFile(std::string(DREV_DATA_DIR) + "/DREVCFG.xml");
    return doc;
}

TEST(Calibration, EveryProductMeetsItsNominalRating) {
    const auto products = shipped().selectNodes("/dataroot/qry_Product_Desc_Export/Description");
    ASSERT_GE(products.size(), 35u);
    for (const auto& product : products) {
        const auto rating = refdata::nominalRating(shipped(), product.text());
        SCOPED_TRACE(rating.product);
        const auto performance = refdata::rateElement(shipped(), rating);
        // The feed flow was set so that the element runs at the test recovery (to 1e-6).
        EXPECT_NEAR(performance.recovery, rating.recovery, 1e-6);
        EXPECT_NEAR(performance.permeateFlow / rating.permeateFlow, 1.0, 0.03);   // within 3 %
        EXPECT_NEAR(performance.rejection, rating.rejection, 0.1);              // within 0.1 point
    }
}

// The committed catalogue is the calibration tool's fixed point: each membrane, on the
// first product that uses it, rates within the tool's tolerances, so a run of the tool
// changes nothing.
TEST(Calibration, CatalogueIsTheCalibrationFixedPoint) {
    const auto catalogue = xml::Document::parseFile(std::string(DREV_SOURCE_DIR) + "/data/config/catalogue.xml");
    int checked = 0;
    for (const auto& membrane : catalogue.selectNodes("/catalogue/membrane")) {
        const auto product = catalogue.selectSingleNode("/catalogue/product[@membrane=" +
                                                        xml::xpathLiteral(membrane.attribute("code")) + "]");
        if (!product) continue;
        const auto rating = refdata::nominalRating(shipped(), product.attribute("name"));
        SCOPED_TRACE(rating.product);
        const auto performance = refdata::rateElement(shipped(), rating);
        EXPECT_NEAR(performance.permeateFlow / rating.permeateFlow, 1.0, refdata::kCalibrationFlowTolerance);
        EXPECT_NEAR(performance.rejection, rating.rejection, refdata::kCalibrationRejectionTolerance);
        ++checked;
    }
    EXPECT_GE(checked, 30);
}

TEST(Calibration, RatingFollowsThePhysicsOfTheElement) {
    const auto rating = refdata::nominalRating(shipped(), "BW8-4000");
    const auto nominal = refdata::rateElement(shipped(), rating);
    // Twice the water permeability: more permeate, and more water to dilute the same salt
    // passage, so a higher rejection.
    refdata::MembraneAdjustment moreWater;
    moreWater.aValue = 2 * refdata::configuredAValue(shipped(), rating.membrane);
    const auto open = refdata::rateElement(shipped(), rating, moreWater);
    EXPECT_GT(open.permeateFlow, 1.5 * nominal.permeateFlow);
    EXPECT_GT(open.rejection, nominal.rejection);
    // Twice every B value: the same water flow within 1 % (the permeate's osmotic pressure
    // is small), about twice the salt passage.
    refdata::MembraneAdjustment moreSalt;
    moreSalt.bFactor = 2;
    const auto leaky = refdata::rateElement(shipped(), rating, moreSalt);
    EXPECT_NEAR(leaky.permeateFlow / nominal.permeateFlow, 1.0, 0.01);
    EXPECT_NEAR((100 - leaky.rejection) / (100 - nominal.rejection), 2.0, 0.1);   // passage B/(B+J), B << J
    // A higher test pressure gives more permeate: the same element at 1.2 x the pressure.
    auto harder = rating;
    harder.pressure *= 1.2;
    EXPECT_GT(refdata::rateElement(shipped(), harder).permeateFlow, 1.15 * nominal.permeateFlow);
}

}  // namespace
}  // namespace drev
