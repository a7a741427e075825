// The built-in element catalogue and the specification text of a product.
#include "drev/storage/product_catalogue.h"

#include <array>
#include <cstddef>
#include <string>

#include "drev/base/text.h"
#include "drev/model/collections.h"
#include "drev/model/qty.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/globals.h"

namespace drev::storage {
namespace {

// Nominal figures at each family's standard test conditions: brackish 2000 mg/L NaCl,
// 225 psi (low-energy 150 psi), 25 °C, 15 % recovery; seawater 32000 mg/L NaCl, 800 psi,
// 8 % recovery; nanofiltration 2000 mg/L MgSO4. Metric figures: 1 gpd = 0.003785 m3/d,
// 1 psi = 0.06894757 bar, 1 ft2 = 0.09290304 m2.
constexpr std::array<CatalogueSpec, 30> kRows{{
    {"10,500 (39.7)", "99.5", "225 (15.5)", "400 (37.2)"},   //  0 BW8-4000
    {"11,000 (41.6)", "99.3", "150 (10.3)", "400 (37.2)"},   //  1 BW8-4000LE
    {"10,000 (37.9)", "99.5", "225 (15.5)", "400 (37.2)"},   //  2 BW8-4000FR and its end-cap variants
    {"9,500 (36.0)", "99.7", "225 (15.5)", "400 (37.2)"},    //  3 BW8-4000HR
    {"11,500 (43.5)", "99.5", "225 (15.5)", "440 (40.9)"},   //  4 BW8-4400
    {"12,000 (45.4)", "99.3", "150 (10.3)", "440 (40.9)"},   //  5 BW8-4400LE
    {"11,000 (41.6)", "99.5", "225 (15.5)", "440 (40.9)"},   //  6 BW8-4400FR
    {"10,500 (39.7)", "99.7", "225 (15.5)", "440 (40.9)"},   //  7 BW8-4400HR
    {"9,500 (36.0)", "99.5", "225 (15.5)", "365 (33.9)"},    //  8 BW8-3650
    {"9,800 (37.1)", "99.2", "150 (10.3)", "365 (33.9)"},    //  9 BW8-3650LE
    {"6,500 (24.6)", "99.75", "800 (55.2)", "400 (37.2)"},   // 10 SW8-4000HR and SW8-4000HR-I
    {"8,500 (32.2)", "99.6", "800 (55.2)", "400 (37.2)"},    // 11 SW8-4000HF
    {"8,000 (30.3)", "99.7", "800 (55.2)", "400 (37.2)"},    // 12 SW8-4000LE
    {"7,200 (27.3)", "99.75", "800 (55.2)", "440 (40.9)"},   // 13 SW8-4400HR
    {"9,300 (35.2)", "99.6", "800 (55.2)", "440 (40.9)"},    // 14 SW8-4400HF
    {"6,000 (22.7)", "99.75", "800 (55.2)", "370 (34.4)"},   // 15 SW8-3700HR
    {"8,500 (32.2)", "98.0", "110 (7.6)", "400 (37.2)"},     // 16 NF8-4000 and NF8-4000-I
    {"9,500 (36.0)", "97.0", "70 (4.8)", "400 (37.2)"},      // 17 NFX8-4000
    {"9,300 (35.2)", "98.0", "110 (7.6)", "440 (40.9)"},     // 18 NF8-4400
    {"10,400 (39.4)", "97.0", "70 (4.8)", "440 (40.9)"},     // 19 NFX8-4400
    {"2,100 (7.9)", "99.5", "225 (15.5)", "85 (7.9)"},       // 20 BW4-85
    {"2,300 (8.7)", "99.3", "150 (10.3)", "85 (7.9)"},       // 21 BW4-85LE
    {"2,000 (7.6)", "99.5", "225 (15.5)", "85 (7.9)"},       // 22 BW4-85FR
    {"1,400 (5.3)", "99.7", "800 (55.2)", "85 (7.9)"},       // 23 SW4-85
    {"1,700 (6.4)", "99.6", "800 (55.2)", "85 (7.9)"},       // 24 SW4-85LE
    {"1,800 (6.8)", "98.0", "110 (7.6)", "85 (7.9)"},        // 25 NF4-85
    {"2,000 (7.6)", "97.0", "70 (4.8)", "85 (7.9)"},         // 26 NFX4-85
    {"750 (2.8)", "99.5", "225 (15.5)", "27 (2.5)"},         // 27 BW25-27
    {"800 (3.0)", "99.3", "150 (10.3)", "27 (2.5)"},         // 28 BW25-27LE
    {"450 (1.7)", "99.6", "800 (55.2)", "27 (2.5)"},         // 29 SW25-27
}};

struct CatalogueName {
    const char* name;
    std::size_t row;
};

constexpr std::array<CatalogueName, 35> kNames{{
    {"BW8-4000", 0},      {"BW8-4000LE", 1},   {"BW8-4000FR", 2},   {"BW8-4000FR-I", 2},
    {"BW8-4000FR-D", 2},  {"BW8-4000FR-DI", 2}, {"BW8-4000HR", 3},  {"BW8-4400", 4},
    {"BW8-4400LE", 5},    {"BW8-4400FR", 6},   {"BW8-4400HR", 7},   {"BW8-3650", 8},
    {"BW8-3650LE", 9},    {"SW8-4000HR", 10},  {"SW8-4000HR-I", 10}, {"SW8-4000HF", 11},
    {"SW8-4000LE", 12},   {"SW8-4400HR", 13},  {"SW8-4400HF", 14},  {"SW8-3700HR", 15},
    {"NF8-4000", 16},     {"NF8-4000-I", 16},  {"NFX8-4000", 17},   {"NF8-4400", 18},
    {"NFX8-4400", 19},    {"BW4-85", 20},      {"BW4-85LE", 21},    {"BW4-85FR", 22},
    {"SW4-85", 23},       {"SW4-85LE", 24},    {"NF4-85", 25},      {"NFX4-85", 26},
    {"BW25-27", 27},      {"BW25-27LE", 28},   {"SW25-27", 29},
}};

std::array<const char*, kNames.size()> namesOnly() {
    std::array<const char*, kNames.size()> names{};
    for (std::size_t i = 0; i < kNames.size(); ++i) names[i] = kNames[i].name;
    return names;
}

constexpr int kSpecFields = 9;

}  // namespace

const CatalogueSpec* FindCatalogueSpec(std::string_view productName) {
    const std::string wanted = trim(productName);
    for (const CatalogueName& entry : kNames)
        if (equalsIgnoreCase(wanted, entry.name)) return &kRows[entry.row];
    return nullptr;
}

std::span<const char* const> CatalogueProductNames() {
    static const auto names = namesOnly();
    return names;
}

std::string cDREVMain::getProdSpec(const std::string& ProductName) const {
    std::array<std::string, kSpecFields> fields;
    const std::string wanted = trim(ProductName);

    std::shared_ptr<model::cDesc> listed;
    if (storage::state().ProductList)
        for (const auto& product : *storage::state().ProductList)
            if (equalsIgnoreCase(trim(product->RName()), wanted)) {
                listed = product;
                break;
            }

    const auto descriptions = listed ? listed->Descs() : nullptr;
    if (descriptions && descriptions->Count() > 0) {
        // The list's texts in order; beyond the ninth ignored, missing ones left empty.
        for (int k = 1; k <= kSpecFields && k <= descriptions->Count(); ++k) fields[k - 1] = descriptions->Item(k);
    } else if (const CatalogueSpec* spec = FindCatalogueSpec(wanted)) {
        fields[0] = spec->permeateFlow;
        fields[1] = spec->saltRejection;
        fields[2] = spec->feedPressure;
        fields[3] = spec->activeArea;
    }

    // The texts joined by ";" as they stand: the list's fifth description, the feed
    // pressure, ";" and its unit, splits into two fields, and the element product list
    // reads the recovery, salt and concentration of the standard test, and the obsolete
    // flag last, where that puts them.
    std::string text = fields[0];
    for (int k = 1; k < kSpecFields; ++k) text += ";" + fields[k];
    return text;
}

}  // namespace drev::storage
