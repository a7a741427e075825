// calibrate_catalogue: fits the A and B values of the catalogue's membranes so that the
// calculation engine reproduces each product's nominal rating.
//   calibrate_catalogue <built DREVCFG.xml> <data/config/catalogue.xml>
// For every membrane of the catalogue, on the first product that uses it (products that
// share a membrane share its rating), A and a factor on all B values are adjusted until
// the rated permeate flow is within 1e-6 (relative) and the rejection within 1e-5
// percentage points of the nominal figures, at most 40 rounds; a membrane that does not
// get there is reported and the tool ends with status 1 without writing anything. Each
// round takes secant steps on log A against log flow and on log B against log passage
// (100 - rejection). The new A (gfd/psig) and B (gfd) are written into the membrane's
// attributes in the catalogue; the rest of the file is left as it stands. Rebuild
// afterwards (the configuration is made from the catalogue) and run refdata_tests.
#include <cmath>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/xml.h"
#include "element_rating.h"
#include "tool_support.h"

namespace {

using drev::refdata::ElementPerformance;
using drev::refdata::MembraneAdjustment;
using drev::refdata::NominalRating;

constexpr double kFlowTolerance = drev::refdata::kCalibrationFlowTolerance;
constexpr double kRejectionTolerance = drev::refdata::kCalibrationRejectionTolerance;
constexpr int kRounds = 40;

struct Fit {
    std::string membrane;
    double aValue;    // gpm/ft2/psig
    double bFactor;   // on the configured B values
    ElementPerformance performance;
    bool converged;
    int rounds;       // 0: the catalogue's values already rate within the tolerances
};

// One secant step of log y against log x towards log target; a plain proportional step
// until two points exist.
// A value that is not positive (a flow of 0, a rejection of 100 % or more) fails with its
// name, rather than giving a NaN that the rating would take for "keep the configured A".
double secantStep(double x0, double y0, double x1, double y1, double target, double exponentGuess) {
    namespace chk = drev::chk;
    double slope = exponentGuess;
    const double logX1 = chk::ln(x1, "fitted value");
    const double logY1 = chk::ln(y1, "rated figure");
    if (x0 > 0 && y0 > 0 && std::abs(logX1 - std::log(x0)) > 1e-12) {
        const double s = (logY1 - std::log(y0)) / (logX1 - std::log(x0));
        if (s > 0.05 && s < 5) slope = s;
    }
    return x1 * chk::exp((chk::ln(target, "nominal figure") - logY1) / slope, "secant step");
}

bool withinTolerance(const ElementPerformance& performance, const NominalRating& rating) {
    return std::abs(performance.permeateFlow / rating.permeateFlow - 1) < kFlowTolerance &&
           std::abs(performance.rejection - rating.rejection) < kRejectionTolerance;
}

Fit calibrate(const drev::xml::Document& config, const NominalRating& rating) {
    Fit fit{rating.membrane, drev::refdata::configuredAValue(config, rating.membrane), 1, {}, false, 0};
    double previousA = 0, previousFlow = 0, previousB = 0, previousPassage = 0;
    const double targetPassage = 100 - rating.rejection;
    for (int round = 0; round < kRounds; ++round) {
        fit.performance = drev::refdata::rateElement(config, rating, MembraneAdjustment{fit.aValue, fit.bFactor});
        const double flow = fit.performance.permeateFlow;
        const double passage = 100 - fit.performance.rejection;
        if (withinTolerance(fit.performance, rating)) {
            fit.converged = true;
            fit.rounds = round;
            break;
        }
        const double nextA = secantStep(previousA, previousFlow, fit.aValue, flow, rating.permeateFlow, 0.9);
        const double nextB = secantStep(previousB, previousPassage, fit.bFactor, passage, targetPassage, 1.0);
        previousA = fit.aValue, previousFlow = flow, previousB = fit.bFactor, previousPassage = passage;
        fit.aValue = nextA;
        fit.bFactor = nextB;
    }
    return fit;
}

std::string significant(double value, int digits = 6) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// Replaces the value of one attribute inside a start tag (the name preceded by white space).
void setTagAttribute(std::string& tag, const std::string& name, const std::string& value) {
    const std::string key = name + "=\"";
    for (std::size_t at = tag.find(key); at != std::string::npos; at = tag.find(key, at + 1)) {
        if (at == 0 || !std::isspace(static_cast<unsigned char>(tag[at - 1]))) continue;
        const std::size_t start = at + key.size();
        const std::size_t end = tag.find('"', start);
        if (end == std::string::npos) break;
        tag.replace(start, end - start, value);
        return;
    }
    drev::tools::fail("The catalogue tag has no attribute " + name + ": " + tag);
}

// Rewrites A and B of one membrane element of the catalogue text.
void rewriteMembrane(std::string& catalogue, const std::string& code, const std::string& aGfd, const std::string& bGfd) {
    const std::string codeText = "code=\"" + code + "\"";
    std::size_t begin = std::string::npos;
    for (std::size_t at = catalogue.find("<membrane"); at != std::string::npos;
         at = catalogue.find("<membrane", at + 1)) {
        const std::size_t close = catalogue.find('>', at);
        if (close == std::string::npos) break;
        const std::size_t found = catalogue.find(codeText, at);
        if (found != std::string::npos && found < close && std::isspace(static_cast<unsigned char>(catalogue[found - 1]))) {
            begin = at;
            break;
        }
    }
    if (begin == std::string::npos) drev::tools::fail("The catalogue has no membrane " + code);
    const std::size_t end = catalogue.find('>', begin) + 1;
    std::string element = catalogue.substr(begin, end - begin);
    setTagAttribute(element, "A", aGfd);
    setTagAttribute(element, "B", bGfd);
    catalogue.replace(begin, end - begin, element);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: calibrate_catalogue <built DREVCFG.xml> <catalogue.xml>\n");
        return 2;
    }
    return drev::tools::runTool("calibrate_catalogue", [&] {
        const auto config = drev::xml::Document::parseFile(argv[1]);
        const auto catalogueDoc = drev::xml::Document::parseFile(argv[2]);
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string catalogue = text.str();

        // Unit 1 of the tables to the catalogue's units: gfd/psig and gfd.
        const auto factor = [&](const char* table, const char* unit) {
            const auto row = config.selectSingleNode("/dataroot/" + std::string(table) + "[Unit=" +
                                                     drev::xml::xpathLiteral(unit) + "]/Convertion");
            if (!row) drev::tools::fail(std::string("No unit ") + unit);
            return drev::ReadLeadingNumber(row.text());
        };
        const double toGfdPerPsi = factor("XREF_AV_UNIT", "gfd/psig");

        bool allConverged = true;
        std::printf("%-12s %-12s %10s %9s %12s %12s %10s\n", "membrane", "product", "gpd", "rej %", "A gfd/psig",
                    "B gfd", "rounds ok");
        for (const auto& membrane : catalogueDoc.selectNodes("/catalogue/membrane")) {
            const std::string code = membrane.attribute("code");
            const auto product = catalogueDoc.selectSingleNode("/catalogue/product[@membrane=" +
                                                               drev::xml::xpathLiteral(code) + "]");
            if (!product) {
                std::printf("%-12s no product uses it; left as it stands\n", code.c_str());
                continue;
            }
            const NominalRating rating = drev::refdata::nominalRating(config, product.attribute("name"));
            const Fit fit = calibrate(config, rating);
            const double configuredB = drev::ReadLeadingNumber(membrane.attribute("B"));
            // The catalogue is the fixed point of this tool: values that already rate within
            // the tolerances stay as written; new values are written with the fewest
            // significant digits (six or more) that still rate within them, so that a second
            // run finds nothing to change.
            std::string aText = membrane.attribute("A"), bText = membrane.attribute("B");
            if (fit.converged && fit.rounds > 0) {
                for (int digits = 6; digits <= 17; ++digits) {
                    aText = significant(fit.aValue * toGfdPerPsi, digits);
                    bText = significant(configuredB * fit.bFactor, digits);
                    const MembraneAdjustment rounded{drev::ReadLeadingNumber(aText) / toGfdPerPsi,
                                                     drev::ReadLeadingNumber(bText) / configuredB};
                    if (withinTolerance(drev::refdata::rateElement(config, rating, rounded), rating)) break;
                }
            }
            std::printf("%-12s %-12s %10.1f %9.4f %12s %12s %10s\n", code.c_str(), rating.product.c_str(),
                        fit.performance.permeateFlow, fit.performance.rejection, aText.c_str(), bText.c_str(),
                        fit.converged ? (fit.rounds == 0 ? "kept" : "yes") : "NO");
            allConverged = allConverged && fit.converged;
            rewriteMembrane(catalogue, code, aText, bText);
        }
        if (!allConverged) drev::tools::fail("some membranes did not converge; nothing written");
        drev::tools::replaceFile(argv[2], catalogue);
    });
}
