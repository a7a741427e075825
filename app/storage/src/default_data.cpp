/*
 * Reads and writes the binary default-data file and turns it into the start values of a
 * calculation. ItemReader and ItemWriter handle single items, which are 16-bit numbers, scrambled
 * texts and values with a type code; ParseDefaultData and EncodeDefaultData string them together
 * in one fixed order and have to be changed together. A file that is missing or ends early is no
 * error and yields empty items, whereas an unknown type code or a negative length raises one.
 * InitProgramData combines what was read with fixed defaults.
 */
#include "drev/storage/default_data.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <type_traits>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/number_text.h"
#include "drev/base/text.h"

namespace drev::storage {
namespace {

constexpr const char* kSource = "InitProgramData";
// A default-data file is a few kilobytes; anything near this size is not one.
constexpr std::uintmax_t kLargestFile = 16u * 1024u * 1024u;

// Variant type codes of the binary-file form.
enum : std::int16_t { kEmpty = 0, kNull = 1, kInteger = 2, kLong = 3, kSingle = 4, kDouble = 5, kString = 8 };

// Windows-1252 code points of the bytes 0x80 to 0x9F (0 where the code page has none);
// every other byte is the Unicode code point of the same number.
constexpr std::array<char32_t, 32> kCp1252High{
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// Three bytes are enough, because appendAnsi is the only caller and the largest code point in its
// table is 0x2122. As an example, 0x20AC is split into 4, 6 and 6 bits and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One Windows-1252 byte as UTF-8; an unassigned byte keeps its own number.
void appendAnsi(std::string& out, std::uint8_t byte) {
    char32_t c = byte;
    // Byte 0x80 becomes 0x20AC through the table, while byte 0xE9 lies outside the range and keeps
    // its number. The range test comes first because it also guards the table index.
    if (byte >= 0x80 && byte <= 0x9F && kCp1252High[byte - 0x80] != 0) c = kCp1252High[byte - 0x80];
    appendUtf8(out, c);
}

// UTF-8 text as Windows-1252 bytes; a character the code page lacks raises error 5.
std::string toAnsi(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        auto lead = static_cast<std::uint8_t>(utf8[i]);
        char32_t c;
        std::size_t length;
        if (lead < 0x80) { c = lead; length = 1; }
        else if ((lead & 0xE0) == 0xC0) { c = lead & 0x1F; length = 2; }
        else if ((lead & 0xF0) == 0xE0) { c = lead & 0x0F; length = 3; }
        else { c = lead & 0x07; length = 4; }
        // A character cut off at the end of the text raises here, before the loop below would read
        // beyond it.
        if (i + length > utf8.size()) raise(err::InvalidArgument, "The text is not valid UTF-8.", kSource);
        // Each following byte adds its lower 6 bits. For E2 82 AC, c goes from 2 to 0x82 and then
        // to 0x20AC.
        for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<std::uint8_t>(utf8[i + k]) & 0x3F);
        i += length;
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out += static_cast<char>(c);
            continue;
        }
        bool found = false;
        // A linear search of 32 entries is the reverse of the table in appendAnsi. Its zero
        // entries cannot match, since c is at least 0x80 by now.
        for (std::size_t k = 0; k < kCp1252High.size() && !found; ++k) {
            if (kCp1252High[k] == c) {
                out += static_cast<char>(0x80 + k);
                found = true;
            }
        }
        if (!found) raise(err::InvalidArgument, "A character of the text has no code in Windows-1252.", kSource);
    }
    return out;
}

// Little-endian reading of the file's items. Reading past the end gives empty items.
class ItemReader {
public:
    // The reader keeps a view and no copy, so the bytes must outlive it. The texts it returns are
    // strings of their own.
    explicit ItemReader(std::string_view bytes) : bytes_(bytes) {}

    // The next 16-bit signed number, or nothing at the end of the bytes.
    bool readInt16(std::int16_t& value) { return readRaw(value); }

