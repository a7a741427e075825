// Project databases of the previous version: a Jet 4 file written by the test generator is
// read back value by value; rows are selected and ordered as the legacy queries did; the
// project list and the database test of the main program's legacy code; the settings
// holders' connection texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/legacy_database.h"
#include "drev/storage/legacy_projects.h"
#include "drev/test/errors.h"
#include "drev/test/jet4_writer.h"

using namespace drev;
using namespace drev::storage;
using drev::test::JetTable;
using drev::test::JetType;
using drev::test::expectError;
using drev::test::JetValue;

namespace {

namespace fs = std::filesystem;

JetValue whole(std::int64_t v) { return JetValue(v); }
JetValue real(double v) { return JetValue(v); }
JetValue text(const char* v) { return JetValue(std::string(v)); }
const JetValue null{};

class LegacyDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("drev_legacy_db_" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    fs::path write(const char* name, const std::vector<JetTable>& tables) {
        fs::path file = folder / name;
        drev::test::Jet4Writer::write(file, tables);
        return file;
    }
    fs::path folder;
};

// Every column kind of the legacy tables, a row of values and a row of Nulls.
JetTable kinds() {
    return JetTable{"tblKinds",
                    {{"Id", JetType::Long},
                     {"Flag", JetType::Boolean},
                     {"Small", JetType::Integer},
                     {"Tiny", JetType::Byte},
                     {"Fraction", JetType::Single},
                     {"Ratio", JetType::Double},
                     {"Stamp", JetType::DateTime},
                     {"Name", JetType::Text},
                     {"Notes", JetType::Memo}},
                    {{whole(7), JetValue(true), whole(-12), whole(200), real(0.3), real(0.1 + 0.2),
                      real(oleDateFromYmdHms(2004, 2, 29, 13, 45, 10)), text("Brunnen Süd"), text("zwei\r\nZeilen")},
                     {whole(8), JetValue(false), null, null, null, null, null, null, null}}};
}

TEST_F(LegacyDatabaseTest, JetFileReadsBackEveryValueExactly) {
    auto database = OpenLegacyDatabase(write("kinds.mdb", {kinds()}), "123456x");
    const LegacyTable& table = database->Table("TBLKINDS");   // any letter case
    EXPECT_EQ(table.Name, "tblKinds");
    ASSERT_EQ(table.Rows.size(), 2u);
    const auto& row = table.Rows[0];
    EXPECT_EQ(std::get<std::int64_t>(table.Value(row, "id")), 7);
    EXPECT_EQ(std::get<bool>(table.Value(row, "Flag")), true);
    EXPECT_EQ(std::get<std::int64_t>(table.Value(row, "Small")), -12);
    EXPECT_EQ(std::get<std::int64_t>(table.Value(row, "Tiny")), 200);
    // Stored bytes, not the reader's rounded text: the same binary values.
    EXPECT_EQ(std::get<double>(table.Value(row, "Fraction")), static_cast<double>(0.3f));
    EXPECT_EQ(std::get<double>(table.Value(row, "Ratio")), 0.1 + 0.2);
    EXPECT_EQ(oleDateToIso(std::get<DateValue>(table.Value(row, "Stamp")).Value), "2004-02-29T13:45:10");
    EXPECT_EQ(std::get<std::string>(table.Value(row, "Name")), "Brunnen Süd");
    EXPECT_EQ(std::get<std::string>(table.Value(row, "Notes")), "zwei\r\nZeilen");
    EXPECT_TRUE(IsNull(table.Value(row, "NoSuchColumn")));

    const auto& nulls = table.Rows[1];
    EXPECT_EQ(std::get<bool>(table.Value(nulls, "Flag")), false);   // Yes/No is never Null
    for (const char* column : {"Small", "Tiny", "Fraction", "Ratio", "Stamp", "Name", "Notes"})
        EXPECT_TRUE(IsNull(table.Value(nulls, column))) << column;
    // Read once: the same rows again.
    EXPECT_EQ(&database->Table("tblkinds"), &table);
}

// A damaged page can hold a real that is no number; it reads as Null, so that no NaN
// reaches the ordering of rows or a converted project.
TEST_F(LegacyDatabaseTest, RealsThatAreNoNumberReadAsNull) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    JetTable table{"tblReals",
                   {{"Id", JetType::Long}, {"Fraction", JetType::Single}, {"Ratio", JetType::Double}, {"Stamp", JetType::DateTime}},
                   {{whole(1), real(nan), real(inf), real(-inf)}}};
    auto database = OpenLegacyDatabase(write("reals.mdb", {table}), "123456x");
    const auto& rows = database->Table("tblReals").Rows;
    ASSERT_EQ(rows.size(), 1u);
    for (const char* column : {"Fraction", "Ratio", "Stamp"})
        EXPECT_TRUE(IsNull(database->Table("tblReals").Value(rows[0], column))) << column;
}

