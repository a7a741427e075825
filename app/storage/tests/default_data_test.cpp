// The legacy default-data file: the writer and the reader agree item by item, the reader's
// edge cases (record count, negative lengths, short and missing files), and the defaults
// that InitProgramData builds from the first element record.
#include <cmath>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "drev/base/error.h"
#include "drev/storage/default_data.h"
#include "drev/test/temp_folder.h"

namespace drev::storage {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;

// A scratch folder of its own per test and process, removed afterwards.
class DefaultDataTest : public ::testing::Test {
protected:
    const drev::test::TempFolder scratch{"drev-default-data", "data"};
    const fs::path folder = scratch.path();

    fs::path write(const std::string& bytes, const char* name = "Drev.bin") {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

ElementRecord record(const std::string& family, const std::string& rest, double area, const std::string& membrane) {
    ElementRecord r;
    r.ProductName = family;
    r.ProductNameAlt = rest;
    r.Field3 = std::int16_t{8};
    r.ElementArea = area;
    r.Field7 = 10500.0;
    r.Field8 = 99.5f;
    r.MembraneType = membrane;
    r.Field11 = TaggedNull{};
    return r;
}

// Every kind of item and every tagged type, texts with characters of Windows-1252 beyond
// ASCII, three element records.
DefaultDataFile sample() {
    DefaultDataFile data;
    data.Heading = "Défaults – test";
    const TaggedValue kinds[] = {std::monostate{}, TaggedNull{}, std::int16_t{-7}, std::int32_t{100000},
                                 99.5f,           400.25,       std::string("text €")};
    for (int i = 0; i < kBlockSize; ++i) {
        data.BlockA[i] = kinds[i % 7];
        data.BlockB[i] = kinds[(i + 3) % 7];
        data.BlockC[i] = std::int16_t(i);
    }
    const char* ions[] = {"Ca", "Mg", "Na", "K", "NH4", "Ba", "Sr", "Cl", "SO4", "NO3", "F", "HCO3", "SiO2"};
    for (int k = 0; k < kIonCount; ++k) data.Ions[k] = {ions[k], double(k)};
    for (int i = 0; i < kCategoryCount; ++i) {
        auto& c = data.Categories[i];
        c.First = {float(i), 2.0f, 3.0f};
        c.Second = {std::int16_t(1), std::monostate{}, 4.5};
        c.Third = std::int16_t(3);
        c.Name = "Category " + std::to_string(i + 1);
    }
    data.Elements = {record("BW", "8-4000", 400, "BW-400"), record("SW", "8-4000HR", 440, "SWHR-400"),
                     record("NF", "4-85", 85, "NF-85")};
    return data;
}

TEST_F(DefaultDataTest, WriterAndReaderAgreeOnEveryItem) {
    const DefaultDataFile data = sample();
    const auto path = write(EncodeDefaultData(data));
    EXPECT_EQ(ReadDefaultDataFile(path), data);
    EXPECT_EQ(ParseDefaultData(EncodeDefaultData(data)), data);
}

TEST_F(DefaultDataTest, ItemsAreLittleEndianAndTextsScrambledWithTheMask) {
    DefaultDataFile data;
    data.Heading = "AB";
    data.BlockA[0] = std::int16_t{0x0102};
    data.BlockA[1] = 1.0;
    data.BlockA[2] = std::string("é");
    data.Elements = {ElementRecord{}};
    const std::string bytes = EncodeDefaultData(data);
    const auto u = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(bytes.at(i))); };
    // heading: length 2, then 'A' and 'B' each combined with the mask
    EXPECT_EQ(u(0), 2u);
    EXPECT_EQ(u(1), 0u);
    EXPECT_EQ(u(2), unsigned('A' ^ kScrambleMask));
    EXPECT_EQ(u(3), unsigned('B' ^ kScrambleMask));
    // 16-bit integer: type 2, low byte first
    EXPECT_EQ(u(4), 2u);
    EXPECT_EQ(u(5), 0u);
    EXPECT_EQ(u(6), 0x02u);
    EXPECT_EQ(u(7), 0x01u);
    // double 1.0: type 5, then 00 00 00 00 00 00 F0 3F
    EXPECT_EQ(u(8), 5u);
    EXPECT_EQ(u(16), 0xF0u);
    EXPECT_EQ(u(17), 0x3Fu);
    // text variant: type 8, length 1, the Windows-1252 byte of é (0xE9), not scrambled
    EXPECT_EQ(u(18), 8u);
    EXPECT_EQ(u(20), 1u);
    EXPECT_EQ(u(22), 0xE9u);
}

// The bytes of a file whose record count is `count` (patched over the writer's count).
std::string withRecordCount(std::int16_t count) {
    DefaultDataFile data = sample();
    data.Elements.clear();
    std::string bytes = EncodeDefaultData(data);   // the count is the last item
    bytes[bytes.size() - 2] = static_cast<char>(count & 0xFF);
    bytes[bytes.size() - 1] = static_cast<char>((count >> 8) & 0xFF);
    return bytes;
}

TEST_F(DefaultDataTest, RecordCountOfZeroOrLessReadsAsOne) {
    for (std::int16_t count : {std::int16_t{0}, std::int16_t{-1}, std::int16_t{-32768}}) {
        const auto data = ParseDefaultData(withRecordCount(count));
        ASSERT_EQ(data.Elements.size(), 1u) << count;
        EXPECT_EQ(data.Elements.front(), ElementRecord{}) << "the record lies behind the end: empty";
        EXPECT_EQ(data.Categories[6].Name, "Category 7") << "items before the count are kept";
    }
}

TEST_F(DefaultDataTest, NegativeTextLengthIsRefused) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"scrambled heading", std::string("\xFF\xFF", 2)},
        {"text variant", std::string("\x00\x00" "\x08\x00" "\xFE\xFF", 6)},
    };
    for (const Case& c : cases) {
        try {
            ParseDefaultData(c.bytes);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.Number, err::InvalidArgument) << c.what;
        }
    }
}

