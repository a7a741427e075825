// Showing a case writes nothing into the project: a project received from another program
// or converted, opened, looked through tab by tab and saved without an edit, is saved as it
// was received. Files whose fields showing a case used to tie together each lost a value
// to a look and a Save (the reproducers of fixtures/README.md): a feed's water type
// replaced by pass 1's, pass 1's replaced after a look at the "Feed" tab, a case without a
// feed water saved at 0 °C, a recycle on stage 2 cleared, a pass of a water type outside
// its guideline set shown as an empty "Configuration" tab, and the project of an archive's
// entry DREVfile.xml dropped for the entry before it, or the entry before it dropped.
#include <QComboBox>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/rules/form/case_controls.h"
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/form/feed_controls.h"
#include "drev/rules/main_window/startup.h"
#include "drev/storage/zip_file.h"
#include "drev/test/archive_entries.h"
#include "drev/test/carbonate_split.h"
#include "drev/test/derived_on_showing.h"
#include "drev/test/file_number.h"
#include "drev/test/project_document_diff.h"
#include "drev/test/project_rows.h"
#include "journey_steps.h"

namespace drev::program::journeys {
namespace {

namespace feed_tab = rules::form::feed_tab;
namespace configuration_tab = rules::form::configuration_tab;

// A reproducer received into the journey's projects folder, and the copy of it as it came.
struct Received {
    fs::path file, asReceived;
};
Received receive(Home& home, const std::string& name) {
    const fs::path folder = home.projects() / "as received";
    fs::create_directories(folder);
    Received received{home.projects() / name, folder / name};
    fs::copy_file(journeyFixture(name), received.file);
    fs::copy_file(journeyFixture(name), received.asReceived);
    return received;
}

void saveWithoutAnEdit(Driver& drev, const Widget& form) {
    drev.menu(form, {"mnuFile", "mnuFileSave"});
    drev.settle();
}

// The last save, and File > Exit.
void saveAndExit(Driver& drev, const Widget& form) {
    saveWithoutAnEdit(drev, form);
    drev.menu(form, {"mnuFile", "mnuExit"});
    exitProgram(drev, "No");
}

// The texts the fields and lists of the form show.
void expectShown(Driver& drev, const Widget& form,
                 std::initializer_list<std::pair<rules::form::NamedControl, std::string>> shown) {
    for (const auto& [control, text] : shown)
        EXPECT_EQ(drev.text(drev.child(form, control)), text) << control.objectName;
}

// The "Feed" and "Configuration" tabs looked at, every stage of the pass shown chosen, and
// the "Feed" tab again: what an engineer does to see what was sent.
void lookThrough(Driver& drev, const Widget& form) {
    drev.showTab(form, "Feed");
    drev.showTab(form, "Configuration");
    const Widget stages = drev.child(form, configuration_tab::StageList);
    drev.choose(stages, "Stage 2");
    drev.choose(stages, "Stage 1");
    drev.showTab(form, "Feed");
}

// Every entry of a list, as it shows them.
std::vector<std::string> entriesOf(Driver& drev, const Widget& list) {
    return drev.gui([&] {
        std::vector<std::string> entries;
        if (auto* combo = qobject_cast<QComboBox*>(list.widget.data()))
            for (int k = 0; k < combo->count(); ++k) entries.push_back(combo->itemText(k).toStdString());
        return entries;
    });
}

// Every case chosen in the case list, and on it every tab shown, on the "Configuration" tab
// every pass and every stage of it: an engineer's look through all that was sent.
void lookThroughEverything(Driver& drev, const Widget& form) {
    for (const std::string& item : entriesOf(drev, drev.child(form, rules::form::entry_window::CaseList))) {
        drev.choose(drev.child(form, rules::form::entry_window::CaseList), item);
        for (const char* tab : {"Feed", "Scaling", "Project Info", "Configuration"}) drev.showTab(form, tab);
        const Widget passes = drev.child(form, configuration_tab::PassList);
        for (const std::string& pass : entriesOf(drev, passes)) {
            drev.choose(passes, pass);
            const Widget stages = drev.child(form, configuration_tab::StageList);
            for (const std::string& stage : entriesOf(drev, stages)) drev.choose(stages, stage);
        }
    }
}

// A project as another program sends it, made from the two-pass sample in the journey's
// projects folder, with a copy as it came: texts at their edges (the project's name with
// blanks around it, no analyst, a blank information and system name, notes with blanks
// around them, a pass, two stages and a vessel named with blanks, a company name beyond
// ASCII with "&", "<" and ">"), in two cases; case 1 of two feed waters, the second the
// first at 2.5 times its salts and pH 8.4, its carbon dioxide and carbonate as the first
// held them.
Received receiveTextsAndTwoFeeds(Home& home) {
    const fs::path folder = home.projects() / "as received";
    fs::create_directories(folder);
    Received received{home.projects() / "received.drev", folder / "received.drev"};
    const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
    xml::Document document;
    archive.LoadProject(document, sampleFolder() / "two_pass_blending.drev");
    const auto set = [&](const std::string& path, const std::string& text) { document.selectSingleNode(path).setText(text); };
    set("//tblDREVProject/Project_Name", "  Two passes, as received  ");
    set("//tblDREVProject/Project_Info", " ");
    set("//tblDREVProject/Analyzer", "");
    set("//tblDREVProject/CompanyInfo", "Kläranlage Ü – Wasserwerk & Söhne <Nord> ");
    set("//tblDREVProject/Num_Cases", "2");
    xml::Node first = document.selectSingleNode("//tblDREVCases");
    xml::Node second = test::CopyRowAfter(first);
    xml::Node feed = first.firstChildElement("tblDREVCaseFeed");
    xml::Node other = test::CopyRowAfter(feed);
    for (xml::Node row : other.selectNodes("tblDREVCaseFeedConc")) {
        xml::Node concentration = row.firstChildElement("Concentration");
        concentration.setText(test::ShortestNumberText(test::fileNumber(concentration.text()).value_or(0.0) * 2.5));
    }
    const xml::Node pass = first.firstChildElement("tblDREVSysPasses");
    const auto stages = pass.selectNodes("tblDREVSysStages");
    const struct {
        xml::Node row;
        const char* field;
        const char* text;
    } fields[] = {{second, "Case_Num", "2"},           {second, "Case_Notes", "one feed water "},
                  {first, "Case_Notes", "  two feed waters  "}, {first, "Sys_Name", " "},
                  {feed, "Fraction", "0.6"},            {other, "Water_ID", "2"},
                  {other, "Fraction", "0.4"},           {other, "PH", "8.4"},
                  {pass, "Pass_Name", " First pass "},  {stages[0], "SName", "Stage 1 "},
                  {stages[0], "PV_Name", "  "},         {stages[1], "SName", " Stage 2"}};
    for (const auto& field : fields) xml::Node(field.row.firstChildElement(field.field)).setText(field.text);
    archive.SaveProject(document, received.file);
    fs::copy_file(received.file, received.asReceived);
    return received;
}

std::string firstCaseValue(const fs::path& project, const std::string& path) {
    const xml::Document document = xml::Document::parse(projectDocument(project));
    const xml::Node node = document.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[1]/" + path);
    return node ? node.text() : "(none)";
}

}  // namespace

// Water types as another program or the converter writes them: a feed of a type that the
// case's guideline set does not offer (10, "Softened Water", of small commercial systems
// only) beside pass 1 of "Well Water"; two feeds of types 1 and 3 beside pass 1 of type 1;
// pass 1 of "Softened Water" in a case of the standard guidelines. Each is shown as it is
// (the feed's own type in the "Water Type" list, the pass with its fields and stages on
// the "Configuration" tab) and saved as it was received.
TEST(Journey, WaterTypesOfAReceivedProjectAreShownAndSavedAsTheyAre) {
    Home home;
    earlierStart(home);
    const Received feedType = receive(home, "feed_water_type_10_becomes_1.drev");
    const Received twoFeeds = receive(home, "two_feeds_pass_water_type_rewritten.drev");
    const Received passType = receive(home, "pass_water_type_blank_configuration.drev");

    home.start({feedType.file.string()}, [&](Driver& drev) {
        Widget form = entryForm(drev);
        lookThrough(drev, form);
        EXPECT_EQ(drev.text(drev.child(form, feed_tab::WaterType)), "Softened Water") << "the feed's own type";
        saveWithoutAnEdit(drev, form);

        form = openProject(drev, form, twoFeeds.file);
        lookThrough(drev, form);
        const Widget waterType = drev.child(form, feed_tab::WaterType);
        EXPECT_EQ(drev.text(waterType), "Well Water, SDI < 3");
        drev.choose(drev.child(form, feed_tab::FeedWater), "2");
        EXPECT_EQ(drev.text(waterType), "Surface Water, Conventional Pretreatment, SDI < 5") << "feed 2's own type";
        drev.choose(drev.child(form, feed_tab::FeedWater), "1");
        saveWithoutAnEdit(drev, form);

        form = openProject(drev, form, passType.file);
        drev.showTab(form, "Configuration");
        // The pass and its fields, not an empty tab.
        expectShown(drev, form,
                    {{configuration_tab::PassList, "Pass 1"}, {configuration_tab::StageList, "Stage 1"},
                     {configuration_tab::FeedFlow, "200.00"}, {configuration_tab::ElementProduct, "BW8-4000"}});
        lookThrough(drev, form);
        saveAndExit(drev, form);
    });
    for (const Received* received : {&feedType, &twoFeeds, &passType}) {
        std::vector<std::string> changed = changedBesideTheDate(received->asReceived, received->file);
        // The total of the solutes of two feeds is summed again from their blend (their
        // carbonate split from each feed's bicarbonate at its pH): the same within 10 parts in a
        // million.
        const double before = std::stod(firstCaseValue(received->asReceived, "TDS"));
        const double after = std::stod(firstCaseValue(received->file, "TDS"));
        if (received == &twoFeeds && std::abs(after - before) <= 1e-5 * before)
            std::erase_if(changed, [](const std::string& value) {
                return value.rfind("/tblDREVProject[1]/tblDREVCases[1]/TDS = ", 0) == 0;
            });
        EXPECT_EQ(changed, std::vector<std::string>{}) << received->file.filename();
    }
    EXPECT_EQ(firstCaseValue(feedType.file, "tblDREVCaseFeed/Water_Type_ID"), "10");
    EXPECT_EQ(firstCaseValue(twoFeeds.file, "tblDREVSysPasses/Water_Type"), "Well Water, SDI < 3");
}

// A case without a feed water (at 25 °C) gets one as the "Feed" tab shows it: the whole of
// the case's water, at the case's temperature and of its water type. The case was saved at
// 0 °C.
TEST(Journey, ACaseWithoutAFeedWaterKeepsItsTemperature) {
    Home home;
    earlierStart(home);
    const Received received = receive(home, "case_without_feed_temperature_lost.drev");

    home.start({received.file.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        lookThrough(drev, form);
        expectShown(drev, form, {{feed_tab::FeedTemperature, "25.0"}, {feed_tab::WaterType, "Well Water, SDI < 3"}});
        saveAndExit(drev, form);
    });
    EXPECT_EQ(firstCaseValue(received.file, "Temperature"), "25");
    EXPECT_EQ(firstCaseValue(received.file, "tblDREVCaseFeed/Fraction"), "1");
    EXPECT_EQ(firstCaseValue(received.file, "tblDREVCaseFeed/Water_Type_ID"), "1") << "pass 1's type";
    // Beside the feed and the total of its solutes (the case's feed is entered ion by ion),
    // nothing changed.
    std::vector<std::string> changed = changedBesideTheDate(received.asReceived, received.file);
    std::erase_if(changed, [](const std::string& value) {
        return value.find("/tblDREVCaseFeed") != std::string::npos ||
               value.rfind("/tblDREVProject[1]/tblDREVCases[1]/TDS = ", 0) == 0;
    });
    EXPECT_EQ(changed, std::vector<std::string>{});
}

// A stage recycle stored on stage 2 (from stage 2, switched on): every stage shown, the
// recycle stays on and stage 2 shows it, and the project is saved as it was received.
// Showing stage 1 switched the recycle off, and showing stage 2 cleared it.
TEST(Journey, ARecycleOnTheSecondStageIsShownAndKept) {
    Home home;
    earlierStart(home);
    const Received received = receive(home, "stage2_recycle.drev");

    home.start({received.file.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        drev.showTab(form, "Configuration");
        EXPECT_TRUE(drev.isChecked(drev.child(form, configuration_tab::StageRecycleBox))) << "the pass's recycle";
        drev.choose(drev.child(form, configuration_tab::StageList), "Stage 2");
        EXPECT_TRUE(drev.isShown(drev.child(form, configuration_tab::StageRecycleBox)));
        EXPECT_TRUE(drev.isChecked(drev.child(form, configuration_tab::StageRecycleBox)));
        expectShown(drev, form,
                    {{configuration_tab::StageRecycleFlow, "12.00"}, {configuration_tab::RecycleRatio, "0.5"},
                     {configuration_tab::RecycleFrom, "2"}});
        lookThrough(drev, form);
        saveAndExit(drev, form);
    });
    EXPECT_EQ(changedBesideTheDate(received.asReceived, received.file), std::vector<std::string>{});
    EXPECT_EQ(firstCaseValue(received.file, "tblDREVSysPasses/tblDREVSysStages[2]/RecStream"), "12");
}

// A project received with texts at their edges (a name with blanks around it, no analyst,
// a blank information and system name, notes with blanks around them, a pass, stages and a
// vessel named with blanks, a company name beyond ASCII with "&", "<" and ">") and a case of
// two feed waters whose carbon dioxide and carbonate another program wrote: opened with
// File > Open, looked through (every case, every tab, every pass and stage) and saved with
// File > Save, it keeps every text as it came; of its feeds only the carbon dioxide and
// carbonate change, split from their bicarbonate at their pH (with the case's TDS and pH of
// their blend). Opened, looked through and saved again, the file is the same, every number
// to the last bit. A look wrote the texts trimmed, and each open split the carbonate once
// more, so that every save differed.
TEST(Journey, AReceivedProjectKeepsItsTextsAndItsFeedsAreSplitOnceAndForAll) {
    Home home;
    earlierStart(home);
    home.writeSetting("Main", "UnitIndex", "3");   // the file's m³/h and bar
    const Received received = receiveTextsAndTwoFeeds(home);
    const fs::path firstSave = home.projects() / "as first saved" / received.file.filename();
    const auto texts = [](const fs::path& file) {
        const xml::Document document = xml::Document::parse(projectDocument(file));
        std::vector<std::string> values;
        for (const char* field : {"Project_Name", "Project_Info", "Analyzer", "CompanyInfo", "Case_Notes", "Sys_Name",
                                  "Pass_Name", "SName", "PV_Name"})
            for (const xml::Node& node : document.selectNodes(std::string("//") + field))
                values.push_back(std::string(field) + " \"" + node.text() + "\"");
        return values;
    };
    home.start({}, [&](Driver& drev) {
        Widget form = openProject(drev, entryForm(drev), received.file);
        lookThroughEverything(drev, form);
        saveWithoutAnEdit(drev, form);
        // As received, but for the feeds' carbon dioxide and carbonate, split from their
        // bicarbonate, and what showing a case derives (the sample holds stale or no totals:
        // the case's TDS and pH of the blend, the system's recovery, the passes' areas).
        const std::set<double> carbonate = drev.gui([] { return test::CarbonateSoluteNumbers(); });
        const xml::Document before = xml::Document::parse(projectDocument(received.asReceived));
        const xml::Document after = xml::Document::parse(projectDocument(received.file));
        auto differences = test::DocumentDifferences(before, after, {"Design_Date"}, 0.0, 0.0);
        std::size_t split = 0;
        std::erase_if(differences, [&](const test::DocumentDifference& d) {
            if (test::SplitFromBicarbonate(d, after, carbonate)) return ++split, true;
            return test::DerivedOnShowing(d, after);
        });
        EXPECT_EQ(differences.size(), 0u) << test::DescribeDifferences(differences);
        EXPECT_GT(split, 0u) << "the carbonate as another program wrote it";
        EXPECT_EQ(texts(received.file), texts(received.asReceived));
        fs::create_directories(firstSave.parent_path());
        fs::copy_file(received.file, firstSave);

        form = openProject(drev, form, received.file);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "  Two passes, as received  ");
        lookThroughEverything(drev, form);
        saveAndExit(drev, form);
    });
    // The second save: the same file, every number to the last bit.
    std::vector<std::string> again = differingValues(firstSave, received.file, 0.0);
    std::erase_if(again, [](const std::string& value) { return value.find("/Design_Date = ") != std::string::npos; });
    EXPECT_EQ(again, std::vector<std::string>{});
}

