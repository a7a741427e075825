#pragma once
// The calculate command's tests: the program after start-up on the shipped data, with the
// report generator and the runtime bridge registered, a project folder and a log file of
// the test's own, scripted prompts; cases built in the data model and calculated by the
// real engine or by a stand-in that fails.
#include <gtest/gtest.h>
#include <unistd.h>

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

#include "case_test_support.h"
#include "drev/base/error.h"
#include "drev/base/factory.h"
#include "drev/engine/xml_engine.h"
#include "drev/rules/settings/program_state.h"
#include "drev/rules/settings/settings.h"
#include "drev/rules/run/calculation_run.h"
#include "drev/report/report.h"
#include "drev/runtime/sys_calc.h"
#include "drev/program/components.h"
#include "case_tab_test_support.h"

namespace drev::entry::testing {

namespace fs = std::filesystem;
using namespace drev::model;
using integration::CaseDesign;

// An engine that fails the way the real one does when its recycle loops do not close.
inline constexpr const char* kEngineFailureText = "The recycle loops of the system did not converge.";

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
    // `programFiles`: where the fixture's program files are; the program and its log move to
    // the environment's folder.
    explicit RunEnvironment(shell::StartupOptions programFiles) {
        folder_ = fs::temp_directory_path() / ("drev-run-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(projects());
        programFiles.programFolder = programFiles.logFolder = folder_;
        // The program's files, then the project folder and the English reports the user has
        // chosen, read from the settings (the fixture's own), in start-up's order.
        entry::SetRegistryValue(entry::kMainSection, "ProjectFileDirectory", projects().string());
        entry::SetRegistryValue(entry::kMainSection, "Language", "EN");
        shell::LocateProgramFiles(programFiles);
        entry::state().ProjectDir = entry::FindProjectFileDirectory();
        entry::LoadSettings();
    }
    ~RunEnvironment() {
        // The program's own components again, after a test's stand-in report generator.
        drev::program::RegisterComponents();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    RunEnvironment(const RunEnvironment&) = delete;
    RunEnvironment& operator=(const RunEnvironment&) = delete;

    fs::path folder() const { return folder_; }
    fs::path projects() const { return folder_ / "Projects"; }

private:
    fs::path folder_;
};

class CalculationRunTest : public CaseTest {
protected:
    void SetUp() override {
        CaseTest::SetUp();
        environment_.emplace(programFiles());
    }
    void TearDown() override {
        environment_.reset();
        CaseTest::TearDown();
    }

    fs::path folder() const { return environment_->folder(); }
    fs::path projects() const { return environment_->projects(); }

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

private:
    std::optional<RunEnvironment> environment_;
};

// The entry form with the program's state for a calculation.
class CalculationFormTest : public EntryFormTest {
protected:
    void SetUp() override {
        EntryFormTest::SetUp();
        environment_.emplace(programFiles());
    }
    void TearDown() override {
        environment_.reset();
        EntryFormTest::TearDown();
    }

    fs::path projects() const { return environment_->projects(); }

private:
    std::optional<RunEnvironment> environment_;
};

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

}  // namespace drev::entry::testing
