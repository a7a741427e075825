// The program printer: chosen from the settings when installed, stored at exit and on a
// change, never the system's default printer.
#include "drev/test/main_window_test_support.h"

namespace drev::rules::testing {
namespace {

// Runs SetupPrinter on a temporary settings folder, a fake list of printers and recorded messages,
// so neither the user's settings nor real printers are involved.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        UseSettingsFolder(settings.path());
        // Set after the reset, which gives the program state fresh values. The state keeps only a
        // pointer to this member, and TearDown resets it while the member still exists.
        rules::state().Prompts = &prompts;
    }
    void TearDown() override {
        // An empty path ends the use of the temporary folder and returns to the user's own
        // settings place.
        UseSettingsFolder({});
        ResetProgramState();
    }
    TempFolder settings{"settings"};
    drev::test::ScriptedPrompts prompts;
    FakePrinters printers;
};

TEST_F(PrinterTest, LoadTakesTheStoredPrinterWhenItIsInstalled) {
    SetRegistryValue(kPrinterSection, "DeviceName", "Plotter");
    SetRegistryValue(kPrinterSection, "Orientation", "2");
    SetRegistryValue(kPrinterSection, "Copies", "2.6");   // a decimal number, rounded
    EXPECT_TRUE(SetupPrinter("Load", printers));
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, "Plotter");
    EXPECT_EQ(rules::state().ProgramPrinter.orientation, 2);
    EXPECT_EQ(rules::state().ProgramPrinter.copies, 3);
    EXPECT_EQ(printers.system.deviceName, "Office Laser");   // the default printer is untouched
}

TEST_F(PrinterTest, APrinterNoLongerInstalledLeavesTheDefaultPrinter) {
    SetRegistryValue(kPrinterSection, "DeviceName", "Removed Printer");
    EXPECT_TRUE(SetupPrinter("Load", printers));
    // The stored name stays in PrinterName although the printer is gone; only ProgramPrinter falls
    // back to the default. The two can therefore differ after a load.
    EXPECT_EQ(rules::state().PrinterName, "Removed Printer");
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, "Office Laser");
    // First run: the default printer's values.
    TempFolder fresh("fresh");
    // An empty folder has no stored printer, which makes the next load a first run.
    UseSettingsFolder(fresh.path());
    // Orientation 2 and 4 copies show that the whole default printer is taken over, not just its
    // name.
    printers.system = {"Office Laser", 2, 4};
    EXPECT_TRUE(SetupPrinter("Load", printers));
    EXPECT_EQ(rules::state().PrinterName, "Office Laser");
    EXPECT_EQ(rules::state().PrinterOrientation, 2);
    EXPECT_EQ(rules::state().PrinterCopies, 4);
}

TEST_F(PrinterTest, ExitAndChangeStoreThePrinter) {
    // At exit the data flows from ProgramPrinter to the settings.
    rules::state().ProgramPrinter = {"Plotter", 2, 5};
    EXPECT_TRUE(SetupPrinter("Exit", printers));
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "DeviceName", ""), "Plotter");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "Orientation", ""), "2");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "Copies", ""), "5");

    // On a change the source is the three Printer fields: they go to the settings and also into
    // ProgramPrinter, replacing the Plotter with 5 copies set above.
    rules::state().PrinterName = "Office Laser";
    rules::state().PrinterOrientation = 1;
    rules::state().PrinterCopies = 2;
    EXPECT_TRUE(SetupPrinter("Change", printers));
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "DeviceName", ""), "Office Laser");
    EXPECT_EQ(GetRegistryValue(kPrinterSection, "Copies", ""), "2");
    EXPECT_EQ(rules::state().ProgramPrinter.deviceName, "Office Laser");
    EXPECT_EQ(rules::state().ProgramPrinter.copies, 2);
}

TEST_F(PrinterTest, NoPrinterOrNoModeIsTold) {
    FakePrinters none;
    // Only the list of names is emptied; that alone makes the load fail with a message.
    none.names.clear();
    EXPECT_FALSE(SetupPrinter("Load", none));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "There are no printers defined on this computer.");
    EXPECT_EQ(prompts.messages[0].title, "No Printers Available");
    EXPECT_EQ(prompts.messages[0].icon, MsgIcon::Critical);

    EXPECT_FALSE(SetupPrinter("", printers));
    EXPECT_EQ(prompts.messages.back().text, "Mode must be Load,Store or Change");
    EXPECT_FALSE(SetupPrinter("Store", printers));   // any other mode: nothing
    // Still two messages: one for the missing printers and one for the empty mode.
    EXPECT_EQ(prompts.messages.size(), 2u);
}

}  // namespace
}  // namespace drev::rules::testing