TEST_F(LegacyDatabaseTest, RowsOnManyPagesComeInStoredOrder) {
    JetTable big{"tblDREVCaseFeedConc", {{"DREV_ID", JetType::Long}, {"Remark", JetType::Text}}, {}};
    for (int k = 0; k < 600; ++k) big.rows.push_back({whole(k), text("a remark long enough to fill pages quickly")});
    auto database = OpenLegacyDatabase(write("big.mdb", {kinds(), big}), "");
    const LegacyTable& table = database->Table("tblDREVCaseFeedConc");
    ASSERT_EQ(table.Rows.size(), 600u);
    for (int k = 0; k < 600; ++k) ASSERT_EQ(std::get<std::int64_t>(table.Rows[static_cast<std::size_t>(k)][0]), k);
    EXPECT_EQ(database->Table("tblKinds").Rows.size(), 2u);
}

TEST_F(LegacyDatabaseTest, MissingTableFileOrFormatRaiseTheProvidersNumbers) {
    auto database = OpenLegacyDatabase(write("kinds.mdb", {kinds()}), "");
    expectError(err::LegacyTableMissing, [&] { database->Table("tblDREVProject"); }, "tblDREVProject");
    expectError(err::LegacyCannotOpen, [&] { OpenLegacyDatabase(folder / "absent.mdb", ""); }, "absent.mdb");
    const fs::path notes = folder / "notes.mdb";
    std::ofstream(notes) << "Standard text, not a database";
    expectError(err::LegacyCannotOpen, [&] { OpenLegacyDatabase(notes, ""); }, "notes.mdb");
    expectError(err::LegacyCannotOpen, [&] { OpenLegacyDatabase(folder, ""); });
}

// A converted test database with one byte changed (offset 16439): a page map points
// nowhere and the reading library crashes on it. Only the reader's process ends; the
// caller gets the provider's number and a message that the database is damaged.
TEST_F(LegacyDatabaseTest, ACrashOfTheReaderIsADamagedDatabase) {
    const fs::path damaged = fs::path(DREV_SOURCE_DIR) / "app/storage/tests/fixtures/mdb_map_crash.mdb";
    expectError(err::LegacyCannotOpen, [&] { OpenLegacyDatabase(damaged, "")->Table("tblDREVProject"); },
                "mdb_map_crash.mdb' is damaged: reading it ");
    // The program that asked goes on: a sound database reads after it.
    auto database = OpenLegacyDatabase(write("kinds.mdb", {kinds()}), "");
    EXPECT_EQ(database->Table("tblKinds").Rows.size(), 2u);
    EXPECT_EQ(database->Path(), (folder / "kinds.mdb").string());
}

