// Saving and opening whole project files: the round trip of a three-case project, the
// archive's form, and every way a save or an open can fail, with the file on disk and the
// open project left as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "drev/base/error.h"
#include "drev/base/ole_date.h"
#include "drev/test/left_temporaries.h"
#include "drev/test/replaced_files.h"
#include "project_file_support.h"

using namespace drev;
using namespace drev::storage;
using namespace drev::storage::testing;

namespace {

// The document of a project file with every Design_Date taken out (each save stamps its
// own time).
std::string documentWithoutDates(const fs::path& file, const fs::path& dataFolder) {
    xml::Document document;
    ZipFile(dataFolder).LoadProject(document, file);
    for (xml::Node date : document.selectNodes("//Design_Date")) date.remove();
    return document.toString();
}

// Every value that the project document holds, compared between the project saved and the
// project read back. Numbers must be equal to the bit.
void expectSameStoredValues(model::cDREVProject& saved, model::cDREVProject& read) {
    EXPECT_EQ(read.Proj_Name(), saved.Proj_Name());
    EXPECT_EQ(read.Proj_Info(), saved.Proj_Info());
    EXPECT_EQ(read.Analyzer()->PersonName(), saved.Analyzer()->PersonName());
    EXPECT_EQ(read.Analyzer()->Company(), saved.Analyzer()->Company());
    EXPECT_EQ(read.Display_hint(), saved.Display_hint());
    EXPECT_EQ(read.Flow_Unit_Idx(), saved.Flow_Unit_Idx());
    EXPECT_EQ(read.Press_Unit_Idx(), saved.Press_Unit_Idx());
    EXPECT_EQ(read.Temperature_Unit(), saved.Temperature_Unit());
    EXPECT_EQ(read.Num_Cases(), saved.Num_Cases());
    EXPECT_EQ(read.Unit()->ID(), saved.Flow_Unit_Idx());
    ASSERT_EQ(read.Proj_Cases()->Count(), saved.Proj_Cases()->Count());

    for (std::int32_t c = 1; c <= saved.Proj_Cases()->Count(); ++c) {
        SCOPED_TRACE("case " + std::to_string(c));
        auto a = saved.Proj_Cases()->Item(c);
        auto b = read.Proj_Cases()->Item(c);
        EXPECT_EQ(b->ItemNum(), a->ItemNum());
        EXPECT_EQ(b->Note(), a->Note());
        EXPECT_EQ(b->System()->SName(), a->System()->SName());
        EXPECT_EQ(b->System()->Recovery(), a->System()->Recovery());
        EXPECT_EQ(b->WaterFed()->Flow()->Value(), a->WaterFed()->Flow()->Value());
        // The stored temperature; the blended feed's is blended again from the feeds.
        EXPECT_EQ(b->Fed_Adjusted()->Temperature()->Value(), a->WaterFed()->Temperature()->Value());
        EXPECT_EQ(b->Fed_Rejected()->Temperature()->Value(), a->WaterFed()->Temperature()->Value());
        EXPECT_EQ(b->Fed_Adjusted()->pH(), a->Fed_Adjusted()->pH());
        EXPECT_EQ(b->Dosing_Chem()->ID(), a->Dosing_Chem()->ID());
        EXPECT_EQ(b->Dosing_Chem()->RName(), "H2SO4");
        EXPECT_EQ(b->AcidAdded()->Value(), a->AcidAdded()->Value());
        EXPECT_EQ(b->Balance_Chem()->ID(), a->Balance_Chem()->ID());
        EXPECT_EQ(b->Balance_Chem()->RName(), "NaCl");
        EXPECT_EQ(b->EnterIons(), a->EnterIons());
        EXPECT_EQ(b->ResultFileName(), a->ResultFileName());
        EXPECT_EQ(b->ResultCalculation(), a->ResultCalculation());
        EXPECT_EQ(b->ScalingRecovery(), a->ScalingRecovery());
        EXPECT_EQ(b->ScalingType(), a->ScalingType());
        EXPECT_EQ(b->ScalingAcidWater(), a->ScalingAcidWater());
        EXPECT_EQ(b->ScalingMembrane(), a->ScalingMembrane());
        EXPECT_EQ(b->WaterFed()->TDS()->Unit_Index(), a->WaterFed()->TDS()->Unit_Index());
        EXPECT_EQ(b->SmallCommercial(), a->SmallCommercial());
        EXPECT_EQ(b->System()->EnablePWTdP(), a->System()->EnablePWTdP());
        EXPECT_EQ(b->DateLastUpdated(), a->DateLastUpdated());
        EXPECT_EQ(b->System()->BlendPermeate(), a->System()->BlendPermeate());
        EXPECT_EQ(b->System()->BlendPermeateFlow()->Value(), a->System()->BlendPermeateFlow()->Value());
        EXPECT_EQ(b->SpareSalts(), storage::state().SpareSalts);

        ASSERT_EQ(b->WaterFeeds()->Count(), a->WaterFeeds()->Count());
        for (std::int32_t f = 1; f <= a->WaterFeeds()->Count(); ++f) {
            auto x = a->WaterFeeds()->Item(f);
            auto y = b->WaterFeeds()->Item(f);
            EXPECT_EQ(y->FeedNum(), x->FeedNum());
            EXPECT_EQ(y->Feeding_Fraction(), x->Feeding_Fraction());
            EXPECT_EQ(y->pH(), x->pH());
            EXPECT_EQ(y->ID(), x->ID());
            ASSERT_EQ(y->Impurities()->Count(), x->Impurities()->Count());
            for (std::int32_t s = 1; s <= x->Impurities()->Count(); ++s) {
                EXPECT_EQ(y->Impurities()->Item(s)->Component()->ID(), x->Impurities()->Item(s)->Component()->ID());
                EXPECT_EQ(y->Impurities()->Item(s)->Concentration()->Value(),
                          x->Impurities()->Item(s)->Concentration()->Value());
            }
        }

        auto passesA = a->System()->Passes();
        auto passesB = b->System()->Passes();
        ASSERT_EQ(passesB->Count(), passesA->Count());
        for (std::int32_t p = 1; p <= passesA->Count(); ++p) {
            auto x = passesA->Item(p);
            auto y = passesB->Item(p);
            EXPECT_EQ(y->PassNum(), x->PassNum());
            EXPECT_EQ(y->ID(), x->ID());
            EXPECT_EQ(y->Pass_Name().text(), x->Pass_Name().text());
            EXPECT_EQ(y->Pump()->Pressure()->Value(), x->Pump()->Pressure()->Value());
            EXPECT_EQ(y->ExitPressure()->Value(), x->ExitPressure()->Value());
            EXPECT_EQ(y->Pump()->Set_Point()->Value(), x->Pump()->Set_Point()->Value());
            EXPECT_EQ(y->Conc_Ratio(), x->Conc_Ratio());
            EXPECT_EQ(y->permeate_stream()->Flow()->Value(), x->permeate_stream()->Flow()->Value());
            EXPECT_EQ(y->feed_stream()->Flow()->Value(), x->feed_stream()->Flow()->Value());
            EXPECT_EQ(y->feed_stream()->Water_Type(), x->feed_stream()->Water_Type());
            EXPECT_EQ(y->feed_stream()->ID(), x->feed_stream()->ID());
            EXPECT_EQ(y->fouling_factor(), x->fouling_factor());
            EXPECT_EQ(y->RecircOption(), x->RecircOption());
            EXPECT_EQ(y->Recovery(), x->Recovery());
            EXPECT_EQ(y->SideStream(), x->SideStream());
            EXPECT_EQ(y->StageRecirc(), x->StageRecirc());
            EXPECT_EQ(y->TotalArea()->Value(), x->TotalArea()->Value());
            EXPECT_EQ(y->SideFeed()->pH(), x->SideFeed()->pH());
            EXPECT_EQ(y->SideFeed()->Dosing_Chem()->RName(), x->SideFeed()->Dosing_Chem()->RName());
            EXPECT_EQ(y->SideFeed()->Dosing_Amt()->Value(), x->SideFeed()->Dosing_Amt()->Value());
            EXPECT_EQ(y->SideFeed()->DegasData(), x->SideFeed()->DegasData());
            EXPECT_EQ(y->SideFeed()->DegasOption(), x->SideFeed()->DegasOption());
            // Not stored: the concentrate is feed less permeate, the pump's efficiency stage 1's.
            EXPECT_EQ(y->Concentrate_Stream()->Flow()->Value(),
                      x->feed_stream()->Flow()->Value() - x->permeate_stream()->Flow()->Value());
            EXPECT_EQ(y->Pump()->Efficiency(), x->Stages()->Item(1)->BoosterPump()->Efficiency());

            ASSERT_EQ(y->Stages()->Count(), x->Stages()->Count());
            for (std::int32_t s = 1; s <= x->Stages()->Count(); ++s) {
                auto u = x->Stages()->Item(s);
                auto v = y->Stages()->Item(s);
                EXPECT_EQ(v->ID(), u->ID());
                EXPECT_EQ(v->Stage_Name(), u->Stage_Name());
                EXPECT_EQ(v->BackPressure()->Value(), u->BackPressure()->Value());
                EXPECT_EQ(v->BoosterPump()->Pressure()->Value(), u->BoosterPump()->Pressure()->Value());
                EXPECT_EQ(v->BoosterPump()->Efficiency(), u->BoosterPump()->Efficiency());
                EXPECT_EQ(v->BoosterPumpOption(), u->BoosterPumpOption().empty() ? "Calc" : u->BoosterPumpOption());
                EXPECT_EQ(v->PressDropInPlumbing()->Value(), u->PressDropInPlumbing()->Value());
                EXPECT_EQ(v->RecircleFrom(), u->RecircleFrom());
                EXPECT_EQ(v->RecircleRatio(), u->RecircleRatio());
                EXPECT_EQ(v->RecircleStream()->Flow()->Value(), u->RecircleStream()->Flow()->Value());
                EXPECT_EQ(v->Num_PVs(), u->Num_PVs());
                auto pu = u->PressureVessels()->PV();
                auto pv = v->PressureVessels()->PV();
                EXPECT_EQ(pv->PV_Name(), pu->PV_Name());
                EXPECT_EQ(pv->Num_Elements(), pu->Elements()->Count());
                ASSERT_EQ(pv->Elements()->Count(), pu->Elements()->Count());
                for (std::int32_t e = 1; e <= pu->Elements()->Count(); ++e) {
                    auto m = pu->Elements()->Item(e);
                    auto n = pv->Elements()->Item(e);
                    EXPECT_EQ(n->ProdName(), m->ProdName());
                    EXPECT_EQ(n->Ele_Type(), m->Ele_Type());
                    EXPECT_EQ(n->Membrane()->MType(), m->Membrane()->MType());
                    EXPECT_EQ(n->Membrane()->fouling_factor(), m->Membrane()->fouling_factor());
                }
            }
        }
    }
}

class ProjectSaveOpenTest : public ProjectFileTest {
protected:
    // A project file that a failed save must leave byte for byte.
    fs::path existingFile() {
        fs::path file = folder / "existing.drev";
        EXPECT_TRUE(main.SaveProject(sampleProject(), file.string()));
        return file;
    }