// A project received with feed waters beside the case's own that hold no analysis, at no
// share: opened with File > Open, its Feed tab shown, calculated with Calculation > Run and
// saved with File > Save As, each feed water keeps what the file gave it; those without an
// analysis are written with a row for each of their solutes at 0 or at the chemistry's floor
// (the open reads them so), and the run adds nothing to any of them.
TEST(Journey, FeedWatersWithoutAnAnalysisAreSavedAfterARunAsTheyCame) {
    Home home;
    earlierStart(home);
    const fs::path folder = home.projects() / "as received";
    fs::create_directories(folder);
    const fs::path file = home.projects() / "feeds.drev", asReceived = folder / "feeds.drev";
    const fs::path saved = home.projects() / "feeds after a run.drev";
    const storage::ZipFile archive(rules::main_window::FindDataFolder(programFolder()));
    xml::Document document;
    archive.LoadProject(document, sampleFolder() / "brackish_one_pass.drev");
    std::vector<xml::Node> feeds{document.selectSingleNode("//tblDREVCaseFeed")};
    while (feeds.size() < 5) feeds.push_back(test::CopyRowAfter(feeds.back()));
    const char* shares[] = {"0.75", "0.25", "0", "0", "0"};
    for (std::size_t f = 0; f < feeds.size(); ++f) {
        feeds[f].firstChildElement("Water_ID").setText(std::to_string(f + 1));
        feeds[f].firstChildElement("Fraction").setText(shares[f]);
        if (f >= 2)
            for (xml::Node row : feeds[f].selectNodes("tblDREVCaseFeedConc")) row.remove();
    }
    archive.SaveProject(document, file);
    fs::copy_file(file, asReceived);

    std::set<double> carbonate;
    home.start({}, [&](Driver& drev) {
        carbonate = drev.gui([] { return test::CarbonateSoluteNumbers(); });
        Widget form = openProject(drev, entryForm(drev), file);
        drev.showTab(form, "Feed");
        drev.menu(form, {"mnuCal", "mnuCalRun"});
        drev.waitForReports();   // the run calculates the blend of the two feeds with an analysis
        drev.menu(drev.mainWindow(), {"mnuFile", "mnuFileSaveAs"});
        drev.fileDialog(saved);
        exitProgram(drev, "No");
    });
    const xml::Document before = xml::Document::parse(projectDocument(asReceived));
    const xml::Document after = xml::Document::parse(projectDocument(saved));
    auto differences = test::DocumentDifferences(before, after, {}, test::kDerivedRoundTrip, 1e-12);
    std::size_t rows = 0;
    std::erase_if(differences, [&](const test::DocumentDifference& d) {
        if (d.path.find("/tblDREVCaseFeed") == std::string::npos) return true;   // the run's results
        rows += test::ConcentrationRowAdded(d) ? 1 : 0;
        return test::DerivedOnShowing(d, after) || test::SplitFromBicarbonate(d, after, carbonate);
    });
    EXPECT_EQ(differences.size(), 0u) << test::DescribeDifferences(differences);
    EXPECT_EQ(rows, 3 * feeds.front().selectNodes("tblDREVCaseFeedConc").size()) << "each solute of the three feeds";
}

