// The converter over damaged databases (testing/drev/test/legacy_damage.h): the four
// sample projects in a sound database, then each table damaged in each of its pages in
// turn (a row's place, a page's row count, a page's kind or owner, a definition's row
// count). Whatever the damage, every conversion holds to what conversion_property.h says;
// and a project said to lack a part does lack something, and the rows that cannot be read
// are counted, as many as were lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "conversion_property.h"
#include "drev/storage/legacy_database.h"
#include "drev/test/legacy_damage.h"

namespace drev::converter {
namespace {

namespace fs = std::filesystem;
using property::Conversion;
using property::startsWith;

class DamagedDatabases : public property::ConversionProperty {};

TEST_F(DamagedDatabases, EveryProjectThatLostPartOfItselfIsNamedAndEveryRowLostIsCounted) {
    const Sound sound = soundConversion();
    const Conversion& whole = sound.whole;
    auto intact = storage::OpenLegacyDatabase(sound.file, "");

    int damages = 0, projectsNamed = 0;
    for (const test::LegacyDamage& damage : test::damagedCopies(sound.database.bytes, sound.database.pages)) {
        // The database as a whole (its list of tables, a cut), and damage that loses no row,
        // have tests of their own (app/storage/tests/legacy_damage_test.cpp); here every
        // place of a lost row or page once.
        if (damage.table.empty() || damage.table == "MSysObjects") continue;
        if (damage.what.find("place bit 9") != std::string::npos || damage.what.find("row count") != std::string::npos ||
            damage.what.find("definition") != std::string::npos || damage.what.find("another table") != std::string::npos)
            continue;
        SCOPED_TRACE(damage.table + ": " + damage.what);
        ++damages;
        const fs::path file = folder.path() / "damaged.mdb";
        damage.write(file);
        const Conversion converted = convert(file.string(), "damaged");
        const std::string said = ::testing::PrintToString(converted.lines);
        projectsNamed += expectEveryDifferenceNamed(converted, whole);

        // One said to lack a part differs.
        for (const auto& entry : whole.files) {
            const std::string& name = entry.first;
            const auto found = converted.files.find(name);
            const bool certain = std::any_of(converted.lines.begin(), converted.lines.end(), [&](const std::string& line) {
                return startsWith(line, name + " lacks ") && line.find("(damaged)") != std::string::npos;
            });
            if (certain && found != converted.files.end())
                EXPECT_NE(found->second, entry.second) << name << " said to lack a part it has, in " << said;
        }

        // The rows that cannot be read, counted as rows: as many as were lost.
        auto database = storage::OpenLegacyDatabase(file, "");
        for (const test::JetTable& table : sound.database.tables) {
            if (table.name == "tblDREVProject") continue;   // its lost rows are the projects not converted
            const std::size_t lost = intact->Table(table.name).Rows.size() - database->Table(table.name).Rows.size();
            const std::string counted = " of " + table.name + " cannot be read (damaged)";
            const auto line = std::find_if(converted.lines.begin(), converted.lines.end(), [&](const std::string& text) {
                return text.find(counted) != std::string::npos && !startsWith(text, "Brackish") && !startsWith(text, "Nano") &&
                       !startsWith(text, "Seawater") && !startsWith(text, "Two-pass");
            });
            if (lost == 0) {
                EXPECT_EQ(line, converted.lines.end()) << table.name << " lost nothing, in " << said;
            } else {
                ASSERT_NE(line, converted.lines.end()) << table.name << " lost " << lost << ", named nowhere in " << said;
                EXPECT_TRUE(startsWith(*line, std::to_string(lost) + (lost == 1 ? " row" : " rows"))) << *line;
            }
        }
    }
    // The table damages every table in several ways, and many projects lose parts.
    EXPECT_GE(damages, 40);
    EXPECT_GT(projectsNamed, 40);
    EXPECT_GT(roundTrips, 4);
}

}  // namespace
}  // namespace drev::converter
