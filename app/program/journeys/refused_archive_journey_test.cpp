// A project file whose archive is damaged, opened by File > Open over a project being
// worked on: the engineer reads what the file is in the program's words (the zip library's
// "No such file" told of a file that was there), and goes on with the open project as it
// was, which File > Save then writes to its own file.
#include <cstddef>
#include <fstream>
#include <string>

#include "drev/rules/form/case_controls.h"
#include "drev/test/zip_library_words.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

// The project file with its table of contents claiming an entry of 4 GB, the size a
// damaged or hand-edited file may carry.
std::string claimingFourGigabytes(std::string bytes) {
    const std::size_t end = bytes.rfind(std::string("PK\x05\x06", 4));
    std::size_t central = 0;
    for (int k = 3; k >= 0; --k) central = central << 8 | static_cast<unsigned char>(bytes[end + 16 + static_cast<std::size_t>(k)]);
    for (std::size_t k = 0; k < 4; ++k) bytes[central + 24 + k] = '\xFF';
    return bytes;
}

TEST(Journey, ADamagedProjectFileIsToldInTheProgramsWordsAndTheOpenProjectStays) {
    Home home;
    earlierStart(home);
    const fs::path project = copySample("brackish_one_pass.drev", home.projects());
    const fs::path damaged = home.projects() / "plant from the office.drev";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << claimingFourGigabytes(contentOf(project));
    }
    const std::string damagedBytes = contentOf(damaged);

    home.start({project.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        drev.enter(drev.child(form, rules::form::entry_window::ProjectName), "Well field 3");
        drev.menu(form, {"mnuFile", "mnuFileOpen"});
        answerMessage(drev, "No");   // the changed project is not saved first
        drev.fileDialog(damaged);
        const std::string told = answerMessage(drev, "OK");
        EXPECT_EQ(told, "The project file " + damaged.string() + " could not be opened.\n\nThe file " + damaged.string() +
                            " is not a readable DREV archive: it is damaged (its table of contents does not match the "
                            "entries it holds)");
        EXPECT_EQ(test::ZipLibraryWordIn(told), "") << told;
        // The project being worked on, with its change, stays open on its own file.
        form = entryForm(drev);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "Well field 3");
        drev.menu(form, {"mnuFile", "mnuFileSave"});
        drev.settle();
        drev.menu(form, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_NE(projectDocument(project).find("<Project_Name>Well field 3</Project_Name>"), std::string::npos);
    EXPECT_EQ(contentOf(damaged), damagedBytes);
}

}  // namespace
}  // namespace drev::program::journeys