    std::string readScrambledText() {
        std::int16_t length = 0;
        if (!readInt16(length) || length == 0) return {};
        // Tested before the conversion to an unsigned size, in which a negative length would
        // become a huge one.
        if (length < 0) raise(err::InvalidArgument, "A text of negative length in the default-data file.", kSource);
        std::string_view raw;
        if (!take(static_cast<std::size_t>(length), raw)) return {};
        std::string text;
        // The mask is removed before the code page is applied, because it was laid over the
        // Windows-1252 bytes. Applying the same mask twice restores the byte, so reader and writer
        // share one constant.
        for (char c : raw) appendAnsi(text, static_cast<std::uint8_t>(c) ^ kScrambleMask);
        return text;
    }

    // Reads a type code and then as many bytes as that type has: none for empty and null, 2, 4, 4
    // or 8 for the numbers, a length and its bytes for a text.
    TaggedValue readTaggedValue() {
        std::int16_t code = kEmpty;
        if (!readInt16(code)) return {};
        switch (code) {
        case kEmpty: return {};
        case kNull: return TaggedNull{};
        case kInteger: return numberOrEmpty<std::int16_t>();
        case kLong: return numberOrEmpty<std::int32_t>();
        case kSingle: return numberOrEmpty<float>();
        case kDouble: return numberOrEmpty<double>();
        case kString: {
            // A text in a tagged value is stored plainly, without the mask that readScrambledText
            // removes.
            std::int16_t length = 0;
            if (!readInt16(length)) return {};
            if (length < 0) raise(err::InvalidArgument, "A text of negative length in the default-data file.", kSource);
            std::string_view raw;
            if (!take(static_cast<std::size_t>(length), raw)) return {};
            std::string text;
            for (char c : raw) appendAnsi(text, static_cast<std::uint8_t>(c));
            return text;
        }
        // An unknown code cannot be skipped: the size of its data is not known, so every later
        // item would be read from the wrong place.
        default:
            raise(err::InvalidArgument,
                  "The default-data file holds a value of the unknown type " + std::to_string(code) + ".",
                  kSource);
        }
    }

private:
    // A number cut off by the end of the bytes counts as empty. With code 5 and only 4 bytes left,
    // the value is empty and so is everything read after it.
    template <class T> TaggedValue numberOrEmpty() {
        T value{};
        if (!readRaw(value)) return {};
        return value;
    }

    template <class T> bool readRaw(T& value) {
        static_assert(std::endian::native == std::endian::little, "the file is little-endian");
        std::string_view raw;
        if (!take(sizeof(T), raw)) return false;
        // Copied byte by byte because an item may begin at an address that is not aligned for its
        // type.
        std::memcpy(&value, raw.data(), sizeof(T));
        return true;
    }

