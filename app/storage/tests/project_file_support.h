#pragma once
// Shared helpers of the project file tests: a data folder with the shipped schemas and a
// base document packed from its source, the configuration of start-up built from the
// project fixture, archives written byte by byte, and a sample project of three cases.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/element_assignment.h"
#include "drev/storage/globals.h"
#include "drev/storage/storage_state.h"
#include "drev/storage/zip_file.h"
#include "drev/test/startup_lists.h"
#include "storage_test_support.h"

namespace drev::storage::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A zip archive written directly with the zip library, entry by entry (a password
// encrypts every entry).
inline void writeZip(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries,
                     const char* password = nullptr) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    for (const auto& [name, text] : entries) {
        zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
        zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        ASSERT_GE(index, 0);
        if (password) {
            ASSERT_EQ(zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0);
}

// The base document's source, as a document to change for a test: a project whose stage
// names a product of the tests' configuration, as every stage the program writes does (the
// base leaves it empty, which the open tells).
inline xml::Document templateDocument() {
    xml::Document document = xml::Document::parseFile(fs::path(DREV_SOURCE_DIR) / "data/template/DREVfile.xml");
    document.selectSingleNode("//tblDREVSysStages/Ele_ProdName").setText("BW8-400");
    return document;
}

class ProjectFileTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        folder = fs::temp_directory_path() /
                 ("drev_project_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* schema : {ZipFile::ProjectSchemaFile, ZipFile::ConfigSchemaFile})
            fs::copy_file(fs::path(DREV_SOURCE_DIR) / "data/schemas" / schema, folder / schema);
        storage::state().DataFolder = folder;
        writeBase(templateDocument());

        loadStartupLists(projectConfigFixture());
    }

    void TearDown() override {
        StorageTest::TearDown();
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Packs a base document into the data folder as template.drev.
    void writeBase(const xml::Document& base) const { ZipFile(folder).SaveProject(base, folder / ZipFile::TemplateFile); }

    // A project file holding the document as its one entry.
    fs::path writeProject(const std::string& name, const xml::Document& document) const {
        fs::path file = folder / name;
        ZipFile(folder).SaveProject(document, file);
        return file;
    }

    std::shared_ptr<model::cDREVProject> open(const fs::path& file) const {
        storage::state().ProjectFile = file.string();
        return main.GetProject();
    }

    // ---- the sample project ----------------------------------------------------------

    // A water with one solute per configured component and the given concentrations (mg/L).
    static std::shared_ptr<model::cWater> water(const std::vector<std::pair<const char*, double>>& ions) {
        auto w = std::make_shared<model::cWater>();
        cDREVMain().GetWaterImpurityDataXML(w, *storage::state().CfgDoc);
        for (const auto& [name, value] : ions) w->Impurities()->Item(w->fdSoluteIndex(name))->Concentration()->Value(value);
        return w;
    }

    static void addStage(const std::shared_ptr<model::cSystemPass>& pass, std::int16_t id, std::int16_t elements,
                         const std::string& option) {
        auto stages = pass->Stages();
        stages->Stage(nullptr);
        auto stage = stages->Stage();
        stage->ID(id);
        stage->Stage_Name("Stufe " + std::to_string(id));
        stage->BackPressure()->Value(0.35 * id);
        stage->BoosterPump()->Pressure()->Value(id == 1 ? 0.0 : 2.75);
        stage->BoosterPump()->Efficiency(0.77 + 0.01 * id);
        stage->BoosterPumpOption(option);
        stage->PressDropInPlumbing()->Value(0.34473785);
        stage->Num_PVs(static_cast<std::int16_t>(5 - id));
        auto vessel = stage->PressureVessels()->PV();
        vessel->ID(1);
        vessel->PV_Name("PV " + std::to_string(id));
        vessel->Num_Elements(elements);
        auto list = vessel->Elements();
        for (std::int16_t k = 1; k <= elements; ++k) {
            list->Element(nullptr);
            auto element = list->Element();
            element->ProdName("BW8-400");
            AssignElementData(element);
            element->Membrane()->fouling_factor(pass->fouling_factor());
            list->Add(element);
        }
        stages->Add(stage);
    }

    static void addPass(const std::shared_ptr<model::cDREVProjItem>& item, std::int16_t number, double feedFlow) {
        auto passes = item->System()->Passes();
        passes->SysPass(nullptr);
        auto pass = passes->SysPass();
        pass->PassNum(number);
        pass->ID(number);
        pass->Pass_Name(model::Variant("Durchgang " + std::to_string(number)));
        pass->Pump()->Pressure()->Value(12.3 + number);
        pass->ExitPressure()->Value(0.1 * number);
        pass->Pump()->Set_Point()->Value(feedFlow * 0.75);
        pass->Conc_Ratio(1.0 / 3.0);
        pass->feed_stream()->Flow()->Value(feedFlow);
        pass->permeate_stream()->Flow()->Value(feedFlow * 0.75);
        pass->feed_stream()->Water_Type("Surface Water, SDI < 5");
        pass->feed_stream()->ID(2);
        pass->fouling_factor(0.9);
        pass->RecircOption(number - 1);
        pass->Recovery(0.75);
        pass->SideStream(number == 2 ? 4.2 : 0.0);
        pass->TotalArea()->Value(1234.5678);
        pass->SideFeed()->pH(number == 2 ? 8.2 : 0.0);
        pass->SideFeed()->Dosing_Chem()->RName(number == 2 ? "NaOH" : "");
        pass->SideFeed()->Dosing_Amt()->Value(number == 2 ? 1.0e-7 : 0.0);
        pass->SideFeed()->DegasData(number == 2 ? 0.9 : 0.0);
        pass->SideFeed()->DegasOption(number == 2 ? 1 : 0);
        passes->Add(pass);
    }

    // Case n of the sample, with its feeds (fractions as given) and nothing below the system.
    static std::shared_ptr<model::cDREVProjItem> sampleCase(std::int32_t number, const std::vector<float>& fractions) {
        auto item = std::make_shared<model::cDREVProjItem>();
        item->ItemNum(number);
        item->Note("Fall " + std::to_string(number) + ": Brunnen – Mischung «Süd»\r\nzweite Zeile & <Ende>");
        item->System()->SName("Anlage " + std::to_string(number));
        item->System()->Recovery(0.7 + 0.01 * number);
        item->Fed_Adjusted()->pH(6.85);
        item->Dosing_Chem()->ID(1);
        item->AcidAdded()->Value(12.345678901234567);
        item->Balance_Chem()->ID(1);
        item->Balance_Chem()->RName("NaCl");
        item->EnterIons(number != 2);
        item->ResultFileName("/home/planer/Prüfung0" + std::to_string(number));
        // A case calculated (its reports' mark), and one not (none).
        if (number != 2) item->ResultCalculation("20261217T101500Z-0a1b2c3" + std::to_string(number));
        item->ScalingRecovery(0.8);
        item->ScalingType(static_cast<std::int16_t>(number - 1));
        item->ScalingAcidWater(number == 1);
        item->ScalingMembrane(1);
        item->SmallCommercial(number == 3 ? 1 : 0);
        item->System()->EnablePWTdP(number != 2);
        item->SpareSalts(storage::state().SpareSalts);

        auto fed = water({{"Ca", 80.5}, {"Mg", 24.1}, {"Na", 150.0}, {"HCO3", 244.0}, {"SO4", 96.0}, {"Cl", 210.3}});
        fed->Flow()->Value(100.1 * number);
        fed->Temperature()->Value(18.3);
        fed->TDS()->Unit_Index(1);
        item->WaterFed(fed);
        auto feeds = item->WaterFeeds();
        std::int16_t feedNumber = 0;
        // Blending several feeds re-splits each feed's carbonate at its pH, so that the
        // feeds of a blended case would not hold what the file holds: they carry none.
        const double bicarbonate = fractions.size() > 1 ? 0.0 : 183.0;
        for (float fraction : fractions) {
            ++feedNumber;
            auto feed = water({{"Ca", 60.0 + 10 * feedNumber},
                               {"Mg", 20.0},
                               {"Na", 100.0 * feedNumber},
                               {"HCO3", bicarbonate},
                               {"SO4", 48.03},
                               {"Cl", 142.0 + 0.1 * feedNumber},
                               {"SiO2", 0.0}});
            feed->FeedNum(feedNumber);
            feed->ID(feedNumber);
            feed->Feeding_Fraction(fraction);
            feed->pH(7.1 + 0.3 * feedNumber);
            feed->Temperature()->Value(18.3);
            feeds->Add(feed);
        }
        return item;
    }

    // Three cases: the first with two feeds, the second with two passes, the third with
    // stage recycle and permeate blending.
    static std::shared_ptr<model::cDREVProject> sampleProject() {
        auto project = std::make_shared<model::cDREVProject>();
        project->Proj_Name("Kläranlage Ørsted – 淡水化");
        project->Proj_Info("Zeile 1\r\nZeile 2 \"zitiert\" & <markiert>\tEnde");
        project->Analyzer()->PersonName("Åsa Öberg");
        project->Analyzer()->Company("Wasser & Co. KG");
        project->Display_hint(3);
        project->Flow_Unit_Idx(3);
        project->Press_Unit_Idx(2);
        project->Temperature_Unit(1);
        project->Num_Cases(3);

        auto first = sampleCase(1, {0.5F, 0.5F});
        addPass(first, 1, 120.0);
        addStage(first->System()->Passes()->Item(1), 1, 6, "Spec");
        addStage(first->System()->Passes()->Item(1), 2, 6, "");

        auto second = sampleCase(2, {1.0F});
        addPass(second, 1, 95.5);
        addStage(second->System()->Passes()->Item(1), 1, 7, "None");
        addPass(second, 2, 71.625);
        addStage(second->System()->Passes()->Item(2), 1, 4, "Calc");

        auto third = sampleCase(3, {1.0F});
        addPass(third, 1, 80.0);
        auto pass = third->System()->Passes()->Item(1);
        pass->StageRecirc(true);
        addStage(pass, 1, 6, "Calc");
        addStage(pass, 2, 6, "Spec");
        auto recycling = pass->Stages()->Item(2);
        recycling->RecircleFrom(2);
        recycling->RecircleRatio(0.25);
        recycling->RecircleStream()->Flow()->Value(3.3);
        third->System()->BlendPermeate(true);
        third->System()->BlendPermeateFlow()->Value(2.5);

        auto cases = project->Proj_Cases();
        for (const auto& item : {first, second, third}) {
            // The blended feed as the program keeps it: the feeds balanced and blended.
            for (const auto& feed : *item->WaterFeeds()) feed->CalBalancedConc(model::CalBase::IonicConc, "Na", "Cl");
            item->CalWaterMixture();
            cases->Add(item);
        }
        return project;
    }

    fs::path folder;
};

}  // namespace drev::storage::testing