// A copy of a converted test database of four projects with one byte of the page of the
// project rows changed (offset 23601, 0x00 to 0x7F): the row of "Seawater, open intake"
// can no longer be taken apart. The reading library passes over such a row without a
// word; the table counts it, and the sound rows are read as before.
TEST_F(LegacyDatabaseTest, ARowThatCannotBeReadIsCountedNotDropped) {
    const fs::path sound = fs::path(DREV_SOURCE_DIR) / "app/storage/tests/fixtures/date_overflow.mdb";
    const fs::path damaged = folder / "damaged.mdb";
    fs::copy_file(sound, damaged);
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(23601);
        ASSERT_EQ(file.get(), 0x00);
        file.seekp(23601);
        file.put(static_cast<char>(0x7F));
    }
    const char* const tables[] = {"tblDREVProject",      "tblDREVCases",     "tblDREVCaseFeed",
                                  "tblDREVCaseFeedConc", "tblDREVSysPasses", "tblDREVSysStages"};
    auto intact = OpenLegacyDatabase(sound, "");
    auto broken = OpenLegacyDatabase(damaged, "");
    for (const char* name : tables) {
        EXPECT_EQ(intact->Table(name).UnreadableRows, 0u) << name;
        if (std::string_view(name) != "tblDREVProject") {
            EXPECT_EQ(broken->Table(name).UnreadableRows, 0u) << name;
            EXPECT_EQ(broken->Table(name).Rows.size(), intact->Table(name).Rows.size()) << name;
        }
    }
    const LegacyTable& projects = broken->Table("tblDREVProject");
    EXPECT_EQ(projects.UnreadableRows, 1u);
    ASSERT_EQ(intact->Table("tblDREVProject").Rows.size(), 4u);
    std::vector<std::string> names;
    for (const auto& row : projects.Rows) names.push_back(std::get<std::string>(projects.Value(row, "Project_name")));
    EXPECT_EQ(names, (std::vector<std::string>{"Brackish well water", "Nanofiltration softening",
                                               "Two-pass brackish water with permeate blending"}));

    // Tables of many pages written whole: nothing counted.
    JetTable big{"tblMany", {{"Id", JetType::Long}, {"Remark", JetType::Text}}, {}};
    for (int k = 0; k < 600; ++k) big.rows.push_back({whole(k), text("a remark long enough to fill pages quickly")});
    auto written = OpenLegacyDatabase(write("many.mdb", {kinds(), big}), "");
    EXPECT_EQ(written->Table("tblMany").UnreadableRows, 0u);
    EXPECT_EQ(written->Table("tblKinds").UnreadableRows, 0u);
}

// The bytes of a database of the tables, the first table's rows on one data page, the
// second's on several; with the byte offset of a page, and of the usage map of a table
// (its number among the tables): pages are numbered 0 database, 1 global map, 2 catalogue
// definition, 3 usage maps, then per table its definition page and its data pages.
struct JetBytes {
    std::vector<std::uint8_t> bytes;
    static std::size_t page(std::uint32_t number) { return number * drev::test::Jet4Writer::kPageSize; }
    // The map row of a table on page 3 (the catalogue's is row 0): its kind byte, then its
    // first page (32 bits), then a bit per page.
    std::size_t usageMap(int table) const {
        const std::size_t at = page(3) + 0x0c + 2 + 2 * static_cast<std::size_t>(table + 1);
        return page(3) + (bytes[at] | (bytes[at + 1] << 8));
    }
    fs::path write(const fs::path& file) const {
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file;
    }
};