    // The next n bytes; false (and the reader at the end) when fewer remain.
    bool take(std::size_t n, std::string_view& out) {
        // pos_ never exceeds the size, so the subtraction cannot wrap around, while pos_ + n could
        // for a very large n.
        if (bytes_.size() - pos_ < n) {
            // Going to the end makes all later reads that need bytes fail too; otherwise a shorter
            // item could be taken from the leftover bytes of this one.
            pos_ = bytes_.size();
            return false;
        }
        out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Collects the items in memory in the form ItemReader expects. Texts arrive as UTF-8 and are
// stored in Windows-1252.
class ItemWriter {
public:
    void writeInt16(std::int16_t value) { writeRaw(value); }

    void writeScrambledText(std::string_view utf8) {
        // Converted first because the length counts stored bytes: a character that takes two bytes
        // in UTF-8 but one in Windows-1252 counts as 1.
        std::string ansi = toAnsi(utf8);
        writeInt16(lengthOf(ansi));
        for (char c : ansi) bytes_ += static_cast<char>(static_cast<std::uint8_t>(c) ^ kScrambleMask);
    }

    // The type held by the variant decides the code, so a number is written back in the width it
    // was read in. A new alternative of TaggedValue needs an operator here, a code and a case in
    // readTaggedValue.
    void writeTaggedValue(const TaggedValue& value) {
        struct Visitor {
            ItemWriter& w;
            void operator()(std::monostate) const { w.writeInt16(kEmpty); }
            void operator()(TaggedNull) const { w.writeInt16(kNull); }
            void operator()(std::int16_t v) const { w.writeInt16(kInteger); w.writeRaw(v); }
            void operator()(std::int32_t v) const { w.writeInt16(kLong); w.writeRaw(v); }
            void operator()(float v) const { w.writeInt16(kSingle); w.writeRaw(v); }
            void operator()(double v) const { w.writeInt16(kDouble); w.writeRaw(v); }
            void operator()(const std::string& v) const {
                std::string ansi = toAnsi(v);
                w.writeInt16(kString);
                w.writeInt16(lengthOf(ansi));
                w.bytes_ += ansi;
            }
        };
        std::visit(Visitor{*this}, value);
    }

    // Moves the bytes out, so it is the last call on a writer.
    std::string take() { return std::move(bytes_); }

private:
    static std::int16_t lengthOf(const std::string& text) {
        // The length field is a signed 16-bit number. A text of 32768 bytes would be read back as
        // a negative length, so it is refused here.
        if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
            raise(err::Overflow, "A text of the default-data file is longer than 32767 characters.", kSource);
        return static_cast<std::int16_t>(text.size());
    }

    template <class T> void writeRaw(T value) {
        char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes_.append(raw, sizeof(T));
    }

    std::string bytes_;
};

// The record's first text: the legacy family code alone becomes the current one.
std::string currentFamilyCode(std::string name) {
    // Blanks count only for the comparison; any other name is returned with its blanks. The
    // replacement happens on reading, so encoding data that was read writes the current code.
    if (trim(name) == kLegacyFamilyCode) return std::string(kCurrentFamilyCode);
    return name;
}

std::string formatDate(std::chrono::year_month_day date) {
    // Month, day and year, so 5 February 2024 gives "02-05-2024": 10 characters and the
    // terminating zero.
    char text[16];
    std::snprintf(text, sizeof text, "%02u-%02u-%04d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()));
    return text;
}

}  // namespace

double numberOf(const TaggedValue& value) {
    return std::visit(
        [](const auto& v) -> double {
            using T = std::decay_t<decltype(v)>;
            // Empty and null both count as 0, which is how a missing or shortened file ends up
            // with an element area of 0. A text is handed to ReadLeadingNumber.
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, TaggedNull>) return 0;
            else if constexpr (std::is_same_v<T, std::string>) return ReadLeadingNumber(v);
            else return static_cast<double>(v);
        },
        value);
}

DefaultDataFile ParseDefaultData(std::string_view bytes) {
    // The blocks, ions and categories have fixed numbers of entries given by their arrays; only
    // the element records have a count in the file. The order of the reads is the file format.
    ItemReader in(bytes);
    DefaultDataFile data;
    data.Heading = in.readScrambledText();
    for (auto* block : {&data.BlockA, &data.BlockB, &data.BlockC})
        for (TaggedValue& value : *block) value = in.readTaggedValue();
    for (IonEntry& ion : data.Ions) {
        ion.Name = in.readScrambledText();
        ion.Value = in.readTaggedValue();
    }
    for (CategoryEntry& category : data.Categories) {
        for (TaggedValue& value : category.First) value = in.readTaggedValue();
        for (TaggedValue& value : category.Second) value = in.readTaggedValue();
        category.Third = in.readTaggedValue();
        category.Name = in.readScrambledText();
    }
    std::int16_t count = 0;
    in.readInt16(count);
    // There is always at least one record, blank if need be, also when the count is 0, negative or
    // missing. InitProgramData relies on this when it takes the first record.
    if (count < 1) count = 1;
    data.Elements.resize(static_cast<std::size_t>(count));
    for (ElementRecord& record : data.Elements) {
        record.ProductName = currentFamilyCode(in.readScrambledText());
        record.ProductNameAlt = in.readScrambledText();
        record.Field3 = in.readTaggedValue();
        record.Field4 = in.readTaggedValue();
        record.Field5 = in.readTaggedValue();
        record.ElementArea = in.readTaggedValue();
        record.Field7 = in.readTaggedValue();
        record.Field8 = in.readTaggedValue();
        record.MembraneType = in.readScrambledText();
        record.Field10 = in.readTaggedValue();
        record.Field11 = in.readTaggedValue();
    }
    return data;
}

DefaultDataFile ReadDefaultDataFile(const std::filesystem::path& path) {
    std::error_code ec;
    // A missing file is read as no bytes at all, which gives empty fields and one blank element
    // record. The error code keeps the test from throwing.
    if (!std::filesystem::exists(path, ec)) return ParseDefaultData({});
    auto size = std::filesystem::file_size(path, ec);
    if (ec) raise(err::FileNotFound, "The default-data file " + path.string() + " cannot be read.", kSource);
    // The size is tested before the content is loaded into memory.
    if (size > kLargestFile)
        raise(err::InvalidArgument, "The file " + path.string() + " is too large to be a default-data file.", kSource);
    std::ifstream file(path, std::ios::binary);
    if (!file) raise(err::FileNotFound, "The default-data file " + path.string() + " cannot be opened.", kSource);
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) raise(err::FileNotFound, "The default-data file " + path.string() + " cannot be read.", kSource);
    // The temporary string lives until the call has returned, which is long enough for the
    // reader's view of it.
    return ParseDefaultData(content.str());
}

