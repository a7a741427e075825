#pragma once
// The legacy default-data file "Drev.bin" and the default values built from it.
//
// The file is a run of little-endian items without header or version:
//   scrambled text  16-bit signed length n, then n bytes, each the exclusive-or of one
//                   Windows-1252 character code with kScrambleMask;
//   tagged value    a variant in binary-file form: 16-bit type code, then the value
//                   (0 empty and 1 null carry no bytes; 2 a 16-bit integer; 3 a 32-bit
//                   integer; 4 a 4-byte single; 5 an 8-byte double; 8 a 16-bit length and
//                   that many single-byte characters).
// Layout: the heading text; blocks A, B and C of 35 tagged values each; 13 ion entries
// (name, value); 7 category entries (3 + 3 + 1 values, name); the record count N (16-bit,
// read as 1 when below 1); N element records of 11 items. Only the ion names and the first
// element record feed the defaults; the other items are read to reach what follows them.
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace drev::storage {

// The one-byte mask of the scrambled texts; the shipped Drev.bin is written with it.
inline constexpr std::uint8_t kScrambleMask = 0x5C;
// The product family code of the previous catalogue and the code that replaces it when it
// stands alone (trimmed) in the first text of an element record.
inline constexpr std::string_view kLegacyFamilyCode = "BR";
inline constexpr std::string_view kCurrentFamilyCode = "BW";

// A tagged value: empty, null, 16-bit integer, 32-bit integer, single, double or text.
struct TaggedNull {
    bool operator==(const TaggedNull&) const = default;
};
using TaggedValue = std::variant<std::monostate, TaggedNull, std::int16_t, std::int32_t, float, double, std::string>;

// The number a tagged value stands for: 0 when empty or null, the leading number of a text.
double numberOf(const TaggedValue& value);

struct IonEntry {
    std::string Name;
    TaggedValue Value;
    bool operator==(const IonEntry&) const = default;
};

struct CategoryEntry {
    std::array<TaggedValue, 3> First;
    std::array<TaggedValue, 3> Second;
    TaggedValue Third;
    std::string Name;
    bool operator==(const CategoryEntry&) const = default;
};

// One element record; the fields are numbered as they stand in the file.
struct ElementRecord {
    std::string ProductName;      // 1: family code part of the product name
    std::string ProductNameAlt;   // 2: the rest of the product name
    TaggedValue Field3, Field4, Field5;
    TaggedValue ElementArea;      // 6: membrane area of one element, ft2
    TaggedValue Field7, Field8;
    std::string MembraneType;     // 9
    TaggedValue Field10, Field11;
    bool operator==(const ElementRecord&) const = default;
};

inline constexpr int kBlockSize = 35;   // (i, j) for i = 1 to 7, j = 1 to 5, j fastest
inline constexpr int kIonCount = 13;
inline constexpr int kCategoryCount = 7;

struct DefaultDataFile {
    std::string Heading;
    std::array<TaggedValue, kBlockSize> BlockA, BlockB, BlockC;
    std::array<IonEntry, kIonCount> Ions;
    std::array<CategoryEntry, kCategoryCount> Categories;
    std::vector<ElementRecord> Elements;   // as many as the record count says, at least one
    bool operator==(const DefaultDataFile&) const = default;
};

// Reads the items from the bytes of a default-data file. Items behind the end of the
// bytes (or cut by it) are empty; a record count below 1 reads as 1. A negative text
// length, or a tagged value of another type code, raises error 5.
DefaultDataFile ParseDefaultData(std::string_view bytes);

// Reads the file, opened for reading only. A missing file reads as empty defaults and is
// not created; a file that exists but cannot be read raises error 53 (or 5 for a file
// too large to be a default-data file).
DefaultDataFile ReadDefaultDataFile(const std::filesystem::path& path);

// The bytes of a default-data file holding these items, with the record count of
// Elements. Texts are UTF-8 here and Windows-1252 in the file: a character outside that
// code page raises error 5; a text or a count beyond 32767 raises error 6.
std::string EncodeDefaultData(const DefaultDataFile& data);

// Saturation index (Langelier) of the default feed from its temperature (C), pH, TDS,
// calcium and bicarbonate (mg/l): pH - pHs with the empirical pHs of the default data.
double DefaultFeedSaturationIndex(double temperature, double pH, double tds, double calcium,
                                  double bicarbonate);

// The legacy default values, set again from the file by every InitProgramData. Indexes
// follow the data: p a pass 1 to 3, s a stage 1 to 6 (0 never set), k an ion 1 to 13
// (0 empty), f a feed 1 to 3. Values never set are 0.
struct LegacyDefaults {
    static constexpr int kPasses = 3;
    static constexpr int kStages = 6;
    template <class T> using PerPass = std::array<T, kPasses + 1>;
    template <class T> using PerStage = std::array<PerPass<T>, kStages + 1>;
    template <class T> using PerIon = std::array<T, kIonCount + 1>;

    std::string DefProjName;
    std::string DefDate;   // mm-dd-yyyy
    int DefNumFeeds = 0;
    double DefTemperature = 0;
    double DefPH = 0;
    double DefTDS = 0;
    double DefCa = 0;
    double DefHCO3 = 0;
    double DefAcidDose = 0;
    int DefDosingChem = 0;
    int DefScalingAcidWater = 0;
    int DefScalingType = 0;
    double DefLSI = 0;
    double DefAdjLSI = 0;

    PerIon<std::string> DefIonNames{};
    PerIon<double> DefIonConc{};
    PerIon<PerPass<double>> DefFeedIonConc{};    // [k][f]
    PerIon<PerPass<double>> DefFeedIonEquiv{};   // [k][f]

    PerPass<double> DefFeedTemp{};
    PerPass<double> DefFeedPH{};
    PerPass<int> DefWaterType{};
    PerPass<double> DefFeedTDS{};
    int DefNumPasses = 0;
    PerPass<int> DefNumStages{};
    PerPass<double> DefPassRecovery{};   // percent
    PerPass<double> DefPermFlow{};
    PerPass<double> DefFeedFlow{};
    PerPass<double> DefFoulingFactor{};
    PerPass<int> DefPumpID{};
    PerPass<double> DefFeedPressure{};
    PerPass<int> DefExitPressID{};
    PerPass<double> DefExitPress{};
    PerPass<double> DefConcRatio{};
    PerPass<double> DefSideStream{};
    PerPass<int> DefStagePressFlag1{};
    PerPass<int> DefStagePressFlag2{};
    int DefRecircOption = 0;
    PerPass<double> DefPassArea{};

    PerStage<int> DefNumPVs{};
    PerStage<int> DefNumElements{};
    PerStage<int> DefMembraneID{};
    PerStage<std::string> DefProdName{};
    PerStage<std::string> DefProdNameAlt{};
    PerStage<std::string> DefMType{};
    PerStage<double> DefStagePress{};
    PerStage<double> DefRecircFlow{};
    PerStage<double> DefRecircRatio{};
    PerStage<int> DefRecircFrom{};

    int IncludeIon = 0;
    int IncludeScaling = 0;

    // The category names of the file at 1 to 7; 0 stays empty.
    std::array<std::string, kCategoryCount + 1> CategoryNames{};
    // Every element record of the file; only the first feeds the defaults.
    std::vector<ElementRecord> ElementRecords;
};

// Reads the default-data file and sets every default value (see the type above).
LegacyDefaults InitProgramData(const std::filesystem::path& file, std::chrono::year_month_day today);

}  // namespace drev::storage