// Pages that the usage map names but that cannot be read (beyond the end of the file) or
// are no data page of the table are lost, and the rows of the table's other pages are
// read: the reading library's own walk would end at the first, or pass the second without
// a word. The rows the lost pages held are the rows the table's definition counts beyond
// those read; a definition that counts fewer rows than were read is damaged itself, and
// then the lost pages are counted as pages.
TEST_F(LegacyDatabaseTest, PagesThatCannotBeReadAreCountedAndTheOthersRead) {
    JetTable big{"tblMany", {{"Id", JetType::Long}, {"Remark", JetType::Text}}, {}};
    for (int k = 0; k < 600; ++k) big.rows.push_back({whole(k), text("a remark long enough to fill pages quickly")});
    JetBytes file{drev::test::Jet4Writer::build({kinds(), big})};
    // tblKinds: definition page 4, data page 5; tblMany: definition page 6, data from 7.
    ASSERT_EQ(file.bytes[JetBytes::page(8)], 0x01);
    file.bytes[JetBytes::page(8)] = 0x02;   // the second data page of tblMany: no data page
    file.bytes[file.usageMap(0) + 3] = 0x01;   // tblKinds' pages from 65536 on: beyond the end
    auto database = OpenLegacyDatabase(file.write(folder / "pages.mdb"), "");

    const LegacyTable& many = database->Table("tblMany");
    EXPECT_EQ(many.UnreadablePages, 0u);
    EXPECT_FALSE(many.Damaged);
    // The first page's rows, then those after the damaged page: one gap, in stored order.
    ASSERT_GT(many.Rows.size(), 100u);
    ASSERT_LT(many.Rows.size(), 600u);
    EXPECT_EQ(many.UnreadableRows, 600u - many.Rows.size());
    std::int64_t gaps = 0, previous = -1;
    for (const auto& row : many.Rows) {
        const std::int64_t id = std::get<std::int64_t>(row[0]);
        ASSERT_GT(id, previous);
        if (id != previous + 1) {
            ++gaps;
            // The place of the lost page: after the rows read before it.
            EXPECT_EQ(many.LostPlaces, (std::vector<std::size_t>{static_cast<std::size_t>(previous + 1)}));
        }
        previous = id;
    }
    EXPECT_EQ(gaps, 1);
    EXPECT_EQ(previous, 599);

    const LegacyTable& kinds = database->Table("tblKinds");
    EXPECT_EQ(kinds.UnreadablePages, 0u);
    EXPECT_EQ(kinds.UnreadableRows, 2u);
    EXPECT_EQ(kinds.LostPlaces, (std::vector<std::size_t>{0}));
    EXPECT_TRUE(kinds.Rows.empty());

    // tblMany's definition counting a row: fewer than were read, so it counts nothing.
    const std::size_t rowsCounted = JetBytes::page(6) + drev::test::Jet4Writer::kDefinitionRowsOffset;
    file.bytes[rowsCounted] = 1;
    file.bytes[rowsCounted + 1] = 0;
    auto uncounted = OpenLegacyDatabase(file.write(folder / "uncounted.mdb"), "");
    EXPECT_EQ(uncounted->Table("tblMany").UnreadablePages, 1u);
    EXPECT_EQ(uncounted->Table("tblMany").UnreadableRows, 0u);
    EXPECT_EQ(uncounted->Table("tblMany").Rows.size(), many.Rows.size());
}

// A memo whose flags no memo has: the library leaves the value out with a line of its own.
// The row is read, the value is Null, and the row is marked damaged.
TEST_F(LegacyDatabaseTest, DamageTheLibraryNoticesMarksTheTable) {
    JetBytes file{drev::test::Jet4Writer::build({kinds()})};
    // The memo "zwei\r\nZeilen" inline: 12 bytes of length and flags, then its UCS-2 text.
    const std::uint8_t zwei[] = {'z', 0, 'w', 0, 'e', 0, 'i', 0};
    const auto found = std::search(file.bytes.begin(), file.bytes.end(), std::begin(zwei), std::end(zwei));
    ASSERT_NE(found, file.bytes.end());
    const auto flags = static_cast<std::size_t>(found - file.bytes.begin()) - 12 + 3;
    ASSERT_EQ(file.bytes[flags], 0x80);
    file.bytes[flags] = 0x20;
    auto database = OpenLegacyDatabase(file.write(folder / "memo.mdb"), "");
    const LegacyTable& table = database->Table("tblKinds");
    EXPECT_EQ(table.DamagedRows, (std::vector<std::size_t>{0}));
    EXPECT_FALSE(table.Damaged);
    EXPECT_EQ(table.UnreadableRows, 0u);
    EXPECT_EQ(table.UnreadablePages, 0u);
    ASSERT_EQ(table.Rows.size(), 2u);
    EXPECT_TRUE(IsNull(table.Value(table.Rows[0], "Notes")));
    EXPECT_EQ(std::get<std::string>(table.Value(table.Rows[0], "Name")), "Brunnen Süd");
    // A sound file marks nothing.
    auto sound = OpenLegacyDatabase(write("kinds.mdb", {kinds()}), "");
    EXPECT_FALSE(sound->Table("tblKinds").Damaged);
    EXPECT_TRUE(sound->Table("tblKinds").DamagedRows.empty());
}