    // The saves of these tests fail: the file keeps its bytes, the open document and the
    // cases' dates stay.
    void expectSaveLeavesAll(const fs::path& file, const std::shared_ptr<model::cDREVProject>& project,
                             const std::function<void()>& save, const std::string& what) {
        const std::string before = readBytes(file);
        auto document = std::make_shared<xml::Document>();
        storage::state().ProjDoc = document;
        std::vector<OleDate> dates;
        for (const auto& item : *project->Proj_Cases()) dates.push_back(item->DateLastUpdated());
        save();
        EXPECT_EQ(readBytes(file), before) << what;
        EXPECT_EQ(storage::state().ProjDoc, document) << what;
        std::size_t k = 0;
        for (const auto& item : *project->Proj_Cases()) EXPECT_EQ(item->DateLastUpdated(), dates[k++]) << what;
        std::size_t leftovers = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().find(".saving-") != std::string::npos) ++leftovers;
        EXPECT_EQ(leftovers, 0u) << what << ": a half-written file was left behind";
    }
};

}  // namespace

TEST_F(ProjectSaveOpenTest, ThreeCaseProjectSurvivesSaveAndOpen) {
    auto saved = sampleProject();
    const fs::path file = folder / "sample.drev";
    const OleDate before = oleDateNow();
    ASSERT_TRUE(main.SaveProject(saved, file.string()));
    EXPECT_TRUE(host.messages.empty());
    // Every save stamps every case; the stamp is what the file holds.
    for (const auto& item : *saved->Proj_Cases()) {
        EXPECT_GE(item->DateLastUpdated(), before);
        EXPECT_LE(item->DateLastUpdated(), oleDateNow());
    }
    ASSERT_TRUE(storage::state().ProjDoc);
    EXPECT_EQ(storage::state().ProjDoc->selectNodes("/dataroot/tblDREVProject/tblDREVCases").size(), 3u);

    auto read = open(file);
    for (const auto& message : host.messages) ADD_FAILURE() << message;
    ASSERT_TRUE(read);
    expectSameStoredValues(*saved, *read);
    EXPECT_EQ(storage::state().ProjectTitle, file.string());

    // What was read, saved again, gives the same document but for the dates.
    const fs::path again = folder / "again.drev";
    ASSERT_TRUE(main.SaveProject(read, again.string()));
    EXPECT_EQ(documentWithoutDates(again, folder), documentWithoutDates(file, folder));
}