std::string EncodeDefaultData(const DefaultDataFile& data) {
    // Mirrors ParseDefaultData item by item. An empty list of elements is written as count 0 and
    // comes back as one blank record.
    ItemWriter out;
    out.writeScrambledText(data.Heading);
    for (const auto* block : {&data.BlockA, &data.BlockB, &data.BlockC})
        for (const TaggedValue& value : *block) out.writeTaggedValue(value);
    for (const IonEntry& ion : data.Ions) {
        out.writeScrambledText(ion.Name);
        out.writeTaggedValue(ion.Value);
    }
    for (const CategoryEntry& category : data.Categories) {
        for (const TaggedValue& value : category.First) out.writeTaggedValue(value);
        for (const TaggedValue& value : category.Second) out.writeTaggedValue(value);
        out.writeTaggedValue(category.Third);
        out.writeScrambledText(category.Name);
    }
    if (data.Elements.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
        raise(err::Overflow, "The default-data file holds more than 32767 element records.", kSource);
    out.writeInt16(static_cast<std::int16_t>(data.Elements.size()));
    for (const ElementRecord& record : data.Elements) {
        out.writeScrambledText(record.ProductName);
        out.writeScrambledText(record.ProductNameAlt);
        for (const TaggedValue* value : {&record.Field3, &record.Field4, &record.Field5, &record.ElementArea,
                                         &record.Field7, &record.Field8})
            out.writeTaggedValue(*value);
        out.writeScrambledText(record.MembraneType);
        out.writeTaggedValue(record.Field10);
        out.writeTaggedValue(record.Field11);
    }
    return out.take();
}

double DefaultFeedSaturationIndex(double temperature, double pH, double tds, double calcium, double bicarbonate) {
    // Temperature term of the empirical pHs, in three ranges of the Fahrenheit temperature.
    struct Range {
        double A, k1, c, k2;
    };
    // 25 degrees Celsius becomes 77 degrees Fahrenheit and so falls in the first range.
    const double tf = unit_factor::FahrenheitPerCelsius * temperature + unit_factor::FahrenheitAtZeroCelsius;
    const Range r = tf <= 95    ? Range{2.75, 0.17, 40, 1.0 / 4000}
                    : tf <= 155 ? Range{2.07, 0.153, 95, 4.55 / 20000}
                                : Range{1.556, 0.16, 155, 1.0 / 4000};
    // At tf equal to r.c the bracket is 0 and x is r.A. For 77 degrees the bracket is 0.17 * 37 -
    // 4329 / 4000 = 5.208, so x is 2.75 - 0.0925 * 5.208, about 2.268.
    const double x = r.A - 0.0925 * (r.k1 * (tf - r.c) - r.k2 * (tf * tf - r.c * r.c));
    double c;
    // Up to a TDS of 10 a constant is used and no logarithm is taken, so a TDS of 0 is accepted.
    // For 2000 the last branch gives 2.268 - 0.183 + 0.05 * 3.301, about 2.250.
    if (tds <= 10) {
        c = x - 0.22;
    } else {
        const double l = chk::log10(tds, "TDS of the default feed");
        if (tds < 55) c = x - 0.272 + 0.05 * l;
        else if (tds < 1720) c = x - 0.374 + 0.108 * l;
        else c = x - 0.183 + 0.05 * l;
    }
    // Both concentrations are turned from milligrams into moles before the logarithm and have to
    // be above zero. Less calcium or bicarbonate raises pHs and so lowers the result.
    const double pHs = c - chk::log10(calcium / (molar_mass::rounded::Calcium * unit_factor::MilligramsPerGram), "calcium of the default feed") -
                       chk::log10(bicarbonate / (molar_mass::rounded::Bicarbonate * unit_factor::MilligramsPerGram),
                                  "bicarbonate of the default feed");
    return pH - pHs;
}

LegacyDefaults InitProgramData(const std::filesystem::path& file, std::chrono::year_month_day today) {
    const DefaultDataFile data = ReadDefaultDataFile(file);
    LegacyDefaults d;
    // The arrays of the defaults count from 1, those of the file data from 0; hence the shift by
    // one here and for the categories.
    for (int k = 1; k <= kIonCount; ++k) d.DefIonNames[k] = data.Ions[k - 1].Name;
    for (int i = 1; i <= kCategoryCount; ++i) d.CategoryNames[i] = data.Categories[i - 1].Name;
    d.ElementRecords = data.Elements;
    const ElementRecord& first = data.Elements.front();
    // A damaged file may hold a NaN or an infinite area; it must not reach the pass areas.
    const double elementArea = chk::finite(numberOf(first.ElementArea), "element area of the default-data file");

    d.DefProjName.clear();
    d.DefDate = formatDate(today);
    d.DefNumFeeds = 1;
    d.DefTemperature = 25;
    d.DefPH = 7.6;
    // d.DefIonConc, DefFeedIonConc and DefFeedIonEquiv stay 0.
    d.DefNumPasses = 1;
    d.DefRecircOption = 1;
    // Entry 0 of these tables is a filler, so that the pass number is the index. The loop below
    // needs one entry for each pass.
    const std::array<double, 4> passRecovery{0, 15, 90, 95};
    const std::array<double, 4> permFlow{0, 0.2, 0, 0};
    const std::array<double, 4> feedTDS{0, 2000, 0, 0};
    const std::array<double, 4> foulingFactor{0, 0.85, 0.9, 0.98};
    for (int p = 1; p <= LegacyDefaults::kPasses; ++p) {
        d.DefFeedTemp[p] = 25;
        d.DefFeedPH[p] = 7.6;
        d.DefWaterType[p] = 1;
        d.DefFeedTDS[p] = feedTDS[p];
        d.DefNumStages[p] = 1;
        d.DefPassRecovery[p] = passRecovery[p];
        d.DefPermFlow[p] = permFlow[p];
        // Recovery is in percent here, hence the factor 100: 100 * 0.2 / 15 gives 1.333 for pass
        // 1. Passes 2 and 3 have no permeate flow and get 0; their recovery must still not be 0,
        // as it is the divisor.
        d.DefFeedFlow[p] = chk::div(100 * d.DefPermFlow[p], d.DefPassRecovery[p], "default feed flow");
        d.DefFoulingFactor[p] = foulingFactor[p];
        d.DefPassArea[p] = 0;
        for (int s = 1; s <= LegacyDefaults::kStages; ++s) {
            d.DefNumPVs[s][p] = 1;
            d.DefNumElements[s][p] = 1;
            d.DefMembraneID[s][p] = 1;
            d.DefProdName[s][p] = first.ProductName;
            d.DefProdNameAlt[s][p] = first.ProductNameAlt;
            d.DefMType[s][p] = first.MembraneType;
            // Each stage adds 1 element * 1 vessel * the element area, so a pass ends with kStages
            // times that area. The sum is set to 0 before the stage loop.
            d.DefPassArea[p] += d.DefNumElements[s][p] * d.DefNumPVs[s][p] * elementArea;
        }
    }

    d.DefHCO3 = 0.001;
    d.DefCa = 0.001;
    d.DefTDS = 2000;
    // Takes its arguments from the fields set above, so it has to come after temperature, pH, TDS,
    // calcium and bicarbonate.
    d.DefLSI = DefaultFeedSaturationIndex(d.DefTemperature, d.DefPH, d.DefTDS, d.DefCa, d.DefHCO3);
    d.DefAdjLSI = d.DefLSI;

    d.DefScalingAcidWater = 0;
    d.DefDosingChem = 0;
    d.DefScalingType = 0;
    d.IncludeIon = 1;
    d.IncludeScaling = 1;
    return d;
}

}  // namespace drev::storage