LegacyTable cases() {
    LegacyTable t;
    t.Name = "tblDREVCases";
    t.Columns = {"DREV_ID", "Case_Num", "Sys_Name"};
    auto row = [](LegacyValue id, LegacyValue num, LegacyValue name) { return LegacyTable::Row{id, num, name}; };
    t.Rows.push_back(row(std::int64_t{1}, std::int64_t{3}, std::string("b")));
    t.Rows.push_back(row(std::int64_t{1}, LegacyValue{}, std::string("B")));
    t.Rows.push_back(row(std::string("1"), 1.0, std::string("a")));
    t.Rows.push_back(row(std::int64_t{2}, std::int64_t{1}, LegacyValue{}));
    t.Rows.push_back(row(LegacyValue{}, std::int64_t{2}, std::string("A")));
    t.Rows.push_back(row(std::int64_t{1}, std::int64_t{2}, std::string("b")));
    return t;
}

TEST(LegacyRows, SelectionMatchesNumbersAndNeverNull) {
    const LegacyTable t = cases();
    auto rows = SelectLegacyRows(t, {{"drev_id", 1}});
    ASSERT_EQ(rows.size(), 4u);   // the text "1" is the number 1; a Null key never matches
    EXPECT_EQ(rows[0], &t.Rows[0]);
    EXPECT_EQ(rows[2], &t.Rows[2]);
    EXPECT_EQ(SelectLegacyRows(t, {{"DREV_ID", 1}, {"Case_Num", 2}}).size(), 1u);
    EXPECT_TRUE(SelectLegacyRows(t, {{"DREV_ID", 3}}).empty());
    expectError(err::LegacyColumnMissing, [&] { SelectLegacyRows(t, {{"Pass_Num", 1}}); }, "Pass_Num");
}

// The database's indexed selection gives what the selection by a pass over the table gives,
// for keys of every kind a column may hold (numbers, number texts, whole numbers as reals,
// fractions, numbers beyond 32 bits, Null, Yes/No, dates, other texts), by one column and
// by several, for numbers held and not held; a table replaced is indexed anew.
TEST(LegacyRows, TheIndexedSelectionIsTheSelectionOfEveryKey) {
    const std::vector<LegacyValue> kinds = {std::int64_t{1},
                                            std::int64_t{2},
                                            std::int64_t{-1},
                                            std::int64_t{0x80000000LL},
                                            std::int64_t{-0x80000000LL},
                                            1.0,
                                            2.5,
                                            -0.0,
                                            1e300,
                                            std::string("1"),
                                            std::string(" 2 "),
                                            std::string("1e0"),
                                            std::string("x"),
                                            std::string(""),
                                            true,
                                            false,
                                            DateValue{1.0},
                                            LegacyValue{}};
    std::uint32_t seed = 94;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int round = 0; round < 20; ++round) {
        LegacyTable t;
        t.Name = "tblDREVSysStages";
        t.Columns = {"DREV_ID", "Case_Num", "Pass_Num"};
        for (int k = 0; k < 60; ++k) {
            LegacyTable::Row row;
            for (int c = 0; c < 3; ++c) row.push_back(kinds[next() % kinds.size()]);
            t.Rows.push_back(std::move(row));
        }
        MemoryLegacyDatabase database;
        database.Add(t);
        // Indexed once, then replaced by the same rows reversed: the selection follows.
        for (int version = 0; version < 2; ++version) {
            const LegacyTable& held = database.Table("tbldrevsysstages");
            for (std::int32_t id : {-2147483647 - 1, -1, 0, 1, 2, 3, 2147483647})
                for (std::int32_t number : {0, 1, 2}) {
                    EXPECT_EQ(database.Select("tblDREVSysStages", {{"DREV_ID", id}}), SelectLegacyRows(held, {{"DREV_ID", id}}))
                        << id;
                    EXPECT_EQ(database.Select("tblDREVSysStages", {{"drev_id", id}, {"Case_Num", number}, {"PASS_NUM", 1}}),
                              SelectLegacyRows(held, {{"DREV_ID", id}, {"Case_Num", number}, {"Pass_Num", 1}}))
                        << id << " " << number;
                }
            std::reverse(t.Rows.begin(), t.Rows.end());
            database.Add(t);
        }
        expectError(err::LegacyColumnMissing, [&] { database.Select("tblDREVSysStages", {{"Stage_Num", 1}}); }, "Stage_Num");
        expectError(err::LegacyTableMissing, [&] { database.Select("tblDREVCases", {{"DREV_ID", 1}}); });
    }
}