TEST_F(DefaultDataTest, UnknownVariantTypeIsRefused) {
    // heading empty, then a value of type 7 (a date), which the file never holds
    try {
        ParseDefaultData(std::string("\x00\x00\x07\x00\x00\x00\x00\x00\x00\x00\x00\x00", 12));
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::InvalidArgument);
    }
}

TEST_F(DefaultDataTest, MissingFileReadsAsEmptyDefaultsAndIsNotCreated) {
    const fs::path path = folder / "Drev.bin";
    const auto data = ReadDefaultDataFile(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(data.Heading, "");
    EXPECT_EQ(data.Ions[0].Name, "");
    ASSERT_EQ(data.Elements.size(), 1u);
    EXPECT_EQ(data.Elements.front(), ElementRecord{});

    const auto defaults = InitProgramData(path, 2025y / March / 7d);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(defaults.DefProdName[1][1], "");
    EXPECT_EQ(defaults.DefMType[6][3], "");
    EXPECT_EQ(defaults.DefPassArea[1], 0.0);
    EXPECT_EQ(defaults.DefIonNames[13], "");
}

TEST_F(DefaultDataTest, ShortFileLeavesTheItemsBehindItsEndEmpty) {
    const DefaultDataFile full = sample();
    const std::string bytes = EncodeDefaultData(full);
    // Cut inside the ion entries: heading and blocks whole, the rest empty.
    DefaultDataFile head;
    head.Heading = full.Heading;
    head.BlockA = full.BlockA;
    head.BlockB = full.BlockB;
    head.BlockC = full.BlockC;
    // Empty items behind the blocks: an ion is a text and a value (2 + 2 bytes), a category
    // seven values and a text (8 x 2 bytes), then the 2-byte record count.
    const std::size_t upToIons = EncodeDefaultData(head).size() - kIonCount * 4 - kCategoryCount * 16 - 2;
    const auto cut = ParseDefaultData(std::string_view(bytes).substr(0, upToIons + 3));
    EXPECT_EQ(cut.BlockC, full.BlockC);
    EXPECT_EQ(cut.Ions[0].Name, "") << "a text cut by the end is empty";
    EXPECT_EQ(cut.Ions[12], IonEntry{});
    EXPECT_EQ(cut.Categories[0], CategoryEntry{});
    ASSERT_EQ(cut.Elements.size(), 1u);

    // Cut inside the third record: the first two stay, the third reads empty.
    const auto twoRecords = ParseDefaultData(std::string_view(bytes).substr(0, bytes.size() - 5));
    ASSERT_EQ(twoRecords.Elements.size(), 3u);
    EXPECT_EQ(twoRecords.Elements[1], full.Elements[1]);
    EXPECT_EQ(twoRecords.Elements[2].Field11, TaggedValue{});
}

TEST_F(DefaultDataTest, LegacyFamilyCodeAloneIsReplaced) {
    struct Case {
        const char* stored;
        const char* read;
    };
    const Case cases[] = {{"BR", "BW"}, {"  BR ", "BW"}, {"br", "br"}, {"BRX", "BRX"}, {"XBR", "XBR"}, {"SW", "SW"}};
    for (const Case& c : cases) {
        DefaultDataFile data;
        data.Elements = {record(c.stored, "BR", 400, "BR")};
        const auto read = ParseDefaultData(EncodeDefaultData(data));
        EXPECT_EQ(read.Elements[0].ProductName, c.read) << c.stored;
        EXPECT_EQ(read.Elements[0].ProductNameAlt, "BR") << "only the first text is a family code";
        EXPECT_EQ(read.Elements[0].MembraneType, "BR");
    }
}

TEST_F(DefaultDataTest, WriterRefusesTextsTheFileCannotHold) {
    DefaultDataFile data;
    data.Heading = "\xE2\x88\x9A";   // the square-root sign has no Windows-1252 code
    try {
        EncodeDefaultData(data);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::InvalidArgument);
    }
    data.Heading = std::string(40000, 'x');
    try {
        EncodeDefaultData(data);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::Overflow);
    }
}

