#pragma once
// What every conversion of a legacy database holds to, whatever was done to the database
// (damaged_databases_test.cpp, altered_databases_test.cpp), against the conversion of the
// sound database:
// - every file written opens in the program and survives File > Open, a look through every
//   case, tab, pass and stage, and File > Save unchanged, but for the changes the open and
//   the showing of a case are made to make (drev/test/project_round_trip.h);
// - "created" is said of exactly the files written;
// - every project whose file differs from the one the sound database gives, or that is
//   missing, is named, unless its own rows cannot show it;
// - the status is 0 only when every line says "created", 3 when every line says
//   "created", "created with warnings" or what DREV warns of when it opens a file, and
//   1 otherwise;
// - no file is written that the sound database would not give.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/test/legacy_damage.h"
#include "drev/test/project_round_trip.h"

namespace drev::converter::property {

namespace fs = std::filesystem;

inline bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The document of a project file, as it was written.
inline std::string documentText(const fs::path& file) {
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

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The file a "created" line names (with or without warnings of DREV's open); nothing for
// another line.
inline std::optional<std::string> createdFile(const std::string& line) {
    for (const std::string end : {" created", " created with warnings"})
        if (line.size() > end.size() && endsWith(line, end)) return line.substr(0, line.size() - end.size());
    return std::nullopt;
}

// A line that tells what DREV's open warns of a file written.
inline bool openWarning(const std::string& line) {
    return line.find(": DREV warns when it opens the file: ") != std::string::npos;
}

// A line of the project's own: its file name, then anything but " created" alone.
inline bool named(const Conversion& conversion, const std::string& file) {
    return std::any_of(conversion.lines.begin(), conversion.lines.end(), [&](const std::string& line) {
        return startsWith(line, file) && line != file + " created" && line.size() > file.size() &&
               (line[file.size()] == ' ' || line[file.size()] == ':');
    });
}

// Conversions of a database into folders of their own, each file written opened and saved
// once, and what every conversion holds to.
class ConversionProperty : public rules::testing::round_trip::ProjectRoundTripTest {
protected:
    void SetUp() override {
        ProjectRoundTripTest::SetUp();
        writer = std::make_unique<ProjectFileWriter>(DREV_DATA_DIR);
    }

    // The database of the four samples (test::soundLegacyDatabase), written into the test's
    // folder, and its conversion: the four projects, each converted whole.
    struct Sound {
        test::SoundLegacyDatabase database;
        fs::path file;
        Conversion whole;
    };
    Sound soundConversion() {
        Sound sound{test::soundLegacyDatabase(DREV_DATA_DIR, fs::path(DREV_SOURCE_DIR) / "data" / "samples"),
                    folder.path() / "sound.mdb", {}};
        test::LegacyDamage{"", "", sound.database.bytes}.write(sound.file);
        sound.whole = convert(sound.file.string(), "sound");
        EXPECT_EQ(sound.whole.status, 0);
        EXPECT_TRUE(sound.whole.lines.size() == 4 && sound.whole.files.size() == 4)
            << ::testing::PrintToString(sound.whole.lines);
        return sound;
    }

    // The conversion of a database into a folder of its own: its messages and files.
    template <class Database>
    Conversion convert(Database&& database, const std::string& name) {
        const fs::path out = folder.path() / name;
        fs::create_directories(out);
        std::ostringstream messages;
        Conversion conversion;
        conversion.status = BatchConvert(std::forward<Database>(database), out.string(), *writer, messages);
        std::istringstream text(messages.str());
        std::string line;
        std::getline(text, line);   // "Writing to …:"
        while (std::getline(text, line)) conversion.lines.push_back(line);
        for (const auto& entry : fs::directory_iterator(out)) {
            conversion.files[entry.path().filename().string()] = documentText(entry.path());
            // Each document written once goes through File > Open, the look and File > Save.
            if (opened_.insert(conversion.files[entry.path().filename().string()]).second) roundTrip(entry.path());
        }
        fs::remove_all(out);
        return conversion;
    }

    // The file opened, looked through and saved: kept as it was.
    void roundTrip(const fs::path& file) {
        const fs::path copy = folder.path() / "opened.DREV";
        fs::copy_file(file, copy, fs::copy_options::overwrite_existing);
        rules::testing::round_trip::Outcome outcome;
        try {
            outcome = openAndSave(copy);
        } catch (const std::exception& e) {
            ADD_FAILURE() << file.filename() << ": " << e.what() << "\n" << documentText(file);
            return;
        }
        EXPECT_FALSE(outcome.refused) << file.filename() << ": " << outcome.refusal;
        EXPECT_TRUE(outcome.problems.empty()) << file.filename() << rules::testing::round_trip::describe(outcome);
        ++roundTrips;
    }

    // What every conversion holds to, against the conversion of the sound database; the
    // projects whose own rows cannot show their difference aside. The number of projects
    // named.
    int expectEveryDifferenceNamed(const Conversion& converted, const Conversion& whole,
                                   const std::set<std::string>& unshown = {}) {
        const std::string said = ::testing::PrintToString(converted.lines);
        // "created" of exactly the files written; "not converted" of none.
        std::set<std::string> created;
        for (const std::string& line : converted.lines)
            if (const auto file = createdFile(line)) created.insert(*file);
        std::set<std::string> written;
        for (const auto& entry : converted.files) written.insert(entry.first);
        EXPECT_EQ(created, written) << said;
        // No file the sound database would not give.
        for (const auto& entry : converted.files) EXPECT_TRUE(whole.files.count(entry.first)) << entry.first;
        // A project of the list not written stops the conversion with an error, or is said
        // to be not converted; one not in the list is told by the rows it left.
        const bool stopped = std::any_of(converted.lines.begin(), converted.lines.end(),
                                         [](const std::string& line) { return startsWith(line, "Error "); });
        const bool unlisted = std::any_of(converted.lines.begin(), converted.lines.end(), [](const std::string& line) {
            return line.find("belong to no project") != std::string::npos ||
                   line.find("belongs to no project") != std::string::npos ||
                   startsWith(line, "An unreadable project (a damaged row of tblDREVProject) was not converted");
        });
        // A column a table lacks is named once for every project.
        const bool columnMissing = std::any_of(converted.lines.begin(), converted.lines.end(), [](const std::string& line) {
            return startsWith(line, "The table ") &&
                   (line.find(": that field is empty in every project converted") != std::string::npos ||
                    line.find(": every stage converted is named as DREV names a new stage") != std::string::npos);
        });
        int projectsNamed = 0;
        for (const auto& entry : whole.files) {
            const std::string& name = entry.first;
            const auto found = converted.files.find(name);
            const bool isNamed = named(converted, name) || columnMissing;
            if (found == converted.files.end())
                EXPECT_TRUE(isNamed || stopped || unlisted) << name << " missing, named nowhere in " << said;
            else if (found->second != entry.second && !unshown.count(name))
                EXPECT_TRUE(isNamed) << name << " differs, named nowhere in " << said;
            if (isNamed) ++projectsNamed;
        }
        const bool allCreated = std::all_of(converted.lines.begin(), converted.lines.end(), [](const std::string& line) {
            return endsWith(line, " created");
        });
        const bool createdWithWarnings =
            std::all_of(converted.lines.begin(), converted.lines.end(),
                        [](const std::string& line) { return createdFile(line) || openWarning(line); });
        EXPECT_EQ(converted.status, allCreated ? 0 : createdWithWarnings ? 3 : 1) << said;
        return projectsNamed;
    }

    std::unique_ptr<ProjectFileWriter> writer;
    int roundTrips = 0;

private:
    std::set<std::string> opened_;   // the documents that went through File > Open and Save
};

}  // namespace drev::converter::property