TEST(LegacyRows, OrderPutsNullFirstTextsWithoutCaseAndKeepsTies) {
    const LegacyTable t = cases();
    auto rows = AllLegacyRows(t);
    OrderLegacyRows(rows, t, "Case_Num");
    const std::vector<const LegacyTable::Row*> byNumber{&t.Rows[1], &t.Rows[2], &t.Rows[3], &t.Rows[4], &t.Rows[5], &t.Rows[0]};
    EXPECT_EQ(rows, byNumber);
    rows = AllLegacyRows(t);
    OrderLegacyRows(rows, t, "sys_name");
    // Null, then a/A in stored order, then b/B/b in stored order.
    const std::vector<const LegacyTable::Row*> byName{&t.Rows[3], &t.Rows[2], &t.Rows[4], &t.Rows[0], &t.Rows[1], &t.Rows[5]};
    EXPECT_EQ(rows, byName);
    expectError(err::LegacyColumnMissing, [&] { OrderLegacyRows(rows, t, "Stage_Num"); });
}

TEST(LegacyValues, KeysReadAsWholeNumbersAsTheLegacyCodeDid) {
    struct Case {
        LegacyValue value;
        long error;          // 0: converts
        std::int32_t expected;
    };
    const Case table[] = {
        {std::int64_t{42}, 0, 42},        {std::string(" 17 "), 0, 17}, {2.5, 0, 2},   // half to even
        {3.5, 0, 4},                      {true, 0, -1},                 {false, 0, 0},
        {LegacyValue{}, err::InvalidUseOfNull, 0},                       {std::string("x1"), err::TypeMismatch, 0},
        {DateValue{1.0}, err::TypeMismatch, 0},                          {std::int64_t{1} << 40, err::Overflow, 0},
    };
    for (const Case& c : table) {
        if (c.error == 0) {
            EXPECT_EQ(LegacyToInt32(c.value, "Case_Num"), c.expected);
        } else {
            expectError(c.error, [&] { LegacyToInt32(c.value, "Case_Num"); }, "Case_Num");
        }
    }
    EXPECT_EQ(LegacyToText(LegacyValue(0.25), "x"), "0.25");
    EXPECT_EQ(LegacyToText(LegacyValue(true), "x"), "True");
    expectError(err::InvalidUseOfNull, [] { LegacyToText(LegacyValue{}, "Project_name"); }, "Project_name");
}

JetTable projectTable(std::vector<std::vector<JetValue>> rows) {
    return JetTable{"tblDREVProject",
                    {{"DREV_ID", JetType::Long},
                     {"Project_name", JetType::Text},
                     {"Project_Info", JetType::Memo},
                     {"Analyzer", JetType::Text}},
                    std::move(rows)};
}

