// The converter over damaged databases (testing/drev/test/legacy_damage.h): the four
// sample projects in a sound database, then each table damaged in each of its pages in
// turn (a row's place, a page's row count, a page's kind or owner, a definition's row
// count). Whatever the damage, every project whose file differs from the one the sound
// database gives, or that is missing, is named; a project said to lack a part does lack
// something; the rows that cannot be read are counted, as many as were lost; and no file
// is written that the sound database would not give.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/legacy_database.h"
#include "drev/storage/zip_file.h"
#include "drev/test/legacy_damage.h"
#include "drev/test/temp_folder.h"

namespace drev::converter {
namespace {

namespace fs = std::filesystem;

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The document of a project file, as it was written.
std::string documentOf(const fs::path& file) {
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY, &error);
    if (!archive) return "no archive";
    std::string text;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, "DREVfile.xml", 0, &stat) == 0) {
        text.resize(stat.size);
        if (zip_file_t* entry = zip_fopen(archive, "DREVfile.xml", 0)) {
            text.resize(static_cast<std::size_t>(std::max<zip_int64_t>(0, zip_fread(entry, text.data(), stat.size))));
            zip_fclose(entry);
        }
    }
    zip_discard(archive);
    return text;
}

struct Conversion {
    int status = 0;
    std::vector<std::string> lines;             // after "Writing to …:"
    std::map<std::string, std::string> files;   // file name → its document
};

class DamagedDatabases : public ::testing::Test {
protected:
    void SetUp() override { rules::UseSettingsFolder(folder / "settings"); }
    void TearDown() override { rules::UseSettingsFolder({}); }

    // The conversion of a database into a folder of its own: its messages and files.
    Conversion convert(const fs::path& database, const std::string& name) {
        const fs::path out = folder / name;
        fs::create_directories(out);
        std::ostringstream messages;
        Conversion conversion;
        conversion.status = BatchConvert(database.string(), out.string(), writer, messages);
        std::istringstream text(messages.str());
        std::string line;
        std::getline(text, line);   // "Writing to …:"
        while (std::getline(text, line)) conversion.lines.push_back(line);
        for (const auto& entry : fs::directory_iterator(out))
            conversion.files[entry.path().filename().string()] = documentOf(entry.path());
        fs::remove_all(out);
        return conversion;
    }

    ProjectFileWriter writer{DREV_DATA_DIR};
    test::TempFolder temporary{"drev", "damaged-databases"};
    const fs::path& folder = temporary.path();
};

TEST_F(DamagedDatabases, EveryProjectThatLostPartOfItselfIsNamedAndEveryRowLostIsCounted) {
    const test::SoundLegacyDatabase sound =
        test::soundLegacyDatabase(DREV_DATA_DIR, fs::path(DREV_SOURCE_DIR) / "data" / "samples");
    const fs::path soundFile = folder / "sound.mdb";
    test::LegacyDamage{"", "", sound.bytes}.write(soundFile);
    const Conversion whole = convert(soundFile, "sound");
    ASSERT_EQ(whole.status, 0);
    EXPECT_TRUE(whole.lines.size() == 4 && whole.files.size() == 4) << ::testing::PrintToString(whole.lines);
    auto intact = storage::OpenLegacyDatabase(soundFile, "");

    int damages = 0, projectsNamed = 0;
    for (const test::LegacyDamage& damage : test::damagedCopies(sound.bytes, sound.pages)) {
        // The database as a whole (its list of tables, a cut), and damage that loses no row,
        // have tests of their own (app/storage/tests/legacy_damage_test.cpp); here every
        // place of a lost row or page once.
        if (damage.table.empty() || damage.table == "MSysObjects") continue;
        if (damage.what.find("place bit 9") != std::string::npos || damage.what.find("row count") != std::string::npos ||
            damage.what.find("definition") != std::string::npos || damage.what.find("another table") != std::string::npos)
            continue;
        SCOPED_TRACE(damage.table + ": " + damage.what);
        ++damages;
        const fs::path file = folder / "damaged.mdb";
        damage.write(file);
        const Conversion converted = convert(file, "damaged");
        const std::string said = ::testing::PrintToString(converted.lines);

        // No file the sound database would not give.
        for (const auto& [name, document] : converted.files) EXPECT_TRUE(whole.files.count(name)) << name;

        // Every project that differs is named; one said to lack a part differs.
        int missing = 0;
        for (const auto& entry : whole.files) {
            const std::string& name = entry.first;
            const auto found = converted.files.find(name);
            if (found == converted.files.end()) {
                ++missing;
                continue;
            }
            const bool differs = found->second != entry.second;
            const bool named = std::any_of(converted.lines.begin(), converted.lines.end(), [&](const std::string& line) {
                return startsWith(line, name + " lacks ") || startsWith(line, name + " may lack ");
            });
            const bool certain = std::any_of(converted.lines.begin(), converted.lines.end(), [&](const std::string& line) {
                return startsWith(line, name + " lacks ") && line.find("(damaged)") != std::string::npos;
            });
            if (differs) EXPECT_TRUE(named) << name << " differs, named nowhere in " << said;
            if (certain) EXPECT_TRUE(differs) << name << " said to lack a part it has, in " << said;
            if (named) ++projectsNamed;
        }
        const auto notConverted = std::count_if(converted.lines.begin(), converted.lines.end(), [](const std::string& line) {
            return startsWith(line, "An unreadable project (a damaged row of tblDREVProject) was not converted");
        });
        EXPECT_EQ(notConverted, missing) << said;

        // The rows that cannot be read, counted as rows: as many as were lost.
        auto database = storage::OpenLegacyDatabase(file, "");
        for (const test::JetTable& table : sound.tables) {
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
        const bool created = std::all_of(converted.lines.begin(), converted.lines.end(), [](const std::string& line) {
            return line.size() > 8 && line.compare(line.size() - 8, 8, " created") == 0;
        });
        EXPECT_EQ(converted.status, created ? 0 : 1) << said;
    }
    // The table damages every table in several ways, and many projects lose parts.
    EXPECT_GE(damages, 40);
    EXPECT_GT(projectsNamed, 40);
}

}  // namespace
}  // namespace drev::converter
