// File > Print Options...: the printer dialog on DREV's printer, the question after a
// change, and what Yes and No keep.
#include <optional>

#include "drev/rules/main_window/print_options.h"
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

// The dialog: records the preset it opened on and gives the scripted choice.
class FakePrinterDialog : public main_window::PrinterDialog {
public:
    // The preset is recorded before the choice is looked at, so a cancelled dialog still leaves
    // its entry in presets. An empty choice gives nullopt, which stands for Cancel; a choice that
    // returns the preset as it came is an OK without a change.
    std::optional<PrinterChoice> Show(const PrinterChoice& preset) override {
        presets.push_back(preset);
        return choice ? std::optional<PrinterChoice>(choice(preset)) : std::nullopt;
    }
    std::function<PrinterChoice(const PrinterChoice&)> choice;   // nothing: Cancel
    // One entry for each opening: the size counts the openings, back() is the latest.
    std::vector<PrinterChoice> presets;
};

class PrintOptionsTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // DREV prints on the plotter in landscape, two copies, as stored.
        SetRegistryValue(kPrinterSection, "DeviceName", "Plotter");
        SetRegistryValue(kPrinterSection, "Orientation", "2");
        SetRegistryValue(kPrinterSection, "Copies", "2");
        // Load reads the registry values, so they have to be stored before this call. A failed
        // ASSERT in SetUp also keeps the test body from running on some other printer.
        ASSERT_TRUE(SetupPrinter("Load", printers));
        ASSERT_EQ(rules::state().ProgramPrinter.deviceName, "Plotter");
    }
    // The default "(none)" tells a value that was never stored from one stored empty.
    static std::string stored(const char* name) { return GetRegistryValue(kPrinterSection, name, "(none)"); }

    FakePrinterDialog dialog;
};

TEST_F(PrintOptionsTest, DialogOpensOnTheProgramPrinterAndCancelChangesNothing) {
    main_window::mnuFilePrintOptions_Click(dialog);
    ASSERT_EQ(dialog.presets.size(), 1u);
    EXPECT_EQ(dialog.presets[0].deviceName, "Plotter");
    EXPECT_EQ(dialog.presets[0].orientation, 2);
    EXPECT_EQ(dialog.presets[0].copies, 2);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, "Plotter");
    EXPECT_EQ(rules::state().ProgramPrinter.copies, 2);
}

TEST_F(PrintOptionsTest, OkWithoutAChangeAsksNothing) {
    // The dialog returns a choice here, so it is the equal values, not a Cancel, that keep the
    // question away.
    dialog.choice = [](const PrinterChoice& preset) { return preset; };
    main_window::mnuFilePrintOptions_Click(dialog);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(PrintOptionsTest, CopiesChangedAndYesStoresTheCopiesWithNameAndOrientationUnchanged) {
    // Taken by value: the lambda edits its own copy, and the fields it leaves alone keep the
    // preset's values.
    dialog.choice = [](PrinterChoice preset) {
        preset.copies = 5;
        return preset;
    };
    // Queued before the click, because the question is asked and answered within that call.
    prompts.answer(MsgResult::Yes);
    main_window::mnuFilePrintOptions_Click(dialog);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Save Changes as new DREV Defaults?");
    EXPECT_EQ(prompts.messages[0].title, "New Printer Settings");
    EXPECT_EQ(prompts.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Question);
    // Yes takes the copies from 2 to 5 in three places: the defaults in memory, the registry and
    // ProgramPrinter.
    EXPECT_EQ(rules::state().PrinterCopies, 5);
    EXPECT_EQ(stored("Copies"), "5");
    EXPECT_EQ(stored("DeviceName"), "Plotter");
    EXPECT_EQ(stored("Orientation"), "2");
    EXPECT_EQ(rules::state().ProgramPrinter.copies, 5);
}

TEST_F(PrintOptionsTest, PrinterChangedAndNoKeepsTheProgramPrinterButPrintsOnTheChoiceThisSession) {
    dialog.choice = [](PrinterChoice preset) {
        preset.deviceName = "Office Laser";
        preset.orientation = 1;
        return preset;
    };
    prompts.answer(MsgResult::No);
    main_window::mnuFilePrintOptions_Click(dialog);
    EXPECT_EQ(prompts.messages.size(), 1u);
    // After No the defaults, in memory and in the registry, stay at Plotter and 2, while
    // ProgramPrinter alone takes the choice.
    EXPECT_EQ(rules::state().PrinterName, "Plotter");
    EXPECT_EQ(rules::state().PrinterOrientation, 2);
    EXPECT_EQ(stored("DeviceName"), "Plotter");
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, "Office Laser");
    EXPECT_EQ(rules::state().ProgramPrinter.orientation, 1);
    // The next Print Options opens on the printer of this session.
    dialog.choice = nullptr;
    // This opening is cancelled, yet its preset is recorded: Office Laser shows that the dialog
    // starts from ProgramPrinter, not from the stored Plotter.
    main_window::mnuFilePrintOptions_Click(dialog);
    EXPECT_EQ(dialog.presets.back().deviceName, "Office Laser");
}

}  // namespace
}  // namespace drev::rules::testing