TEST_F(LegacyDatabaseTest, ProjectListIsOrderedByNameWithFourFieldsEach) {
    const fs::path file = write("projects.mdb", {projectTable({{whole(5), text("zulu"), text("Info z"), text("Eva")},
                                                               {whole(9), text("Alpha"), null, null},
                                                               {whole(2), text("beta"), text("B"), text("Kai")}})});
    auto list = cDREVMain().GetProjectLst(file.string());
    ASSERT_EQ(list->Count(), 3);
    using namespace std::string_literals;
    EXPECT_EQ(list->Item(1), "9\0Alpha\0\0"s);
    EXPECT_EQ(list->Item(2), "2\0beta\0B\0Kai"s);
    EXPECT_EQ(list->Item(3), "5\0zulu\0Info z\0Eva"s);

    // A project without a name cannot be listed.
    const fs::path unnamed = write("unnamed.mdb", {projectTable({{whole(5), null, null, null}})});
    expectError(err::InvalidUseOfNull, [&] { cDREVMain().GetProjectLst(unnamed.string()); });
    // An empty database lists nothing.
    EXPECT_EQ(cDREVMain().GetProjectLst(write("empty.mdb", {projectTable({})}).string())->Count(), 0);
}

TEST_F(LegacyDatabaseTest, DatabaseTestNeedsProjectCaseAndPassTables) {
    JetTable casesTable{"tblDREVCases", {{"DREV_ID", JetType::Long}}, {}};
    JetTable passes{"tblDREVSysPasses", {{"DREV_ID", JetType::Long}}, {}};
    std::string reason = "untouched";
    EXPECT_TRUE(cDREVMain().ISDREVDb(write("full.mdb", {projectTable({}), casesTable, passes}).string(), reason));
    EXPECT_EQ(reason, "untouched");
    EXPECT_FALSE(cDREVMain().ISDREVDb(write("nopasses.mdb", {projectTable({}), casesTable}).string(), reason));
    EXPECT_NE(reason.find("tblDREVSysPasses"), std::string::npos) << reason;
    EXPECT_FALSE(cDREVMain().ISDREVDb((folder / "none.mdb").string(), reason));
    EXPECT_NE(reason.find("none.mdb"), std::string::npos) << reason;
}

TEST(LegacySettings, ConnectionTextsOfEachKind) {
    clsADOAttr attr;
    attr.DataProvider("Microsoft.Jet.OLEDB.4.0");
    attr.DataSource("server");
    attr.DBName("C:\\old\\projects.mdb");
    attr.UserID("Admin");
    attr.Pswd("pw");
    attr.Network_lib("dbmssocn");
    EXPECT_EQ(attr.ADODataConnection(0),
              "Provider=Microsoft.Jet.OLEDB.4.0;Jet OLEDB:Database Password=pw;Data Source=C:\\old\\projects.mdb");
    EXPECT_EQ(attr.ADODataConnection(1),
              "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Password=pw;Data Source=server;Persist Security Info=False");
    attr.SecurityInfo(true);
    EXPECT_EQ(attr.ADODataConnection(1).substr(attr.ADODataConnection(1).rfind(';')), ";Persist Security Info=True");
    EXPECT_EQ(attr.ADODataConnection(2), "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=server;Initial Catalog="
                                         "C:\\old\\projects.mdb;Network Library=dbmssocn;User ID=Admin;Password=pw");
    EXPECT_EQ(attr.ADODataConnection(3), "Provider=Microsoft.Jet.OLEDB.4.0;UID=Admin;PWD=pw;DSN=server;");
    EXPECT_EQ(attr.ADODataConnection(4), "");
    EXPECT_EQ(attr.ADODataConnection(-1), "");

    clsSettings settings;
    EXPECT_EQ(settings.FileExtension(), ".csv");
    settings.FileExtension(".txt");
    EXPECT_EQ(settings.FileExtension(), ".txt");
    settings.FileExtension("");
    EXPECT_EQ(settings.FileExtension(), ".csv");
    EXPECT_EQ(settings.Version(), "1.0");
}

}  // namespace
