#pragma once
// The calculate command's tests: the program after start-up on the shipped data, with the
// report generator and the runtime bridge registered, a project folder and a log file of
// the test's own, scripted prompts; cases built in the data model and calculated by the
// real engine or by a stand-in that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drev/test/case_test_support.h"
#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/engine/xml_engine.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/report/report.h"
#include "drev/runtime/sys_calc.h"
#include "drev/program/components.h"
#include "drev/test/temp_folder.h"
#include "case_tab_test_support.h"

namespace drev::rules::testing {

namespace fs = std::filesystem;
using namespace drev::model;
using integration::CaseDesign;

// An engine that fails the way the real one does when its recycle loops do not close.
inline constexpr const char* kEngineFailureText = "The recycle loops of the system did not converge.";
// The same as the run tells it: with the case it concerns (case 1 of the tests' projects).
inline constexpr const char* kEngineFailureTold = "Case 1: The recycle loops of the system did not converge.";

// Puts an engine that raises `number` under the engine's name while it lives.
class ScopedFailingEngine {
public:
    explicit ScopedFailingEngine(long number = err::EngineNotConverged, std::string text = kEngineFailureText) {
        struct Failing : runtime::CalculationEngine {
            long number;
            std::string text;
            xml::Document RunSystem(const xml::Document&, UserHost*) override { raise(number, text, "DoCalc"); }
        };
        ClassFactory::Register<runtime::CalculationEngine>(
            runtime::EngineProgId, std::function<std::shared_ptr<runtime::CalculationEngine>()>([number, text] {
                auto engine = std::make_shared<Failing>();
                engine->number = number;
                engine->text = text;
                return engine;
            }));
    }
    // The program's own components again.
    ~ScopedFailingEngine() { drev::program::RegisterComponents(); }
    ScopedFailingEngine(const ScopedFailingEngine&) = delete;
    ScopedFailingEngine& operator=(const ScopedFailingEngine&) = delete;
};

inline std::vector<std::string> texts(const std::shared_ptr<TextCollection>& collection) {
    return std::vector<std::string>(collection->begin(), collection->end());
}

// The project of a file, read as the program opens it.
inline std::shared_ptr<cDREVProject> openProject(const std::string& file) {
    storage::state().ProjectFile = file;
    auto opened = storage::cDREVMain().GetProject();
    EXPECT_TRUE(opened) << file;
    return opened;
}

inline std::string contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
inline void write(const fs::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
}
// The names of the files in a folder, sorted.
inline std::vector<std::string> filesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The program's state for a calculation: the components as the fixture's start-up
// registered them (the report generator, the runtime bridge and the real engine); the
// program, its log file, a project folder and the English reports in a folder of the
// test's own. Its folder is removed when it ends; the fixture's program state reset gives
// the rest back.
class RunEnvironment {
public:
    RunEnvironment() { fs::create_directories(projects()); }
    ~RunEnvironment() {
        // The program's own components again, after a test's stand-in report generator.
        drev::program::RegisterComponents();
    }
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

    fs::path folder() const { return folder_.path(); }
    fs::path projects() const { return folder_.path() / "Projects"; }

    // The program and its log in the environment's folder; the data where the fixture has it.
    main_window::StartupOptions programFiles(main_window::StartupOptions options) const {
        options.programFolder = options.logFolder = folder();
        return options;
    }
    // The project folder and the English reports the user has chosen.
    void storeSettings() const {
        rules::SetRegistryValue(rules::kMainSection, "ProjectFileDirectory", projects().string());
        rules::SetRegistryValue(rules::kMainSection, "Language", "EN");
    }

private:
    drev::test::TempFolder folder_{"drev-run", "program"};
};

// A fixture of the program after start-up (CaseTest or one built on it) whose start-up
// takes the program's files and settings of a run environment: the program, its log, the
// project folder and the English reports there, read in start-up's order.
template <class Fixture>
class WithRunEnvironment : public Fixture {
protected:
    void SetUp() override {
        environment_.emplace();
        Fixture::SetUp();
    }
    void TearDown() override {
        environment_.reset();
        Fixture::TearDown();
    }

    main_window::StartupOptions programFiles() override { return environment_->programFiles(Fixture::programFiles()); }
    void storeSettings() override {
        Fixture::storeSettings();
        environment_->storeSettings();
    }
    // The project folder, then the settings, in start-up's order.
    void readSettings() override {
        rules::state().ProjectDir = rules::FindProjectFileDirectory();
        Fixture::readSettings();
    }

    fs::path folder() const { return environment_->folder(); }
    fs::path projects() const { return environment_->projects(); }

private:
    std::optional<RunEnvironment> environment_;
};

class CalculationRunTest : public WithRunEnvironment<CaseTest> {
protected:
    static CalculationRequest request(const std::shared_ptr<cDREVProject>& p, int feedSource = 0) {
        CalculationRequest r;
        r.project = p;
        r.caseNumber = 1;
        r.feedSource = feedSource;
        return r;
    }

    // The project written to a file of the project folder and read back as the program
    // opens it.
    std::shared_ptr<cDREVProject> saveAndOpen(const std::shared_ptr<cDREVProject>& p, const std::string& name) {
        const std::string file = (projects() / name).string();
        EXPECT_TRUE(storage::cDREVMain().SaveProject(p, file));
        return openProject(file);
    }
};

// The entry form with the program's state for a calculation.
class CalculationFormTest : public WithRunEnvironment<EntryFormTest> {};

// A project of the design, its balance chemical split into its ions (NaCl).
inline std::shared_ptr<cDREVProject> projectOf(const CaseDesign& design) {
    auto p = integration::buildProject(design);
    auto item = p->Proj_Cases()->Item(1);
    item->Balance_Chem()->Descs()->Add("Na");
    item->Balance_Chem()->Descs()->Add("Cl");
    return p;
}

// A pass of the case.
inline std::shared_ptr<cSystemPass> passOf(const std::shared_ptr<cDREVProject>& p, int position = 1) {
    return p->Proj_Cases()->Item(1)->System()->Passes()->Item(position);
}

// The design's case with a second pass of 2:1 vessels of six "BW8-4000XLE" at 85 %
// recovery on the first pass's permeate.
inline std::shared_ptr<cDREVProject> twoPassProject(const CaseDesign& design) {
    auto p = projectOf(design);
    integration::addPass(*p, design,
                         integration::PassLayout{.product = "BW8-4000XLE", .stages = {{2, 6}, {1, 6}}, .recovery = 0.85});
    return p;
}

}  // namespace drev::rules::testing
