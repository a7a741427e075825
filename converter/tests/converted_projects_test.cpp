// From a legacy database to calculated projects: three calculated reference projects are
// saved by the program, transcribed into the six tables of a Jet database (Yes/No, date,
// memo and text columns, stages stored out of order, a case to drop, stored case numbers
// that are not 1), converted from the command line, opened by the program's reader and
// calculated again through the runtime bridge and the engine: the same results.
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "drev/base/ole_date.h"
#include "drev/converter/legacy_conversion.h"
#include "drev/converter/proj_convert.h"
#include "drev/rules/settings/settings.h"
#include "drev/test/legacy_fixture.h"
#include "integration_support.h"

namespace drev::integration {
namespace {

namespace fs = std::filesystem;
using converter::testing::LegacyTables;
using test::JetType;
using test::JetValue;

class ConvertedProjects : public IntegrationTest {
protected:
    void SetUp() override {
        IntegrationTest::SetUp();
        folder = fs::temp_directory_path() / ("drev_converted_" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "out");
        rules::UseSettingsFolder(folder);
    }
    void TearDown() override {
        rules::UseSettingsFolder({});
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        IntegrationTest::TearDown();
    }

    // The document the program writes for a calculated project, renamed.
    xml::Document savedDocument(const Calculated& calculated, const std::string& name) {
        const fs::path file = folder / "saved.drev";
        EXPECT_TRUE(cDREVMain().SaveProject(calculated.project, file.string()));
        xml::Document document = storage::state().ProjDoc->clone();
        document.selectSingleNode("//tblDREVProject/Project_Name").setText(name);
        return document;
    }

    fs::path folder;
};

TEST_F(ConvertedProjects, ThreeLegacyProjectsConvertOpenAndCalculateAsBefore) {
    const converter::ProjectFileWriter writer(DREV_DATA_DIR);
    LegacyTables tables(writer.Types());
    tables.columnName("tblDREVProject", "Project_Name", "Project_name");
    tables.columnType("tblDREVProject", "Project_Info", JetType::Memo);
    tables.columnType("tblDREVCases", "Case_Notes", JetType::Memo);
    tables.columnType("tblDREVCases", "EnterIons", JetType::Boolean);   // a Yes/No column
    tables.value("tblDREVCases", "Scaling_Feed_Acid", JetValue(true));
    tables.value("tblDREVCases", "Design_Date", JetValue(oleDateFromYmdHms(2003, 5, 17, 8, 30, 0)));
    tables.value("tblDREVCases", "Case_Notes", JetValue{});             // Null
    tables.reverseStages(true);

    struct Source {
        const Calculated* calculated;
        const char* name;
        const char* file;
    };
    const Source sources[] = {{&brackishGpm(), "Brackish 4:2 in gpm", "Brackish 4!2 in gpm.DREV"},
                              {&brackishCubicMetres(), "Brackish 4:2 in m3/h", "Brackish 4!2 in m3)h.DREV"},
                              {&seawater(), "Seawater <open intake>", "Seawater )open intake).DREV"}};
    std::int32_t id = 20;
    for (const Source& source : sources) {
        xml::Document document = savedDocument(*source.calculated, source.name);
        if (source.calculated == &seawater()) {
            // Stored as case 4, after a case 2 without passes, which is left out.
            xml::Node item = document.selectSingleNode("//tblDREVCases");
            item.firstChildElement("Case_Num").setText("4");
            xml::Node passless = item.cloneDeep();
            passless.firstChildElement("Case_Num").setText("2");
            passless.firstChildElement("tblDREVSysPasses").remove();
            document.selectSingleNode("//tblDREVProject").appendChild(passless);
        }
        tables.add(document, --id);
    }
    tables.extraColumn("tblDREVProject", "Description", JetType::Memo);
    tables.extraColumn("tblDREVProject", "Language_Idx", JetType::Integer);
    const fs::path database = folder / "DREV5 projects.mdb";
    test::Jet4Writer::write(database, tables.jetTables());

    std::ostringstream messages;
    const fs::path out = folder / "out";
    // The seawater project's case without passes is left out, and said to be: the
    // conversion is not whole.
    ASSERT_EQ(converter::BatchConvert(database.string(), out.string(), writer, messages), 1) << messages.str();
    EXPECT_EQ(messages.str(), "Writing to " + out.string() + ":\n" + sources[0].file + " created\n" + sources[1].file +
                                  " created\n" + sources[2].file + " created\n" + sources[2].file +
                                  " lacks 1 of the project's 2 cases: a case without feed water or without passes "
                                  "cannot be converted\n");

    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        const fs::path file = out / source.file;
        // The fields in their schema forms: a date, Yes/No columns, a Null.
        xml::Document document;
        ZipFile(DREV_DATA_DIR).LoadProject(document, file);
        ASSERT_EQ(document.selectNodes("//tblDREVCases").size(), 1u);
        const xml::Node item = document.selectSingleNode("//tblDREVCases");
        EXPECT_EQ(item.firstChildElement("Case_Num").text(), "1");
        EXPECT_EQ(item.firstChildElement("Design_Date").text(), "2003-05-17T08:30:00");
        EXPECT_EQ(item.firstChildElement("Scaling_Feed_Acid").text(), "true");
        EXPECT_EQ(item.firstChildElement("EnterIons").text(), "-1");
        EXPECT_EQ(item.firstChildElement("Case_Notes").text(), "");
        EXPECT_EQ(item.firstChildElement("EnablePWTdP").text(), "true");
        EXPECT_EQ(document.selectSingleNode("//tblDREVProject/Description").text(), "");
        EXPECT_EQ(document.selectSingleNode("//tblDREVProject/Project_Name").text(), source.name);
        EXPECT_TRUE(document.selectNodes("//tblDREVSysStages/Calc").empty());

        // Opened by the program and calculated again: the results of the original.
        storage::state().ProjectFile = file.string();
        auto opened = cDREVMain().GetProject();
        ASSERT_TRUE(opened) << (host.messages.empty() ? "" : host.messages.front());
        ASSERT_EQ(opened->Proj_Cases()->Count(), 1);
        EXPECT_EQ(opened->Proj_Cases()->Item(1)->ItemNum(), 1);
        EXPECT_EQ(opened->Flow_Unit_Idx(), source.calculated->project->Flow_Unit_Idx());
        auto stages = opened->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages();
        for (std::int32_t k = 1; k <= stages->Count(); ++k) EXPECT_EQ(stages->Item(k)->ID(), k);
        calculate(opened, 1, host);
        for (const auto& message : host.messages) ADD_FAILURE() << message;
        expectSoundCalculation(*systemOf(*opened));
        // Relative 1e-9; zero readings within 1e-12: the converted inputs are the same numbers.
        expectSameReadings(source.calculated->readings, readings(*systemOf(*opened)), 1e-9, 1e-12);
    }
}

}  // namespace
}  // namespace drev::integration
