// Legacy project databases damaged in one place each (testing/drev/test/legacy_damage.h):
// a sound database of the four sample projects, and for every table and data page of it a
// row's place, a page's row count, a page's kind or owner, a table definition's row count
// changed, and the file cut short. Whatever the damage, the reader gives only rows as
// they were stored, counts as lost exactly the rows it does not give and says where they
// stood, and a list of tables that cannot be read whole makes the database damaged, never
// one without its tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/storage/legacy_database.h"
#include "drev/test/legacy_damage.h"
#include "drev/test/temp_folder.h"

namespace drev::storage {
namespace {

namespace fs = std::filesystem;

bool sameValue(const LegacyValue& a, const LegacyValue& b) {
    if (a.index() != b.index()) return false;
    if (const auto* date = std::get_if<DateValue>(&a)) return date->Value == std::get<DateValue>(b).Value;
    if (const auto* real = std::get_if<double>(&a)) return *real == std::get<double>(b);
    return std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, DateValue> || std::is_same_v<T, double>) return false;
            else return value == std::get<T>(b);
        },
        a);
}

bool sameRow(const LegacyTable::Row& a, const LegacyTable::Row& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameValue);
}

class LegacyDamageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        sound_ = new test::SoundLegacyDatabase(test::soundLegacyDatabase(DREV_DATA_DIR, fs::path(DREV_SOURCE_DIR) / "data" / "samples"));
    }
    static void TearDownTestSuite() {
        delete sound_;
        sound_ = nullptr;
    }
    static test::SoundLegacyDatabase* sound_;
    test::TempFolder temporary{"drev", "legacy-damage"};
    const fs::path& folder = temporary.path();
};

test::SoundLegacyDatabase* LegacyDamageTest::sound_ = nullptr;

// Every table of a damaged database: each row read is a row as stored, in stored order;
// the rows lost are counted, none more (counts are counts of rows); each lost row stood
// at a place the table names (after as many rows read as preceded it).
TEST_F(LegacyDamageTest, RowsReadAreRowsStoredAndEveryRowLostIsCountedWhereItStood) {
    const fs::path soundFile = folder / "sound.mdb";
    test::LegacyDamage{"", "", sound_->bytes}.write(soundFile);
    auto intact = OpenLegacyDatabase(soundFile, "");
    int tablesDamaged = 0, rowsLost = 0;
    for (const test::LegacyDamage& damage : test::damagedCopies(sound_->bytes, sound_->pages)) {
        if (damage.table.empty() || damage.table == "MSysObjects") continue;
        SCOPED_TRACE(damage.table + ": " + damage.what);
        const fs::path file = folder / "damaged.mdb";
        damage.write(file);
        std::unique_ptr<LegacyDatabase> database;
        try {
            database = OpenLegacyDatabase(file, "");
        } catch (const Error& e) {
            ADD_FAILURE() << e.Description;
            continue;
        }
        for (const test::JetTable& stored : sound_->tables) {
            SCOPED_TRACE(stored.name);
            const LegacyTable& expected = intact->Table(stored.name);
            const LegacyTable& read = database->Table(stored.name);
            EXPECT_EQ(read.UnreadablePages, 0u);
            EXPECT_FALSE(read.Damaged);
            // The rows read, matched in stored order; those passed over are the rows lost.
            std::vector<std::size_t> lostAt;   // rows read before each lost row
            std::size_t next = 0;
            for (std::size_t k = 0; k < expected.Rows.size(); ++k) {
                if (next < read.Rows.size() && sameRow(read.Rows[next], expected.Rows[k])) ++next;
                else lostAt.push_back(next);
            }
            EXPECT_EQ(next, read.Rows.size()) << "a row read that is no row stored, or out of order";
            EXPECT_EQ(read.UnreadableRows, lostAt.size());
            for (std::size_t place : lostAt)
                EXPECT_TRUE(std::count(read.LostPlaces.begin(), read.LostPlaces.end(), place)) << "a lost row after " << place;
            if (lostAt.empty()) EXPECT_TRUE(read.LostPlaces.empty());
            if (stored.name != damage.table) EXPECT_TRUE(lostAt.empty()) << "a table not damaged";
            if (!lostAt.empty()) ++tablesDamaged;
            rowsLost += static_cast<int>(lostAt.size());
        }
    }
    // The table of damages loses rows of every kind of damage to a page (not a tautology).
    EXPECT_GT(tablesDamaged, 60);
    EXPECT_GT(rowsLost, 300);
}

// The list of tables damaged, or the file cut short: the database is damaged, and says
// why; never a database that lacks its tables (80040E37 is for a list read whole).
TEST_F(LegacyDamageTest, AListOfTablesThatCannotBeReadWholeIsADamagedDatabase) {
    const fs::path soundFile = folder / "sound.mdb";
    test::LegacyDamage{"", "", sound_->bytes}.write(soundFile);
    auto intact = OpenLegacyDatabase(soundFile, "");
    int refused = 0;
    for (const test::LegacyDamage& damage : test::damagedCopies(sound_->bytes, sound_->pages)) {
        if (!damage.table.empty() && damage.table != "MSysObjects") continue;
        SCOPED_TRACE(damage.table + ": " + damage.what);
        const fs::path file = folder / "damaged.mdb";
        damage.write(file);
        try {
            auto database = OpenLegacyDatabase(file, "");
            // A damage that took nothing: every table reads as the sound one.
            EXPECT_FALSE(damage.table.empty()) << "a file cut short read as whole";
            for (const test::JetTable& stored : sound_->tables) {
                const LegacyTable& read = database->Table(stored.name);
                ASSERT_EQ(read.Rows.size(), intact->Table(stored.name).Rows.size()) << stored.name;
                EXPECT_EQ(read.UnreadableRows, 0u) << stored.name;
            }
        } catch (const Error& e) {
            ++refused;
            EXPECT_EQ(e.Number, err::LegacyCannotOpen) << e.Description;
            EXPECT_NE(e.Description.find("damaged.mdb' is damaged: "), std::string::npos) << e.Description;
            if (damage.table.empty()) EXPECT_NE(e.Description.find("the file is cut short"), std::string::npos) << e.Description;
        }
    }
    EXPECT_GT(refused, 10);
}

}  // namespace
}  // namespace drev::storage