TEST_F(ProjectSaveOpenTest, TheDocumentFollowsTheBaseDocumentAndTheCollections) {
    // (The archive's form, one deflated entry "DREVfile.xml" without password, is the
    // archive's own test.)
    ASSERT_TRUE(main.SaveProject(sampleProject(), (folder / "order.drev").string()));
    const xml::Document& doc = *storage::state().ProjDoc;
    // Project fields first, then the cases; in a case its fields, feeds, passes; stages last.
    std::vector<std::string> names;
    for (const xml::Node& child : doc.selectSingleNode("/dataroot/tblDREVProject").childElements())
        names.push_back(child.name());
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(names[0], "Project_Name");
    EXPECT_EQ(names[8], "Num_Cases");
    EXPECT_EQ(names[9], "tblDREVCases");
    std::vector<std::string> inFirstCase;
    for (const xml::Node& child : doc.selectSingleNode("/dataroot/tblDREVProject/tblDREVCases[1]").childElements())
        inFirstCase.push_back(child.name());
    ASSERT_EQ(inFirstCase.size(), 27u);
    EXPECT_EQ(inFirstCase[23], "BlendPermeateFlow");
    EXPECT_EQ(inFirstCase[24], "tblDREVCaseFeed");
    EXPECT_EQ(inFirstCase[25], "tblDREVCaseFeed");
    EXPECT_EQ(inFirstCase[26], "tblDREVSysPasses");
    // One concentration element per solute, zeros included; the pass's stages last.
    EXPECT_EQ(doc.selectNodes("/dataroot/tblDREVProject/tblDREVCases[1]/tblDREVCaseFeed[1]/tblDREVCaseFeedConc").size(),
              22u);
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[1]/tblDREVCaseFeed[1]/tblDREVCaseFeedConc[Solute_ID=18]/Concentration")
                  .text(),
              "0");
    EXPECT_EQ(doc.selectNodes("//tblDREVCases[2]/tblDREVSysPasses").size(), 2u);
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses/*[last()]").name(), "tblDREVSysStages");
    // Values as the fields' kinds write them.
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[1]/EnterIons").text(), "-1");
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[1]/Scaling_Feed_Acid").text(), "true");
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[1]/Dosing_Chem_Added").text(), "12.345678901234567");
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses/tblDREVSysStages[2]/BoosterPumpOption").text(),
              "Calc");
    EXPECT_EQ(doc.selectSingleNode("//tblDREVCases[2]/tblDREVSysPasses[2]/SideFeedAmt").text(), "1e-07");
}

// A stage without vessels is stored without a vessel description; a vessel is described by
// its first element, not by the element list's own scratch element, which may be one that
// has left the vessel.
TEST_F(ProjectSaveOpenTest, AStageIsStoredAsItsFirstElement) {
    auto project = sampleProject();
    auto stages = project->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages();
    auto withoutVessels = stages->Item(1);
    withoutVessels->Num_PVs(0);
    auto changed = stages->Item(2)->PressureVessels()->PV()->Elements();
    // The vessel shortened to 3 elements and given another product: the scratch element
    // still holds the sixth element, which has left the vessel.
    for (std::int32_t k = changed->Count(); k > 3; --k) changed->Remove(k);
    for (const auto& element : *changed) element->ProdName("BW8-400 neu");
    ASSERT_TRUE(main.SaveProject(project, (folder / "stages.drev").string()));
    const xml::Document& doc = *storage::state().ProjDoc;
    const xml::Node first = doc.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses/tblDREVSysStages[1]");
    EXPECT_EQ(first.firstChildElement("Num_Ele_In_PV").text(), "0");
    EXPECT_EQ(first.firstChildElement("Fouling_Factor").text(), "0");
    EXPECT_EQ(first.firstChildElement("Ele_ProdName").text(), "");
    EXPECT_EQ(first.firstChildElement("PV_Name").text(), "");
    EXPECT_EQ(first.firstChildElement("M_Type").text(), "");
    const xml::Node second = doc.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses/tblDREVSysStages[2]");
    EXPECT_EQ(second.firstChildElement("Num_Ele_In_PV").text(), "3");
    EXPECT_EQ(second.firstChildElement("Ele_ProdName").text(), "BW8-400 neu");
}

TEST_F(ProjectSaveOpenTest, AFailedSaveLeavesTheFileAndTheProject) {
    const fs::path file = existingFile();
    host.messages.clear();

    // A base document that cannot be loaded: the message, and false.
    struct Unloadable {
        const char* what;
        std::function<void()> spoil;
    } unloadable[] = {
        {"base document that does not parse",
         [&] { writeZip(folder / ZipFile::TemplateFile, {{"DREVfile.xml", "<dataroot><tblDREVProject>"}}); }},
        {"base document missing", [&] { fs::remove(folder / ZipFile::TemplateFile); }},
    };
    for (const auto& base : unloadable) {
        SCOPED_TRACE(base.what);
        base.spoil();
        host.messages.clear();
        auto project = sampleProject();
        expectSaveLeavesAll(file, project, [&] { EXPECT_FALSE(main.SaveProject(project, file.string())); }, base.what);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].rfind("Unable to create a new project.  The reason was: ", 0), 0u) << host.messages[0];
    }

    // A base document that lacks what the project needs: the error reaches the caller.
    for (const char* lacking : {"//tblDREVCases/BlendPermeate", "//tblDREVSysPasses"}) {
        SCOPED_TRACE(lacking);
        xml::Document base = templateDocument();
        base.selectSingleNode(lacking).remove();
        writeBase(base);
        auto project = sampleProject();
        expectSaveLeavesAll(file, project,
                            [&] { expectError([&] { main.SaveProject(project, file.string()); }, err::InvalidArgument, lacking); },
                            lacking);
    }
    writeBase(templateDocument());

    struct Spoiler {
        const char* what;
        long number;
        std::function<void(model::cDREVProject&)> spoil;
    } spoilers[] = {
        {"a recovery that is not a number", err::Overflow,
         [](model::cDREVProject& p) { p.Proj_Cases()->Item(2)->System()->Passes()->Item(2)->Recovery(std::nan("")); }},
        {"an infinite flow", err::Overflow,
         [](model::cDREVProject& p) {
             p.Proj_Cases()->Item(3)->WaterFed()->Flow()->Value(std::numeric_limits<double>::infinity());
         }},
        {"a control character in a note", err::InvalidArgument,
         [](model::cDREVProject& p) { p.Proj_Cases()->Item(3)->Note("Ende\x1b[0m"); }},
        {"broken UTF-8 in the project name", err::InvalidArgument, [](model::cDREVProject& p) { p.Proj_Name("K\xE4rnten"); }},
        {"a vessel of 20 elements, which would not open again", err::InvalidArgument,
         [](model::cDREVProject& p) {
             auto vessel = p.Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV();
             for (int k = 0; k < 14; ++k) vessel->Elements()->Add(std::make_shared<model::cElement>());
         }},
        // The file would hold more than a project file may: it could not be opened again.
        {"notes longer than a project file may hold", err::InvalidArgument,
         [](model::cDREVProject& p) { p.Proj_Info(std::string(ZipFile::MaxEntryBytes, 'n')); }},
        {"a pass name that is an object", err::TypeMismatch,
         [](model::cDREVProject& p) {
             p.Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Pass_Name(model::Variant(std::make_shared<model::cRect>()));
         }},
    };
    for (const auto& spoiler : spoilers) {
        SCOPED_TRACE(spoiler.what);
        auto project = sampleProject();
        spoiler.spoil(*project);
        expectSaveLeavesAll(file, project,
                            [&] { expectError([&] { main.SaveProject(project, file.string()); }, spoiler.number, spoiler.what); },
                            spoiler.what);
    }

    {
        SCOPED_TRACE("a target that cannot be replaced");
        const fs::path target = folder / "occupied";
        fs::create_directories(target / "inside");
        auto project = sampleProject();
        expectSaveLeavesAll(file, project,
                            [&] { expectError([&] { main.SaveProject(project, target.string()); }, err::FileAccess, "directory"); },
                            "directory");
        EXPECT_TRUE(fs::is_directory(target / "inside"));
    }
}

TEST_F(ProjectSaveOpenTest, AFileThatCannotBeOpenedChangesNothing) {
    // A valid file, then damaged in several ways.
    const fs::path good = folder / "good.drev";
    ASSERT_TRUE(main.SaveProject(sampleProject(), good.string()));
    const std::string bytes = readBytes(good);

    xml::Document invalid = templateDocument();
    invalid.selectSingleNode("//tblDREVCases/Recovery").setText("viel");

    struct Damage {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;   // a part of the reason shown
    } damages[] = {
        {"missing.drev", [](const fs::path&) {}, "not found"},
        {"notzip.drev", [](const fs::path& p) { writeBytes(p, "DREV project, but not a zip archive"); }, "not a readable"},
        {"empty.drev",
         [](const fs::path& p) { writeBytes(p, std::string("PK\x05\x06", 4) + std::string(18, '\0')); }, "holds no document"},
        {"locked.drev", [](const fs::path& p) { writeZip(p, {{"DREVfile.xml", "<dataroot/>"}}, "secret"); },
         "protected by a password"},
        {"truncated.drev", [&](const fs::path& p) { writeBytes(p, bytes.substr(0, bytes.size() / 2)); }, "not a readable"},
        {"flipped.drev",
         [&](const fs::path& p) {
             std::string damaged = bytes;
             for (std::size_t k = 60; k < 90; ++k) damaged[k] = static_cast<char>(damaged[k] ^ 0x5A);
             writeBytes(p, damaged);
         },
         "not a readable"},
        {"broken.drev", [](const fs::path& p) { writeZip(p, {{"DREVfile.xml", "<dataroot><tblDREVProject>"}}); }, ""},
        // Two entries, neither named as DREV names its document: which one is the project
        // cannot be told.
        {"two.drev",
         [&](const fs::path& p) {
             writeZip(p, {{"aaa.xml", templateDocument().toString()}, {"bbb.xml", templateDocument().toString()}});
         },
         "it holds 2 entries, \"aaa.xml\" and \"bbb.xml\", and none is named \"DREVfile.xml\""},
        // Files that used to open with changed values, take minutes or gigabytes, or end
        // in the schema validator's internal error.
        {"bitflip.drev", [](const fs::path& p) { fs::copy_file(fixturePath("bitflip_conc_8015.drev"), p); },
         "it is damaged (its contents do not match the checksum stored with them)"},
        {"hyphens.drev", [](const fs::path& p) { fs::copy_file(fixturePath("comment_dashes_512k.drev"), p); },
         "The file is damaged, or it is not a DREV project file.\r\nLine 2: a comment holds a double hyphen, which no "
         "comment may hold."},
        {"bomb.drev", [](const fs::path& p) { fs::copy_file(fixturePath("bomb_63mib_elements.drev"), p); },
         "is too large to open: its document takes 63"},
        {"entity.drev",
         [&](const fs::path& p) {
             std::string text = templateDocument().toString();
             text.insert(text.find("<dataroot"), "<!DOCTYPE dataroot [<!ENTITY n 'Name'>]>\n");
             text.replace(text.find("<Project_Name>"), 14, "<Project_Name>&n;");
             writeZip(p, {{"DREVfile.xml", text}});
         },
         "document type declaration"},
        {"invalid.drev", [&](const fs::path& p) { writeZip(p, {{"DREVfile.xml", invalid.toString()}}); }, "Recovery"},
        // Numbers the schema takes that no field of the project can hold: they used to end
        // the program's start-up.
        {"flow_1e400.drev", [](const fs::path& p) { fs::copy_file(fixturePath("flow_1e400.drev"), p); },
         "Case 1: the file gives \"System Feed Flow\" (top of the entry form) the value \"1e400\", a number too "
         "large to show; a number of a project file lies between -1E+300 and 1E+300."},
        {"fraction_1e300.drev", [](const fs::path& p) { fs::copy_file(fixturePath("fraction_1e300.drev"), p); },
         "Case 1, feed water 1: the file gives \"Feed Pct\" (Feed tab) the value \"1e300\", a number too large for "
         "the field; it holds numbers between -3.4E+38 and 3.4E+38."},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        const fs::path file = folder / damage.name;
        damage.make(file);
        auto openDocument = std::make_shared<xml::Document>();
        storage::state().ProjDoc = openDocument;
        storage::state().ProjectTitle = "the open project";
        const std::int32_t waterTypes = storage::state().WaterTypeList->Count();
        host.messages.clear();

        EXPECT_FALSE(open(file));
        ASSERT_EQ(host.messages.size(), 1u);
        const std::string prefix = "Error in GetProject() routine loading the project file: " + file.string() + "\r\n\r\n";
        EXPECT_EQ(host.messages[0].rfind(prefix, 0), 0u) << host.messages[0];
        EXPECT_NE(host.messages[0].find(damage.reason), std::string::npos) << host.messages[0];
        EXPECT_GT(host.messages[0].size(), prefix.size() + 4);
        EXPECT_EQ(storage::state().ProjDoc, openDocument);
        EXPECT_EQ(storage::state().ProjectTitle, "the open project");
        EXPECT_EQ(storage::state().WaterTypeList->Count(), waterTypes);
    }
}

// A document that passes the schema but whose values the reader cannot take: the file is
// refused with the field named, and a water type that the first case added to the list is
// taken out.
TEST_F(ProjectSaveOpenTest, AnErrorWhileReadingChangesNothing) {
    xml::Document document = templateDocument();
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    xml::Node second = document.selectSingleNode("//tblDREVCases").cloneDeep();
    project.appendChild(second);
    document.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses/Water_Type").setText("Brackwasser, neu");
    second.firstChildElement("Case_Num").setText("");
    const fs::path file = writeProject("unreadable.drev", document);

    auto openDocument = std::make_shared<xml::Document>();
    storage::state().ProjDoc = openDocument;
    const std::int32_t waterTypes = storage::state().WaterTypeList->Count();
    host.messages.clear();
    EXPECT_FALSE(open(file));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0],
              "Error in GetProject() routine loading the project file: " + file.string() +
                  "\r\n\r\nThe file is a DREV project file, but it holds values that DREV cannot hold.\r\nThe 2nd "
                  "case of the file: the file gives \"Case Number\" (top of the entry form) no value; it must hold a "
                  "whole number.\r\n\r\n");
    EXPECT_EQ(storage::state().ProjDoc, openDocument);
    EXPECT_EQ(storage::state().ProjectTitle, "");
    EXPECT_EQ(storage::state().WaterTypeList->Count(), waterTypes);

    // The same file with its case number: it opens, and the new water type stays listed.
    second.firstChildElement("Case_Num").setText("2");
    ASSERT_TRUE(open(writeProject("readable.drev", document)));
    EXPECT_EQ(storage::state().WaterTypeList->Count(), waterTypes + 1);
    EXPECT_EQ(storage::state().WaterTypeList->Item(waterTypes + 1)->RName(), "Brackwasser, neu");
}

// The project schema of the data folder is compiled once, and again when its file has been
// written since: a schema that names another root refuses the file, and the shipped one,
// written back, opens it again.
TEST_F(ProjectSaveOpenTest, AChangedProjectSchemaIsReadAgain) {
    const fs::path file = existingFile();
    ASSERT_TRUE(open(file));
    const fs::path schemaFile = folder / ZipFile::ProjectSchemaFile;
    std::stringstream text;
    text << std::ifstream(schemaFile, std::ios::binary).rdbuf();
    const std::string shipped = text.str();
    const std::string root = R"(name="dataroot")";
    std::string otherRoot = shipped;
    const std::size_t at = otherRoot.find(root);
    ASSERT_NE(at, std::string::npos);
    otherRoot.replace(at, root.size(), R"(name="otherroot")");
    // Each write gets a time of its own, whatever the resolution of the file system's clock.
    const auto firstWritten = fs::last_write_time(schemaFile);
    auto rewrite = [&](const std::string& schema, int secondsLater) {
        std::ofstream(schemaFile, std::ios::binary | std::ios::trunc) << schema;
        fs::last_write_time(schemaFile, firstWritten + std::chrono::seconds(secondsLater));
    };

    rewrite(otherRoot, 2);
    host.messages.clear();
    EXPECT_FALSE(open(file));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].rfind("Error in GetProject() routine loading the project file: ", 0), 0u)
        << host.messages[0];

    rewrite(shipped, 4);
    host.messages.clear();
    EXPECT_TRUE(open(file));
    for (const auto& message : host.messages) ADD_FAILURE() << message;
}

// A case whose design date is empty (the converter leaves a date it cannot store empty)
// opens without a date; its next save stamps the time of saving, and the file opens again.
TEST_F(ProjectSaveOpenTest, AnEmptyDesignDateIsACaseWithoutADate) {
    xml::Document document = templateDocument();
    document.selectSingleNode("//tblDREVCases/Design_Date").setText("");
    auto read = open(writeProject("dateless.drev", document));
    ASSERT_TRUE(read);
    for (const auto& message : host.messages) ADD_FAILURE() << message;
    EXPECT_EQ(read->Proj_Cases()->Item(1)->DateLastUpdated(), 0.0);

    const fs::path again = folder / "dated.drev";
    const OleDate before = oleDateNow();
    ASSERT_TRUE(main.SaveProject(read, again.string()));
    auto reread = open(again);
    ASSERT_TRUE(reread);
    EXPECT_GE(reread->Proj_Cases()->Item(1)->DateLastUpdated(), std::floor(before * 86400) / 86400);
}

// A save killed between the naming of its temporary and the rename leaves that temporary
// beside the project; opening the project removes those that saves of that project left,
// also beside the file a link names, each proven the program's by its name and content
// (the writing process ended). Temporaries of other files, one of another content than its
// name tells, and the user's files that only look alike (".p.drev.saving-7.tmp", a note)
// stay.
TEST_F(ProjectSaveOpenTest, OpeningAProjectRemovesWhatKilledSavesOfItLeft) {
    const fs::path real = folder / "real";
    fs::create_directories(real);
    const fs::path file = real / "p.drev";
    ASSERT_TRUE(main.SaveProject(sampleProject(), file.string()));
    fs::create_symlink(file, folder / "link.drev");
    const fs::path outside = folder / "outside.txt";
    std::ofstream(outside) << "not a temporary";
    const long ended = drev::test::endedProcess();
    std::vector<std::string> left;
    for (const fs::path& at : {real, folder}) {
        for (const char* name : {".p.drev.saving-7.tmp", ".p.drev.saving-123.tmp", ".p.drev.saving-4294967295.tmp",
                                 ".q.drev.saving-1.tmp", ".p.drev.saving-x.tmp", ".p.drev.saving-.tmp",
                                 "p.drev.saving-1.tmp", ".link.drev.saving-7.tmp"})
            std::ofstream(at / name) << "my own notes";
        drev::test::leaveTemporary(at / "p.drev", ended, "half a project");
        drev::test::leaveTemporary(at / "p.drev", ::getpid(), "half a project", 2);
        std::ofstream(at / drev::test::leftTemporaryName(at / "p.drev", ended, "half a project", 3)) << "half a projecT";
        drev::test::leaveTemporary(at / "q.drev", ended, "half another project");
        fs::create_directories(at / drev::test::leftTemporaryName(at / "p.drev", ended, "a folder"));
        fs::create_symlink(outside, at / drev::test::leftTemporaryName(at / "p.drev", ended, "not a temporary"));
    }
    auto leftIn = [](const fs::path& at) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(at))
            if (entry.path().filename().string().find(".saving-") != std::string::npos)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    std::vector<std::string> kept = leftIn(real);
    std::erase(kept, drev::test::leftTemporaryName(file, ended, "half a project"));
    std::erase(kept, drev::test::leftTemporaryName(file, ::getpid(), "half a project", 2));
    ASSERT_EQ(kept.size(), leftIn(real).size() - 2);
    const std::vector<std::string> untouched = leftIn(folder);

    ASSERT_TRUE(open(folder / "link.drev"));
    EXPECT_EQ(leftIn(real), kept);
    EXPECT_EQ(leftIn(folder), untouched) << "the link's own folder holds no temporary of the project";
    EXPECT_EQ(drev::test::fileBytes(real / ".p.drev.saving-7.tmp"), "my own notes");
    EXPECT_TRUE(fs::exists(outside));
}

// The project is the entry named DREVfile.xml wherever the archive holds it (the first
// entry was read, and a save dropped the project of DREVfile.xml); an archive of a single
// entry is read whatever its name.
TEST_F(ProjectSaveOpenTest, TheProjectIsTheEntryOfItsNameOrTheOnlyEntry) {
    xml::Document project = templateDocument();
    project.selectSingleNode("//Project_Name").setText("Erster Eintrag");
    xml::Document other = templateDocument();
    other.selectSingleNode("//Project_Name").setText("Anderes Projekt");
    const fs::path file = folder / "named.drev";
    writeZip(file, {{"aaa.xml", other.toString()}, {"DREVfile.xml", project.toString()}});
    auto read = open(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Proj_Name(), "Erster Eintrag");

    writeZip(file, {{"Projekt.xml", project.toString()}});
    read = open(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Proj_Name(), "Erster Eintrag");
}

// Every element is a copy of its level's element in the base document, so a first case
// without feeds or passes, or a first pass without stages, does not leave the later ones
// without a pattern.
TEST_F(ProjectSaveOpenTest, EmptyFirstLevelsDoNotStopTheLaterOnes) {
    auto project = sampleProject();
    auto first = project->Proj_Cases()->Item(1);
    first->WaterFeeds(std::make_shared<model::colStream>());
    first->System()->Passes(std::make_shared<model::colSysPasses>());
    auto second = project->Proj_Cases()->Item(2);
    second->System()->Passes()->Item(1)->Stages(std::make_shared<model::colStages>());
    const fs::path file = folder / "sparse.drev";
    ASSERT_TRUE(main.SaveProject(project, file.string()));
    auto read = open(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Proj_Cases()->Item(1)->WaterFeeds()->Count(), 0);
    EXPECT_EQ(read->Proj_Cases()->Item(1)->System()->Passes()->Count(), 0);
    auto passes = read->Proj_Cases()->Item(2)->System()->Passes();
    ASSERT_EQ(passes->Count(), 2);
    EXPECT_EQ(passes->Item(1)->Stages()->Count(), 0);
    ASSERT_EQ(passes->Item(2)->Stages()->Count(), 1);
    EXPECT_EQ(passes->Item(2)->Stages()->Item(1)->PressureVessels()->PV()->Num_Elements(), 4);
    EXPECT_EQ(read->Proj_Cases()->Item(3)->WaterFeeds()->Count(), 1);
}
