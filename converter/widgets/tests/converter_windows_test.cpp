// LegacyImport's windows over their form states: what the user types, selects and clicks
// reaches the rules, and what the rules write shows in the widgets (the project list with
// its several selections, the status and outcome boxes). With DREV_SCREENSHOT_DIR set, the
// conversion window after a conversion is saved there as conversion_form.png.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

#include "drev/converter/legacy_conversion.h"
#include "drev/converter/widgets/converter_windows.h"
#include "drev/rules/settings/settings.h"
#include "drev/storage/zip_file.h"
#include "drev/test/jet4_writer.h"
#include "drev/test/legacy_project_database.h"
#include "drev/test/qt_app.h"
#include "drev/test/scripted_prompts.h"

namespace drev::converter {
namespace {

namespace fs = std::filesystem;

// The user types into a field and leaves it.
void typeAndLeave(QLineEdit* edit, const std::string& text) {
    edit->setText(QString::fromStdString(text));
    emit edit->textEdited(edit->text());
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(edit, &leave);
}

class ConverterWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::qtApp();
        folder = fs::temp_directory_path() / ("drev_converter_windows_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "DREV 6 projects");
        rules::UseSettingsFolder(folder);
        rules::SetRegistryValue("Main", "ProjectFileDirectory", (folder / "DREV 6 projects").string());
        database = folder / "DREV5 projects.mdb";
        test::writeProjectDatabase(database, {"Brackish well, stage 2", "Coastal / SWRO intake", "Hotel <Palms>: NF softening",
                                 "brackish well, stage 1", "Municipal plant 2004"});
    }
    void TearDown() override {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    ProjectFileWriter writer{DREV_DATA_DIR};
    test::ScriptedPrompts prompts;
    fs::path folder, database;
};

TEST_F(ConverterWindowsTest, ConversionWindowCopiesStateBothWays) {
    ConversionWindow window(writer, &prompts);
    EXPECT_EQ(window.windowTitle(), "DREV Project Conversion Utility");
    auto* outFolder = window.findChild<QLineEdit*>("txtOutFolder");
    ASSERT_NE(outFolder, nullptr);
    EXPECT_EQ(outFolder->text().toStdString(), (folder / "DREV 6 projects").string());
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Projects:");

    typeAndLeave(window.findChild<QLineEdit*>("txtInFile"), database.string());
    QListWidget* list = window.projectList();
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), "brackish well, stage 1");
    EXPECT_EQ(list->selectedItems().size(), 5);
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "Projects found in DREV5 projects.mdb");

    // The user keeps two projects selected.
    for (int row : {0, 2, 3}) list->item(row)->setSelected(false);
    EXPECT_FALSE(window.controller().Selected(0));
    EXPECT_TRUE(window.controller().Selected(1));
    window.findChild<QPushButton*>("btnConvert")->click();
    EXPECT_EQ(window.statusBox()->toPlainText(), "\nBrackish well, stage 2.DREV created\nMunicipal plant 2004.DREV created");
    EXPECT_TRUE(prompts.messages.empty());

    // A failed load empties the list and the label in the widgets too.
    typeAndLeave(window.findChild<QLineEdit*>("txtInFile"), (folder / "none.mdb").string());
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(window.findChild<QLabel*>("Label2")->text(), "");
    EXPECT_EQ(prompts.messages.size(), 1u);
}

TEST_F(ConverterWindowsTest, TestWindowCopiesStateBothWays) {
    TestWindow window(writer, DREV_DATA_DIR);
    EXPECT_EQ(window.windowTitle(), "DREV Project Conversion");
    auto* text1 = window.findChild<QLineEdit*>("Text1");
    typeAndLeave(text1, database.string());
    auto* open = window.findChild<QPushButton*>("Command1");
    open->click();
    EXPECT_EQ(open->text(), "Close");
    EXPECT_FALSE(text1->isEnabled());
    QListWidget* list = window.projectList();
    ASSERT_EQ(list->count(), 5);
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(window.findChild<QLineEdit*>("Text2")->text(), "Brackish well, stage 2.DREV");
    const fs::path file = folder / "DREV 6 projects" / "one.DREV";
    typeAndLeave(window.findChild<QLineEdit*>("Text2"), file.string());
    window.findChild<QPushButton*>("Command2")->click();
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(window.findChild<QPushButton*>("Command2")->isEnabled());
    window.findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(window.outcomeBox()->toPlainText().toStdString(), file.string() + " loaded successfully!");

    // Converted again, then spoiled with an element the project schema does not know, at
    // the end of the project's record: Load shows where it stands, one part a line.
    auto* convert = window.findChild<QPushButton*>("Command2");
    ASSERT_TRUE(convert->isEnabled());
    convert->click();
    const storage::ZipFile zip(DREV_DATA_DIR);
    xml::Document document;
    zip.LoadProject(document, file);
    document.selectSingleNode("//tblDREVProject").appendElement("Bogus");
    zip.SaveProject(document, file);
    const std::string text = document.toString(false);   // as SaveProject writes it
    const std::size_t at = text.find("<Bogus/>");
    const std::size_t lineStart = text.find('\n') + 1;
    ASSERT_TRUE(std::all_of(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                            [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    ASSERT_GT(at, lineStart + 20);
    ASSERT_EQ(text.find('\n', lineStart), text.size() - 1);   // the document on line 2
    auto* load = window.findChild<QPushButton*>("Command3");
    ASSERT_TRUE(load->isEnabled());
    load->click();
    EXPECT_EQ(window.outcomeBox()->toPlainText().toStdString(),
              file.string() + " load failed!\nErr:  1871\nDesc:  Line 2: the element <Bogus> may not stand where it stands." +
                  "\nFilePos:  " + std::to_string(at + 1) + "\nLine:  2\nLinePos:  " + std::to_string(at - lineStart + 1) +
                  "\nsource:  " + text.substr(at - 20, 40));
    EXPECT_FALSE(load->isEnabled());
}

// The window after a conversion renders to a picture of its own size: for the
// documentation in DREV_SCREENSHOT_DIR, else in the test's folder.
TEST_F(ConverterWindowsTest, Screenshot) {
    const char* documentation = std::getenv("DREV_SCREENSHOT_DIR");
    const fs::path target = documentation ? fs::path(documentation) : folder;
    ConversionWindow window(writer, &prompts);
    window.show();
    typeAndLeave(window.findChild<QLineEdit*>("txtInFile"), database.string());
    window.projectList()->item(0)->setSelected(false);
    window.findChild<QPushButton*>("btnConvert")->click();
    // The folder as a user's would read.
    window.state().setText({"txtInFile"}, "/home/engineer/Documents/DREV5 projects.mdb");
    window.state().setText({"txtOutFolder"}, "/home/engineer/Documents/DREV 6 projects");
    QCoreApplication::processEvents();
    const fs::path file = target / "conversion_form.png";
    ASSERT_TRUE(window.grab().save(QString::fromStdString(file.string())));
    const QImage picture(QString::fromStdString(file.string()));
    EXPECT_EQ(picture.size(), window.size() * window.devicePixelRatioF());
}

}  // namespace
}  // namespace drev::converter