TEST_F(DefaultDataTest, DefaultsComeFromTheFirstRecordOnly) {
    const auto path = write(EncodeDefaultData(sample()));
    const auto d = InitProgramData(path, 2025y / March / 7d);
    for (int p = 1; p <= LegacyDefaults::kPasses; ++p) {
        for (int s = 1; s <= LegacyDefaults::kStages; ++s) {
            EXPECT_EQ(d.DefProdName[s][p], "BW");
            EXPECT_EQ(d.DefProdNameAlt[s][p], "8-4000");
            EXPECT_EQ(d.DefMType[s][p], "BW-400");
            EXPECT_EQ(d.DefNumPVs[s][p], 1);
            EXPECT_EQ(d.DefNumElements[s][p], 1);
        }
        // Six stages of one vessel of one element, each of the first record's area.
        EXPECT_DOUBLE_EQ(d.DefPassArea[p], 6 * 400.0);
    }
    EXPECT_EQ(d.DefProdName[0][1], "") << "stage position 0 is never set";
    EXPECT_EQ(d.ElementRecords.size(), 3u);
    EXPECT_EQ(d.DefIonNames[0], "");
    EXPECT_EQ(d.DefIonNames[1], "Ca");
    EXPECT_EQ(d.DefIonNames[13], "SiO2");
    EXPECT_EQ(d.CategoryNames[7], "Category 7");
    EXPECT_EQ(d.DefDate, "03-07-2025");
}

TEST_F(DefaultDataTest, AnAreaThatIsNotANumberIsRefused) {
    // A damaged file must not carry NaN into every pass area.
    DefaultDataFile data = sample();
    data.Elements[0].ElementArea = std::nan("");
    const auto path = write(EncodeDefaultData(data));
    try {
        InitProgramData(path, 2025y / March / 7d);
        FAIL() << "a NaN area was accepted";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::Overflow);
    }
}

TEST_F(DefaultDataTest, FixedDefaultsAndTheirDerivedValues) {
    const auto d = InitProgramData(write(EncodeDefaultData(sample())), 2024y / December / 31d);
    EXPECT_EQ(d.DefNumFeeds, 1);
    EXPECT_EQ(d.DefNumPasses, 1);
    EXPECT_EQ(d.DefRecircOption, 1);
    EXPECT_EQ(d.IncludeIon, 1);
    EXPECT_EQ(d.IncludeScaling, 1);
    EXPECT_EQ(d.DefTDS, 2000);
    EXPECT_EQ(d.DefFeedTDS[1], 2000);
    EXPECT_EQ(d.DefFeedTDS[2], 0);
    EXPECT_EQ(d.DefPassRecovery[3], 95);
    EXPECT_EQ(d.DefFoulingFactor[2], 0.9);
    // Feed flow = 100 x permeate flow / recovery (%): 0.2 x 100 / 15 for pass 1, 0 beyond.
    EXPECT_NEAR(d.DefFeedFlow[1], 4.0 / 3.0, 1e-15);
    EXPECT_EQ(d.DefFeedFlow[2], 0.0);
    EXPECT_EQ(d.DefFeedFlow[3], 0.0);
    // Langelier index of the default feed (25 C, pH 7.6, TDS 2000, Ca and HCO3 0.001 mg/l):
    // X = 2.26828, C = 2.25033, pHs = 17.63772, index -10.03772 (five decimals).
    EXPECT_NEAR(d.DefLSI, -10.03772, 5e-6);
    EXPECT_EQ(d.DefAdjLSI, d.DefLSI);
    EXPECT_EQ(d.DefDate, "12-31-2024");
}

struct SaturationCase {
    double temperature, pH, tds, calcium, bicarbonate;
    double index;   // pH - pHs computed by hand from the empirical pHs
};

TEST(DefaultFeedSaturationIndex, EachTemperatureAndSalinityRange) {
    const SaturationCase cases[] = {
        {25, 7.6, 2000, 0.001, 0.001, -10.037724},   // TF <= 95, TDS >= 1720
        {40, 7.5, 500, 100, 200, 0.515835},           // 95 < TF <= 155, 55 <= TDS < 1720
        {15, 8.0, 30, 40, 100, -0.081909},            // 10 < TDS < 55
        {80, 7.0, 5, 10, 50, -0.874362},              // TF > 155, TDS <= 10
        {35, 7.2, 1720, 80, 150, -0.143813},          // TDS = 1720 takes the high range
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DefaultFeedSaturationIndex(c.temperature, c.pH, c.tds, c.calcium, c.bicarbonate), c.index, 1e-6)
            << c.temperature << " C, TDS " << c.tds;   // 1e-6: the hand values' last digit
}

TEST(DefaultFeedSaturationIndex, ZeroCalciumIsAnErrorNotANumber) {
    try {
        DefaultFeedSaturationIndex(25, 7.6, 2000, 0, 0.001);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number, err::InvalidArgument);
    }
}

}  // namespace
}  // namespace drev::storage