// An archive of two entries: the project is the entry named DREVfile.xml, which a Save
// writes back first, the other entry kept after it as it came (the first entry was read,
// and a Save dropped DREVfile.xml's project; later a Save wrote DREVfile.xml alone and
// dropped the other entry). An archive of two entries neither of which has that name is
// refused, its entries named, and the open project stays.
TEST(Journey, TheProjectOfAnArchiveIsItsEntryDREVfile) {
    Home home;
    earlierStart(home);
    const Received twoEntries = receive(home, "first_entry_not_DREVfile.drev");
    const Received noneNamed = receive(home, "two_entries_none_named.drev");

    home.start({twoEntries.file.string()}, [&](Driver& drev) {
        const Widget form = entryForm(drev);
        EXPECT_EQ(drev.text(drev.child(form, rules::form::entry_window::ProjectName)), "Brackish well water");
        lookThrough(drev, form);
        saveWithoutAnEdit(drev, form);

        drev.menu(form, {"mnuFile", "mnuFileOpen"});
        drev.fileDialog(noneNamed.file);
        EXPECT_EQ(answerMessage(drev, "OK"),
                  "The project file " + noneNamed.file.string() + " could not be opened.\n\nThe file " +
                      noneNamed.file.string() +
                      " is not a readable DREV archive: it is not a DREV project file (it holds 2 entries, \"aaa.xml\" "
                      "and \"project.xml\", and none is named \"DREVfile.xml\", the name of DREV's document)");
        const Widget still = entryForm(drev);
        EXPECT_EQ(drev.text(drev.child(still, rules::form::entry_window::ProjectName)), "Brackish well water");
        drev.menu(still, {"mnuFile", "mnuExit"});
        exitProgram(drev, "No");
    });
    EXPECT_EQ(changedBesideTheDate(twoEntries.asReceived, twoEntries.file), std::vector<std::string>{});
    const std::vector<test::ArchiveEntry> received = test::ArchiveEntries(twoEntries.asReceived),
                                          saved = test::ArchiveEntries(twoEntries.file);
    ASSERT_EQ(received.size(), 2u);
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].name, "DREVfile.xml") << "the project first, for readers that take the first entry";
    EXPECT_EQ(saved[1], received[0]) << "the other entry as it came";
    EXPECT_EQ(contentOf(noneNamed.file), contentOf(noneNamed.asReceived));
}

}  // namespace drev::program::journeys
