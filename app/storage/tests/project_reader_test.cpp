// Reading project documents that the writer of this program would not write: files of
// earlier versions without the optional elements, empty values, stored zeros, units other
// than the engine's, and case, feed, pass and stage numbers out of their usual order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "drev/base/checked.h"
#include "drev/base/constants.h"
#include "drev/base/error.h"
#include "drev/base/plant_limits.h"
#include "drev/base/text.h"
#include "drev/storage/numbers.h"
#include "drev/storage/project_field_words.h"
#include "drev/storage/units.h"
#include "drev/test/archive_entries.h"
#include "drev/test/library_words.h"
#include "drev/storage/feed_shares.h"
#include "drev/test/project_rows.h"
#include "project_file_support.h"

using namespace drev;
using namespace drev::storage;
using namespace drev::storage::testing;

namespace {

void setField(const xml::Node& element, const char* name, const std::string& text) {
    xml::Node field = element.firstChildElement(name);
    ASSERT_TRUE(field) << name;
    field.setText(text);
}

// The concentration elements of a feed, appended in order.
void addConcentrations(xml::Node feed, const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [id, value] : values) {
        xml::Node conc = feed.appendElement("tblDREVCaseFeedConc");
        conc.appendTextElement("Solute_ID", id);
        conc.appendTextElement("Concentration", value);
    }
}

double concentration(const std::shared_ptr<model::cWater>& water, const char* ion) {
    return water->Impurities()->Item(water->fdSoluteIndex(ion))->Concentration()->Value();
}

}  // namespace

using ProjectReaderTest = ProjectFileTest;

TEST_F(ProjectReaderTest, MissingAndEmptyElementsTakeTheirDefaults) {
    xml::Document document = templateDocument();
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    const xml::Node item = document.selectSingleNode("//tblDREVCases");
    const xml::Node stage = document.selectSingleNode("//tblDREVSysStages");
    // A description and a language after the project fields, no permeate-tube flag, no
    // blending, no booster option.
    xml::Node caseElement = item;
    project.appendTextElement("Description", "Aus der alten Datenbank");
    project.appendTextElement("Language_Idx", "1");
    project.appendChild(caseElement);
    for (const char* name : {"EnablePWTdP", "BlendPermeate", "BlendPermeateFlow"}) item.firstChildElement(name).remove();
    stage.firstChildElement("BoosterPumpOption").remove();
    setField(project, "Flow_Unit_Idx", "3");
    setField(project, "Press_Unit_Idx", "2");
    setField(project, "Temp_Unit_Idx", "2");
    setField(item, "Temperature", "77");   // °F, as the file's unit
    setField(item, "Conc_Unit_Index", "0");
    setField(item, "Dosing_Chem_Idx", "0");
    setField(stage, "PumpEfficiency", "");
    setField(stage, "Num_PV", "0");
    setField(stage, "Num_Ele_In_PV", "0");
    setField(document.selectSingleNode("//tblDREVSysPasses"), "fouling_factor", "0");
    // Feed 1: calcium stored, sodium stored empty, chloride missing.
    addConcentrations(document.selectSingleNode("//tblDREVCaseFeed"), {{"1", "80.5"}, {"3", ""}});

    auto read = open(writeProject("defaults.drev", document));
    ASSERT_TRUE(read);
    for (const auto& message : host.messages) ADD_FAILURE() << message;
    auto c = read->Proj_Cases()->Item(1);
    auto system = c->System();
    EXPECT_TRUE(system->EnablePWTdP());
    EXPECT_FALSE(system->BlendPermeate());
    EXPECT_EQ(system->BlendPermeateFlow()->Value(), 0.0);
    // Concentration unit index 0 is read as 1, with that unit's text.
    EXPECT_EQ(c->WaterFed()->TDS()->Unit_Index(), 1);
    EXPECT_EQ(c->WaterFed()->TDS()->Unit(), "mg/l");
    // No dosing chemical: none of the list, with no name.
    EXPECT_EQ(c->Dosing_Chem()->ID(), 0);
    EXPECT_EQ(c->Dosing_Chem()->RName(), "");

    auto pass = system->Passes()->Item(1);
    auto st = pass->Stages()->Item(1);
    EXPECT_EQ(st->BoosterPumpOption(), "Calc");
    EXPECT_EQ(st->BoosterPump()->Efficiency(), 0.8);
    EXPECT_EQ(pass->Pump()->Efficiency(), 0.8);   // stage 1's efficiency
    EXPECT_EQ(st->Num_PVs(), 1);
    auto vessel = st->PressureVessels()->PV();
    EXPECT_EQ(vessel->ID(), 1);
    EXPECT_EQ(vessel->Num_Elements(), 1);
    ASSERT_EQ(vessel->Elements()->Count(), 1);
    // The product filled from its data; a pass without fouling factor leaves the membrane's
    // from the element data.
    auto element = vessel->Elements()->Item(1);
    EXPECT_EQ(element->ProdName(), "BW8-400");
    EXPECT_EQ(element->Ele_Type(), "E8-400");
    EXPECT_EQ(element->Membrane()->fouling_factor(), 0.85);
    // An empty water type is water type 1, also for the case's feed.
    EXPECT_EQ(pass->feed_stream()->ID(), 1);
    EXPECT_EQ(pass->feed_stream()->Water_Type(), "Well Water, SDI < 3");
    EXPECT_EQ(c->WaterFed()->ID(), 1);
    EXPECT_EQ(system->feed_stream()->Water_Type(), "Well Water, SDI < 3");
    // Empty side-feed fields leave the pass's own defaults.
    EXPECT_EQ(pass->SideFeed()->pH(), 0.0);
    EXPECT_EQ(pass->SideFeed()->Dosing_Chem()->RName(), "");
    EXPECT_EQ(pass->SideFeed()->DegasOption(), 0);

    auto feed = c->WaterFeeds()->Item(1);
    EXPECT_EQ(concentration(feed, "Ca"), 80.5);
    EXPECT_EQ(concentration(feed, "Na"), 0.0);
    EXPECT_EQ(concentration(feed, "Cl"), 0.0);

    // Every quantity carries the stored units (m3/h, bar, F) with the file's values.
    for (const auto& stream : {c->WaterFed(), feed, system->feed_stream(), pass->Concentrate_Stream(),
                               st->permeate_stream(), vessel->feed_stream(), element->Concentrate_Stream()}) {
        EXPECT_EQ(stream->Flow()->Unit(), "m3/h");
        EXPECT_EQ(stream->Flow()->Unit_Index(), 3);
        EXPECT_EQ(stream->Pressure()->Unit(), "bar");
        EXPECT_EQ(stream->Temperature()->Unit(), "F");
        EXPECT_EQ(stream->Temperature()->Unit_Index(), 2);
    }
    EXPECT_EQ(c->Fed_Adjusted()->Temperature()->Value(), 77.0);
    EXPECT_EQ(pass->Pump()->Set_Point()->Unit(), "m3/h");
    EXPECT_EQ(st->PressDropInPlumbing()->Unit(), "bar");
    EXPECT_EQ(st->PressDropInPlumbing()->Value(), 5.0);
    EXPECT_EQ(c->AcidAdded()->Unit(), "mg/l");
}

// Cases numbered 7, 3 and 5 in that order and feeds numbered 2 and 1: each part is read
// from its own element.
TEST_F(ProjectReaderTest, PartsAreReadFromTheirOwnElements) {
    xml::Document document = templateDocument();
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    const xml::Node pattern = document.selectSingleNode("//tblDREVCases").cloneDeep();
    document.selectSingleNode("//tblDREVCases").remove();
    const char* numbers[] = {"7", "3", "5"};
    for (int k = 0; k < 3; ++k) {
        xml::Node item = pattern.cloneDeep();
        project.appendChild(item);
        setField(item, "Case_Num", numbers[k]);
        setField(item, "Feed_Flow", std::to_string(10 * (k + 1)));
        xml::Node feed = item.firstChildElement("tblDREVCaseFeed");
        setField(feed, "PH", std::to_string(7 + k));
        addConcentrations(feed, {{"1", std::to_string(100 + k)}});
        xml::Node pass = item.firstChildElement("tblDREVSysPasses");
        setField(pass, "Feed_Flow", std::to_string(20 * (k + 1)));
        setField(pass.firstChildElement("tblDREVSysStages"), "SName", "Case " + std::string(numbers[k]));
    }
    // The first case gets a second feed, numbered 1 after the first, renumbered 2, each
    // with half the blend, and a second pass with a stage of its own.
    xml::Node first = document.selectSingleNode("//tblDREVCases[1]");
    xml::Node firstFeed = first.firstChildElement("tblDREVCaseFeed");
    setField(firstFeed, "Fraction", "0.5");
    xml::Node secondFeed = firstFeed.cloneDeep();
    setField(firstFeed, "Water_ID", "2");
    secondFeed.selectSingleNode("tblDREVCaseFeedConc/Concentration").setText("42");
    first.appendChild(secondFeed);
    first.appendChild(first.firstChildElement("tblDREVSysPasses"));   // feeds before passes
    xml::Node secondPass = first.firstChildElement("tblDREVSysPasses").cloneDeep();
    for (const char* number : {"Pass_Num", "Pass_ID"}) setField(secondPass, number, "2");
    setField(secondPass, "Pass_Name", "Pass 2");
    setField(secondPass.firstChildElement("tblDREVSysStages"), "SName", "Case 7, second pass");
    setField(secondPass, "Perm_Flow", "30");
    first.appendChild(secondPass);

    auto read = open(writeProject("numbers.drev", document));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Proj_Cases()->Count(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(numbers[k]);
        auto c = read->Proj_Cases()->Item(k + 1);
        EXPECT_EQ(c->ItemNum(), std::stoi(numbers[k]));
        EXPECT_EQ(c->WaterFed()->Flow()->Value(), 10.0 * (k + 1));
        EXPECT_EQ(c->WaterFeeds()->Item(1)->pH(), 7.0 + k);
        EXPECT_EQ(concentration(c->WaterFeeds()->Item(1), "Ca"), 100.0 + k);
        auto pass = c->System()->Passes()->Item(1);
        EXPECT_EQ(pass->feed_stream()->Flow()->Value(), 20.0 * (k + 1));
        EXPECT_EQ(pass->Stages()->Item(1)->Stage_Name(), "Case " + std::string(numbers[k]));
        // The system's feed is the first pass's feed.
        EXPECT_EQ(c->System()->feed_stream()->Flow()->Value(), 20.0 * (k + 1));
    }
    auto c7 = read->Proj_Cases()->Item(1);
    ASSERT_EQ(c7->WaterFeeds()->Count(), 2);
    EXPECT_EQ(c7->WaterFeeds()->Item(1)->FeedNum(), 2);
    EXPECT_EQ(c7->WaterFeeds()->Item(2)->FeedNum(), 1);
    EXPECT_EQ(concentration(c7->WaterFeeds()->Item(2), "Ca"), 42.0);
    ASSERT_EQ(c7->System()->Passes()->Count(), 2);
    EXPECT_EQ(c7->System()->Passes()->Item(2)->Stages()->Item(1)->Stage_Name(), "Case 7, second pass");
    // Two passes: the system's permeate is the last pass's permeate plus the blend flow.
    EXPECT_EQ(c7->System()->permeate_stream()->Flow()->Value(), 30.0);
}

TEST_F(ProjectReaderTest, ACaseWithoutPassesAndTheFeedsOfLaterCases) {
    xml::Document document = templateDocument();
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    xml::Node second = document.selectSingleNode("//tblDREVCases").cloneDeep();
    second.firstChildElement("tblDREVSysPasses").remove();
    setField(second, "Case_Num", "2");
    setField(second, "BlendPermeate", "1");
    setField(second, "BlendPermeateFlow", "4.5");
    project.appendChild(second);
    document.selectSingleNode("//tblDREVCases[1]/tblDREVSysPasses/Water_Type").setText("Seawater, Open Intake");

    auto read = open(writeProject("nopass.drev", document));
    ASSERT_TRUE(read);
    auto first = read->Proj_Cases()->Item(1);
    auto later = read->Proj_Cases()->Item(2);
    EXPECT_EQ(first->WaterFed()->ID(), 3);
    EXPECT_EQ(first->WaterFed()->Water_Type(), "Seawater, Open Intake");
    EXPECT_EQ(later->System()->Passes()->Count(), 0);
    EXPECT_EQ(later->WaterFed()->ID(), 1);
    EXPECT_EQ(later->WaterFed()->Water_Type(), "Well Water, SDI < 3");
    EXPECT_TRUE(later->System()->BlendPermeate());
    EXPECT_EQ(later->System()->BlendPermeateFlow()->Value(), 4.5);
    EXPECT_EQ(later->System()->BlendPermeateFlow()->Unit(), "gpm");
    // Every case's feed holds the configuration's components; the later cases' feeds are
    // copies of the first case's, with its six saturation entries.
    EXPECT_EQ(first->WaterFed()->Impurities()->Count(), 22);
    EXPECT_EQ(later->WaterFeeds()->Item(1)->Impurities()->Count(), 22);
    ASSERT_EQ(first->WaterFed()->SaturatedChems()->Count(), 6);
    EXPECT_EQ(first->WaterFed()->SaturatedChems()->Item(6)->Component()->C_Name(), "Mg(OH)2 (% Saturation)");
    ASSERT_EQ(later->WaterFed()->SaturatedChems()->Count(), 6);
    EXPECT_EQ(later->WaterFed()->SaturatedChems()->Item(6)->Component()->Short_Name(), "Mg(OH)2");
    EXPECT_EQ(first->System()->feed_stream()->Impurities()->Count(), 22);
}

// A vessel of three elements: elements 2 and 3 are copies of element 1, each with its own
// membrane and streams; the pass's fouling factor rules the membranes.
// Further elements are copies of the first, each with streams of its own; the B values,
// the configuration's reference data, are shared by every element of the membrane, in
// every case.
TEST_F(ProjectReaderTest, FurtherElementsAreCopiesOfTheFirst) {
    xml::Document document = templateDocument();
    setField(document.selectSingleNode("//tblDREVSysStages"), "Num_Ele_In_PV", "3");
    setField(document.selectSingleNode("//tblDREVSysStages"), "Ele_ProdName", "BW8-400");
    setField(document.selectSingleNode("//tblDREVSysPasses"), "fouling_factor", "0.7");
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    xml::Node secondCase = project.appendChild(project.firstChildElement("tblDREVCases").cloneDeep());
    setField(secondCase, "Case_Num", "2");
    setField(project, "Num_Cases", "2");
    auto read = open(writeProject("three.drev", document));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->Proj_Cases()->Count(), 2);
    auto elementOfCase2 =
        read->Proj_Cases()->Item(2)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV()->Elements()->Item(3);
    auto elements = read->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages()->Item(1)->PressureVessels()->PV()->Elements();
    ASSERT_EQ(elements->Count(), 3);
    auto first = elements->Item(1);
    EXPECT_EQ(first->Membrane()->fouling_factor(), 0.7);
    for (std::int32_t k = 2; k <= 3; ++k) {
        auto copy = elements->Item(k);
        EXPECT_NE(copy, first);
        EXPECT_NE(copy->Membrane(), first->Membrane());
        EXPECT_NE(copy->feed_stream(), first->feed_stream());
        EXPECT_EQ(copy->ProdName(), "BW8-400");
        EXPECT_EQ(copy->Ele_Type(), first->Ele_Type());
        EXPECT_EQ(copy->Effective_Surface_Area()->Value(), first->Effective_Surface_Area()->Value());
        EXPECT_EQ(copy->Membrane()->fouling_factor(), 0.7);
        EXPECT_EQ(copy->Membrane()->A_value()->Value(), first->Membrane()->A_value()->Value());
        EXPECT_GT(first->Membrane()->B_value_Na_stream()->Count(), 0);
        EXPECT_EQ(copy->Membrane()->B_value_Na_stream(), first->Membrane()->B_value_Na_stream());
        EXPECT_EQ(copy->Membrane()->B_value_Mg_stream(), first->Membrane()->B_value_Mg_stream());
        EXPECT_EQ(copy->Membrane()->B_value_Ca_stream(), first->Membrane()->B_value_Ca_stream());
    }
    EXPECT_NE(elementOfCase2, first);
    EXPECT_EQ(elementOfCase2->Membrane()->fouling_factor(), 0.7);
    EXPECT_EQ(elementOfCase2->Membrane()->B_value_Na_stream(), first->Membrane()->B_value_Na_stream());
}

namespace {

// Moves the named fields of an element to its end, in the order given, and then its table
// elements after them, in their order.
void orderFields(xml::Node element, const std::vector<std::string>& order) {
    for (const std::string& name : order) {
        xml::Node field = element.firstChildElement(name);
        ASSERT_TRUE(field) << element.name() << "/" << name;
        element.appendChild(field);
    }
    for (const xml::Node& child : element.childElements())
        if (child.name().rfind("tblDREV", 0) == 0) element.appendChild(child);
}

// The names of an element's fields (children that are not tables), in document order.
std::vector<std::string> fieldNames(const xml::Node& element) {
    std::vector<std::string> names;
    for (const xml::Node& child : element.childElements())
        if (child.name().rfind("tblDREV", 0) != 0) names.push_back(child.name());
    return names;
}

// Every table element below (and with) the node, in document order.
std::vector<xml::Node> tablesOf(const xml::Node& node) {
    std::vector<xml::Node> tables{node};
    for (const xml::Node& child : node.childElements())
        if (child.name().rfind("tblDREV", 0) == 0)
            for (const xml::Node& table : tablesOf(child)) tables.push_back(table);
    return tables;
}

// What the reader made of a project, as text, for comparing two reads.
std::string summary(const std::shared_ptr<model::cDREVProject>& p) {
    std::ostringstream out;
    out << p->Proj_Name() << '|' << p->Proj_Info() << '|' << p->Analyzer()->PersonName() << '|'
        << p->Analyzer()->Company() << '|' << p->Flow_Unit_Idx() << '|' << p->Press_Unit_Idx() << '|'
        << p->Temperature_Unit() << '|' << p->Num_Cases() << '\n';
    for (const auto& c : *p->Proj_Cases()) {
        out << c->ItemNum() << '|' << c->Note() << '|' << c->System()->SName() << '|' << c->WaterFed()->Flow()->Value()
            << '|' << c->Fed_Adjusted()->pH() << '|' << c->ScalingRecovery() << '|' << c->EnterIons() << '\n';
        for (const auto& feed : *c->WaterFeeds()) {
            out << " feed " << feed->FeedNum() << '|' << feed->pH() << '|' << feed->Feeding_Fraction();
            for (const auto& solute : *feed->Impurities()) out << ' ' << solute->Concentration()->Value();
            out << '\n';
        }
        for (const auto& pass : *c->System()->Passes()) {
            out << " pass " << pass->PassNum() << '|' << pass->ID() << '|' << pass->Pass_Name().text() << '|'
                << pass->feed_stream()->Flow()->Value() << '|' << pass->permeate_stream()->Flow()->Value() << '|'
                << pass->feed_stream()->Water_Type() << '|' << pass->fouling_factor() << '|'
                << pass->TotalArea()->Value() << '|' << pass->Pump()->Pressure()->Value() << '\n';
            for (const auto& stage : *pass->Stages()) {
                auto vessel = stage->PressureVessels()->PV();
                out << "  stage " << stage->ID() << '|' << stage->Stage_Name() << '|' << stage->Num_PVs() << '|'
                    << vessel->Num_Elements() << '|' << vessel->PV_Name() << '|' << stage->BoosterPumpOption() << '|'
                    << stage->BoosterPump()->Efficiency() << '|' << stage->PressDropInPlumbing()->Value() << '\n';
            }
        }
    }
    return out.str();
}

// The base document with a value in every field that tells the fields apart.
xml::Document distinctDocument() {
    xml::Document document = templateDocument();
    xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
    setField(project, "Project_Name", "Order test");
    setField(project, "Project_Info", "fields in any order");
    setField(project, "Analyzer", "A. Nalyst");
    setField(project, "CompanyInfo", "Water Works");
    xml::Node item = document.selectSingleNode("//tblDREVCases");
    setField(item, "Case_Notes", "notes");
    setField(item, "Sys_Name", "system");
    setField(item, "Feed_Flow", "123.5");
    setField(item, "pH", "7.25");
    xml::Node feed = document.selectSingleNode("//tblDREVCaseFeed");
    setField(feed, "PH", "7.75");
    setField(feed, "Fraction", "1");
    addConcentrations(feed, {{"1", "80.5"}, {"10", "141"}});
    xml::Node pass = document.selectSingleNode("//tblDREVSysPasses");
    setField(pass, "Pass_Name", "first");
    setField(pass, "Feed_Flow", "123.5");
    setField(pass, "Perm_Flow", "92.5");
    setField(pass, "Water_Type", "Seawater, Open Intake");
    setField(pass, "fouling_factor", "0.7");
    setField(pass, "TotalArea", "2400");
    setField(pass, "Feed_Pressure", "225");
    xml::Node stage = document.selectSingleNode("//tblDREVSysStages");
    setField(stage, "SName", "stage one");
    setField(stage, "Num_PV", "4");
    setField(stage, "Num_Ele_In_PV", "6");
    setField(stage, "PV_Name", "vessel");
    setField(stage, "PumpEfficiency", "0.75");
    setField(stage, "PDropPlumbing", "4");
    return document;
}

}  // namespace

// The legacy converter writes the project's Description after Project_Info, Language_Idx
// after Display_hint and CompanyInfo last, and the pass fields fouling_factor … TotalArea
// before Feed_Flow, Perm_Flow and Water_Type; a document in exactly that order, and one
// with every table's fields reversed, read as the base document's order does.
TEST_F(ProjectReaderTest, FieldsAreFoundInAnyOrder) {
    auto expected = open(writeProject("base.drev", distinctDocument()));
    ASSERT_TRUE(expected);
    const std::string wanted = summary(expected);

    xml::Document converterOrder = distinctDocument();
    xml::Node project = converterOrder.selectSingleNode("/dataroot/tblDREVProject");
    project.appendTextElement("Description", "");
    project.appendTextElement("Language_Idx", "1");
    orderFields(project, {"Project_Name", "Project_Info", "Description", "Analyzer", "Display_hint", "Language_Idx",
                          "Flow_Unit_Idx", "Press_Unit_Idx", "Temp_Unit_Idx", "Num_Cases", "CompanyInfo"});
    orderFields(converterOrder.selectSingleNode("//tblDREVSysPasses"),
                {"Pass_Num", "Pass_ID", "Pass_Name", "Feed_Pressure", "Exit_Pressure", "Set_Value", "Conc_Ratio",
                 "fouling_factor", "RecircOption", "Recovery", "SideStream", "StageRecirc", "TotalArea", "Feed_Flow",
                 "Perm_Flow", "Water_Type", "SideFeedpH", "SideFeedChem", "SideFeedAmt", "DegasificationAmt",
                 "DegasificationType"});
    EXPECT_EQ(fieldNames(project)[2], "Description");
    auto converted = open(writeProject("converter.drev", converterOrder));
    ASSERT_TRUE(converted) << (host.messages.empty() ? "" : host.messages.back());
    EXPECT_EQ(summary(converted), wanted);

    xml::Document reversed = distinctDocument();
    for (xml::Node table : tablesOf(reversed.selectSingleNode("/dataroot/tblDREVProject"))) {
        std::vector<std::string> names = fieldNames(table);
        orderFields(table, std::vector<std::string>(names.rbegin(), names.rend()));
    }
    EXPECT_EQ(fieldNames(reversed.selectSingleNode("//tblDREVSysStages")).front(), "BoosterPumpOption");
    auto backwards = open(writeProject("reversed.drev", reversed));
    ASSERT_TRUE(backwards) << (host.messages.empty() ? "" : host.messages.back());
    EXPECT_EQ(summary(backwards), wanted);
    for (const auto& message : host.messages) ADD_FAILURE() << message;
}

// Any order, but each field once, every required field present, and the tables after
// the fields: the schema refuses the rest and the file does not open.
TEST_F(ProjectReaderTest, AFieldTwiceOrMissingIsRefused) {
    struct Case {
        const char* what;
        const char* element;   // XPath of the table element changed
        const char* field;
        enum { Twice, Missing, AfterTables, Unknown } change;
        const char* reason;    // part of the message
    };
    const Case cases[] = {
        {"a project field twice", "/dataroot/tblDREVProject", "Project_Name", Case::Twice,
         "The project: the file gives \"Project Name\" (top of the entry form) twice."},
        {"an optional field twice", "/dataroot/tblDREVProject", "Description", Case::Twice,
         "The project: the file gives the description of the project (Description) twice."},
        {"a pass field twice", "//tblDREVSysPasses", "Feed_Flow", Case::Twice,
         "Case 1, pass 1: the file gives \"Feed Flow\" (Configuration tab) twice."},
        {"a project field missing", "/dataroot/tblDREVProject", "Temp_Unit_Idx", Case::Missing,
         "The project: the file lacks \"Temperature Unit\" (Project Info tab)."},
        {"a stage field missing", "//tblDREVSysStages", "Num_PV", Case::Missing,
         "Case 1, pass 1, stage 1: the file lacks \"Number of Pressure Vessels in Stage\" (Configuration tab)."},
        {"a concentration missing", "//tblDREVCaseFeedConc", "Concentration", Case::Missing,
         "Case 1, feed water 1: the file lacks the concentration of Ca (Feed tab)."},
        {"a case field after the feeds", "//tblDREVCases", "Sys_Name", Case::AfterTables,
         "Case 1: the file holds \"System\" (Configuration tab) where a project file does not hold it."},
        {"a field the schema lacks", "//tblDREVCases", "Calc", Case::Unknown,
         "Case 1: the file holds an element \"Calc\" that a project file does not have there."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xml::Document document = templateDocument();
        addConcentrations(document.selectSingleNode("//tblDREVCaseFeed"), {{"1", "80"}});
        xml::Node project = document.selectSingleNode("/dataroot/tblDREVProject");
        project.appendTextElement("Description", "");
        orderFields(project, {});
        xml::Node element = document.selectSingleNode(c.element);
        ASSERT_TRUE(element);
        switch (c.change) {
        case Case::Twice: element.appendChild(element.firstChildElement(c.field).cloneDeep()); break;
        case Case::Missing: element.firstChildElement(c.field).remove(); break;
        case Case::AfterTables: element.appendChild(element.firstChildElement(c.field)); break;
        case Case::Unknown: element.appendTextElement(c.field, "x"); break;
        }
        if (c.change == Case::Twice) orderFields(element, {});   // the copy among the fields
        host.messages.clear();
        const fs::path file = writeProject("refused.drev", document);
        EXPECT_FALSE(open(file));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "Error in GetProject() routine loading the project file: " + file.string() +
                                        "\r\n\r\nThe file is damaged, or it is not a DREV project file.\r\n" + c.reason +
                                        "\r\n\r\n");
    }
}

// A damaged file, or one that is no project, is told with the opening words of the open's
// message and then what is wrong in the engineer's words: the field by the label the form
// shows, its place and what it must hold; a fault of the markup by its line. Never a
// routine or option of the XML library nor its validator's terms ("Element 'Display_hint':
// 'NaN' is not a valid value of the union type 'int16'", "xmlParseCharRef: invalid xmlChar
// value 0", "Excessive depth in document: 256 use XML_PARSE_HUGE option").
TEST_F(ProjectReaderTest, ADamagedFileIsToldInTheEngineersWords) {
    const auto changed = [](const std::function<void(std::string&)>& change) {
        std::string text = templateDocument().toString();
        change(text);
        return text;
    };
    const auto replace = [](std::string& text, const std::string& from, const std::string& to) {
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    std::string deep = "<dataroot><tblDREVProject>";
    for (int k = 0; k < 300; ++k) deep += "<x>";
    const struct {
        const char* what;
        std::string document;
        std::string told;
    } cases[] = {
        {"a whole number that is none",
         changed([&](std::string& t) { replace(t, "<Display_hint>0<", "<Display_hint>NaN<"); }),
         "The project: the file gives the display hint (Display_hint) the value \"NaN\", which is not a whole number "
         "from -32768 to 32767."},
        {"a number that is none", changed([&](std::string& t) { replace(t, "<pH>7<", "<pH>neutral<"); }),
         "Case 1: the file gives \"Adjusted pH\" (Scaling tab) the value \"neutral\", which is not a number."},
        {"too many elements in a vessel",
         changed([&](std::string& t) { replace(t, "<Num_Ele_In_PV>", "<Num_Ele_In_PV>17<!--"); replace(t, "</Num_Ele_In_PV>", "--></Num_Ele_In_PV>"); }),
         "Case 1, pass 1, stage 1: the file gives \"Number of Elements in Each Vessel\" (Configuration tab) the value "
         "\"17\", more than 16, the most it takes."},
        {"a character no document holds",
         changed([&](std::string& t) { replace(t, "<Project_Name>New Project<", "<Project_Name>New&#0;Project<"); }),
         "Line 4: the text holds a character that an XML document cannot carry (a control character, or a reference "
         "to one)."},
        {"elements nested too deep", deep,
         "The document nests its elements more than 200 deep; no document of DREV nests that deep."},
        {"another document", "<?xml version='1.0'?>\n<workbook><sheet/></workbook>",
         "The file holds another kind of document: it begins with the element \"workbook\", where a DREV project "
         "begins with dataroot."},
        {"no project", "<dataroot/>", "The file holds no project."},
        {"text between fields", changed([&](std::string& t) { replace(t, "<Case_Notes/>", "notes<Case_Notes/>"); }),
         "Case 1: the file holds text between its fields."},
        {"an attribute", changed([&](std::string& t) { replace(t, "<Sys_Name>", "<Sys_Name unit='x'>"); }),
         "Case 1: the file gives \"System\" (Configuration tab) an attribute \"unit\" that a project file does not "
         "have."},
        {"a field that holds elements", changed([&](std::string& t) { replace(t, "<Case_Notes/>", "<Case_Notes><b/></Case_Notes>"); }),
         "Case 1: the file holds elements within \"Design Note for this Case\" (Project Info tab), where a value must "
         "stand."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        const fs::path file = folder / "damaged.drev";
        writeZip(file, {{"DREVfile.xml", c.document}});
        EXPECT_FALSE(open(file));
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "Error in GetProject() routine loading the project file: " + file.string() +
                                        "\r\n\r\nThe file is damaged, or it is not a DREV project file.\r\n" +
                                        c.told + "\r\n\r\n");
        EXPECT_EQ(drev::test::LibraryWordIn(host.messages[0]), "") << host.messages[0];
    }
}

// A stored count of vessels: 0 is read as one vessel, as files of earlier versions store
// it, and the largest count is taken; fewer than none refuse the project, each stage named
// (a file with -4 vessels opened without a word, and a save wrote the stage without its
// vessel's name, element product and element count).
TEST_F(ProjectReaderTest, AVesselCountBelowNoneRefusesTheProject) {
    const auto told = [](const std::string& count) {
        std::string lines;
        for (const char* stage : {"1", "2"})
            lines += std::string("\r\nCase 1, pass 1, stage ") + stage +
                     ": the file gives \"Number of Pressure Vessels in Stage\" (Configuration tab) the value \"" + count +
                     "\"; a stage has at least one pressure vessel (0 is read as 1).";
        return lines;
    };
    struct Case {
        const char* vessels;
        std::int16_t read;
        std::string told;   // empty: the project opens without a word
    } cases[] = {
        {"-4", 0, told("-4")},
        {"-32768", 0, told("-32768")},
        {"0", 1, ""},
        {"32767", 32767, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vessels);
        host.messages.clear();
        xml::Document document = templateDocument();
        xml::Node pass = document.selectSingleNode("//tblDREVSysPasses");
        xml::Node stage = pass.firstChildElement("tblDREVSysStages");
        setField(stage, "Ele_ProdName", "BW8-400");
        setField(stage, "Num_PV", c.vessels);
        xml::Node second = pass.appendChild(stage.cloneDeep());
        setField(second, "Stage_Num", "2");
        setField(second, "SName", "Stage 2");
        const fs::path file = writeProject("counts.drev", document);
        auto read = open(file);
        if (!c.told.empty()) {
            EXPECT_FALSE(read);
            EXPECT_EQ(host.messages, std::vector<std::string>{"Error in GetProject() routine loading the project file: " +
                                                             file.string() +
                                                             "\r\n\r\nThe file is a DREV project file, but it holds "
                                                             "values that DREV cannot hold." + c.told + "\r\n\r\n"});
            continue;
        }
        ASSERT_TRUE(read) << (host.messages.empty() ? "" : host.messages[0].substr(0, 600));
        EXPECT_EQ(host.messages, std::vector<std::string>{});
        auto stages = read->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages();
        for (std::int32_t s = 1; s <= 2; ++s) EXPECT_EQ(stages->Item(s)->Num_PVs(), c.read);
    }
}

// A valid document whose value the program cannot hold or show is refused whole at open, the
// value named with its place, its field and what it must be (a case number below 1 opened
// into a half-built form, "Subscript out of range"; a recovery of 1e308 into "Err # 6";
// a unit index that names no unit ended the start-up). Values at the edge of what can be
// shown open.
TEST_F(ProjectReaderTest, AValueTheFormCannotShowRefusesTheProjectWhole) {
    const std::string prefix = "The file is a DREV project file, but it holds values that DREV cannot hold.\r\n";
    struct Case {
        const char* element;   // XPath of the field
        const char* value;
        std::string told;      // empty: the project opens without a word
    } cases[] = {
        {"//tblDREVCases/Case_Num", "-3",
         "The 1st case of the file: the file gives \"Case Number\" (top of the entry form) the value \"-3\"; a case "
         "number is a whole number from 1 to 32767."},
        {"//tblDREVCases/Case_Num", "40000",
         "The 1st case of the file: the file gives \"Case Number\" (top of the entry form) the value \"40000\"; a "
         "case number is a whole number from 1 to 32767."},
        {"//tblDREVCases/Recovery", "1e308",
         "Case 1: the file gives \"System Recovery\" (top of the entry form) the value \"1e308\", a number too large "
         "to show; a number of a project file lies between -1E+300 and 1E+300."},
        {"//tblDREVSysStages/Back_Pressure", "-1e301",
         "Case 1, pass 1, stage 1: the file gives \"Back Pressure\" (Configuration tab) the value \"-1e301\", a "
         "number too large to show; a number of a project file lies between -1E+300 and 1E+300."},
        {"//tblDREVCaseFeedConc/Concentration", "2e300",
         "Case 1, feed water 1: the file gives the concentration of Ca (Feed tab) the value \"2e300\", a number too "
         "large to show; a number of a project file lies between -1E+300 and 1E+300."},
        {"/dataroot/tblDREVProject/Flow_Unit_Idx", "-3",
         "The project: the file gives the flow unit of the project (Flow_Unit_Idx) the value \"-3\"; the flow unit "
         "is one of 1 (gpm), 2 (gpd), 3 (m3/h), 4 (m3/d)."},
        {"/dataroot/tblDREVProject/Press_Unit_Idx", "3",
         "The project: the file gives the pressure unit of the project (Press_Unit_Idx) the value \"3\"; the "
         "pressure unit is one of 1 (psig), 2 (bar)."},
        {"/dataroot/tblDREVProject/Temp_Unit_Idx", "7",
         "The project: the file gives \"Temperature Unit\" (Project Info tab) the value \"7\"; the temperature "
         "unit is one of 1 (C), 2 (F) (0 is read as C)."},
        {"//tblDREVCases/Scaling_Membrane", "2",
         "Case 1: the file gives the membrane (Reverse Osmosis or Nanofiltration) (Scaling tab) the value \"2\"; the "
         "membrane is 0 (Reverse Osmosis) or 1 (Nanofiltration)."},
        // An index that names no entry of the list the form shows it in (the Feed tab's
        // "Conc. Unit" box stayed empty over a unit index of 9).
        {"//tblDREVCases/Conc_Unit_Index", "9",
         "Case 1: the file gives \"Conc. Unit\" (Feed tab) the value \"9\"; the concentration unit is one of 1 (mg/l) "
         "(0 and below are read as mg/l)."},
        {"//tblDREVCases/Dosing_Chem_Idx", "4",
         "Case 1: the file gives \"Dosing Chemical\" (Scaling tab) the value \"4\"; the dosing chemical is 0 (none) or "
         "one of 1 (H2SO4), 2 (HCl), 3 (NaOH)."},
        {"//tblDREVCases/Balance_Chem_Idx", "-1",
         "Case 1: the file gives \"Balance Analysis with\" (Project Info tab) the value \"-1\"; the balance chemical is "
         "one of 1 (NaCl), 2 (CaCl2)."},
        {"//tblDREVCaseFeed/Water_Type_ID", "0",
         "Case 1, feed water 1: the file gives \"Water Type\" (Feed tab) the value \"0\"; the water type is one of 1 "
         "(Well Water, SDI < 3), 2 (Surface Water, SDI < 5), 3 (Seawater, Open Intake)."},
        {"//tblDREVCaseFeedConc/Solute_ID", "99",
         "Case 1, feed water 1: the file gives the solute (Solute_ID) the value \"99\"; the solute is one of the "
         "configuration's, numbered 1 to 22."},
        {"//tblDREVCaseFeedConc/Solute_ID", "",
         "Case 1, feed water 1: the file gives the solute (Solute_ID) no value; the solute is one of the "
         "configuration's, numbered 1 to 22."},
        // The options of the tabs.
        {"//tblDREVCases/Scaling_Type", "3",
         "Case 1: the file gives the scaling treatment (No Chemicals Added, User Adjusted pH Values or Ion Exchange "
         "Softening) (Scaling tab) the value \"3\"; the scaling treatment is 0 (No Chemicals Added), 1 (User Adjusted "
         "pH Values) or 2 (Ion Exchange Softening)."},
        {"//tblDREVSysPasses/RecircOption", "-1",
         "Case 1, pass 1: the file gives the recycle option of the pass (RecircOption) the value \"-1\"; the recycle "
         "option of a pass is 0, 1, 2 or 3."},
        {"//tblDREVSysPasses/DegasificationType", "3",
         "Case 1, pass 1: the file gives the kind of degasification (Configuration tab) the value \"3\"; the "
         "degasification is 0 (No Degasification), 1 (Pct Carbon Removal) or 2 (CO2 Pressure)."},
        // The edges: shown, and so opened.
        {"//tblDREVCases/Recovery", "1e300", ""},
        {"//tblDREVCases/Conc_Unit_Index", "-5", ""},
        {"//tblDREVCases/Dosing_Chem_Idx", "0", ""},
        {"//tblDREVCases/Balance_Chem_Idx", "2", ""},
        {"//tblDREVCaseFeed/Water_Type_ID", "3", ""},
        {"//tblDREVCaseFeedConc/Solute_ID", "22", ""},
        {"//tblDREVCases/Scaling_Type", "2", ""},
        {"//tblDREVSysPasses/RecircOption", "3", ""},
        {"//tblDREVSysPasses/DegasificationType", "", ""},
        {"//tblDREVCases/Case_Num", "32767", ""},
        {"/dataroot/tblDREVProject/Temp_Unit_Idx", "0", ""},
        {"//tblDREVCases/Scaling_Membrane", "1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = " + c.value);
        host.messages.clear();
        xml::Document document = templateDocument();
        addConcentrations(document.selectSingleNode("//tblDREVCaseFeed"), {{"1", "80"}});
        document.selectSingleNode(c.element).setText(c.value);
        const fs::path file = writeProject("values.drev", document);
        auto read = open(file);
        if (c.told.empty()) {
            EXPECT_TRUE(read);
            EXPECT_EQ(host.messages, std::vector<std::string>{});
            continue;
        }
        EXPECT_FALSE(read);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0], "Error in GetProject() routine loading the project file: " + file.string() +
                                        "\r\n\r\n" + prefix + c.told + "\r\n\r\n");
    }

    // Many such values: ten named, the others counted.
    xml::Document document = templateDocument();
    xml::Node feed = document.selectSingleNode("//tblDREVCaseFeed");
    for (int solute = 1; solute <= 12; ++solute) addConcentrations(feed, {{std::to_string(solute), "1e305"}});
    host.messages.clear();
    EXPECT_FALSE(open(writeProject("many.drev", document)));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages[0].find("\r\n… and 2 more values that DREV cannot hold.\r\n\r\n"), std::string::npos)
        << host.messages[0];
}

// The waters and flows of a file hold what the entry form's fields take, the plant's ranges
// (drev/base/plant_limits.h) in the file's own units: every such field of every row, at each
// end of its range, a hair inside and a hair beyond, and far beyond, in °C and °F and in
// each flow unit, is kept inside its range and refused beyond it, the refusal naming its
// place, its field and the range in the file's units; a water whose solutes together fill
// a litre is refused with them. A flow is refused below 0 only: the form derives flows of
// any size (a flux of 99999999 gave a feed of 185185183.33 gpm, which a save wrote and the
// open refused).
TEST_F(ProjectReaderTest, WatersAndFlowsBeyondThePlantsRangesAreRefusedNamingTheirFieldInTheFilesUnits) {
    enum class Range { Temperature, PH, AdjustedPH, Dissolved, Concentration, Flow };
    struct Field {
        const char* element;   // XPath
        Range range;
        const char* named;     // the field and its place, as the refusal names them
    };
    const Field fields[] = {
        {"//tblDREVCases/Temperature", Range::Temperature, "Case 1: the file gives \"System Temp\" (Feed tab)"},
        {"//tblDREVCases/pH", Range::AdjustedPH, "Case 1: the file gives \"Adjusted pH\" (Scaling tab)"},
        {"//tblDREVCases/TDS", Range::Dissolved, "Case 1: the file gives \"TDS\" (Feed tab)"},
        {"//tblDREVCases/Feed_Flow", Range::Flow, "Case 1: the file gives \"System Feed Flow\" (top of the entry form)"},
        {"//tblDREVCases/BlendPermeateFlow", Range::Flow,
         "Case 1: the file gives the blended permeate flow (Configuration tab)"},
        {"//tblDREVCaseFeed/PH", Range::PH, "Case 1, feed water 1: the file gives \"Feed pH\" (Feed tab)"},
        {"//tblDREVCaseFeedConc/Concentration", Range::Concentration,
         "Case 1, feed water 1: the file gives the concentration of Ca (Feed tab)"},
        {"//tblDREVSysPasses/Feed_Flow", Range::Flow, "Case 1, pass 1: the file gives \"Feed Flow\" (Configuration tab)"},
        {"//tblDREVSysPasses/Perm_Flow", Range::Flow, "Case 1, pass 1: the file gives \"Perm Flow\" (Configuration tab)"},
        {"//tblDREVSysStages/RecStream", Range::Flow,
         "Case 1, pass 1, stage 1: the file gives \"Recycle Flow\" (Configuration tab)"},
    };
    struct Units {
        std::int16_t flow, temperature;
        const char* flowName;
        const char* temperatureName;
    };
    const Units unitSets[] = {{fuGpm, tuCelsius, " gpm", " °C"}, {fuGpd, tuFahrenheit, " gpd", " °F"},
                              {fuM3h, tuCelsius, " m3/h", " °C"}, {fuM3d, tuFahrenheit, " m3/d", " °F"}};
    const auto text = [](double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.17g", value);
        return std::string(buffer);
    };
    int kept = 0, refused = 0;
    for (const Units& units : unitSets) {
        // The plant's ranges in the file's units.
        const plant_limits::Span& water = plant_limits::WaterTemperatureC;
        const plant_limits::Span temperature{
            main.ConvertUnit(units.temperature, ucTemperature, water.lowest, tuCelsius), water.lowestIncluded,
            main.ConvertUnit(units.temperature, ucTemperature, water.highest, tuCelsius), water.highestIncluded};
        // A flow from none up to the largest number a project file holds: the entry form
        // derives flows beyond any plant from the flux (the calculate command refuses them).
        const plant_limits::Span flow{0.0, true, 1e300, true};
        for (const Field& field : fields) {
            plant_limits::Span span = flow;
            std::string unit = units.flowName;
            switch (field.range) {
            case Range::Temperature: span = temperature, unit = units.temperatureName; break;
            case Range::PH:
            case Range::AdjustedPH: span = plant_limits::WaterPH, unit = ""; break;
            case Range::Dissolved: span = plant_limits::DissolvedSolidsMgL, unit = " mg/l"; break;
            case Range::Concentration: span = plant_limits::ConcentrationMgL, unit = " mg/l"; break;
            case Range::Flow: break;
            }
            const double inf = std::numeric_limits<double>::infinity();
            const double values[] = {span.lowest,
                                     std::nextafter(span.lowest, -inf),
                                     std::nextafter(span.lowest, inf),
                                     (span.lowest + span.highest) / 2,
                                     std::nextafter(span.highest, -inf),
                                     span.highest,
                                     std::nextafter(span.highest, inf),
                                     -1e300,
                                     1e300};
            for (const double value : values) {
                const std::string typed = text(value);
                SCOPED_TRACE(std::string(field.element) + " = " + typed + unit);
                xml::Document document = templateDocument();
                document.selectSingleNode("/dataroot/tblDREVProject/Flow_Unit_Idx").setText(std::to_string(units.flow));
                document.selectSingleNode("/dataroot/tblDREVProject/Temp_Unit_Idx")
                    .setText(std::to_string(units.temperature));
                document.selectSingleNode("//tblDREVCases/Temperature").setText(text(temperature.lowest + 25));
                // A water of calcium alone, balanced with chloride as the case's chemical
                // gives it.
                addConcentrations(document.selectSingleNode("//tblDREVCaseFeed"), {{"1", "80"}});
                document.selectSingleNode(field.element).setText(typed);
                // The adjusted feed's pH 0 is none. Calcium alone fills a litre with the
                // traces of carbonate and bicarbonate that showing gives a water without them.
                const bool inside = span.holds(value) || (field.range == Range::AdjustedPH && value == 0.0);
                const bool fills = field.range == Range::Concentration && inside &&
                                   !plant_limits::DissolvedSolidsMgL.holds(value + trace::Carbonate + trace::Bicarbonate);
                host.messages.clear();
                const fs::path file = writeProject("edges.drev", document);
                const auto read = open(file);
                const std::string told = host.messages.empty() ? std::string() : host.messages.front();
                if (inside && !fills) {
                    EXPECT_TRUE(read) << told;
                    EXPECT_EQ(host.messages, std::vector<std::string>{});
                    ++kept;
                    continue;
                }
                ++refused;
                EXPECT_FALSE(read);
                ASSERT_EQ(host.messages.size(), 1u);
                const std::string prefix = "The file is a DREV project file, but it holds values that DREV cannot hold.";
                EXPECT_NE(told.find(prefix), std::string::npos) << told;
                if (fills) {
                    EXPECT_NE(told.find("Case 1, feed water 1: the file gives the solutes of the feed water "
                                        "concentrations (Feed tab) that add up to "),
                              std::string::npos)
                        << told;
                    EXPECT_NE(told.find(" mg/l (carbon dioxide aside); the dissolved solids of a water are all together "
                                        "at least 0 mg/l and below 1000000 mg/l."),
                              std::string::npos)
                        << told;
                    continue;
                }
                EXPECT_NE(told.find(std::string(field.named) + " the value \"" + typed + "\""), std::string::npos)
                    << told;
                if (field.range == Range::Flow) {
                    if (value < 0) EXPECT_NE(told.find("; a flow is at least 0" + unit + "."), std::string::npos) << told;
                    continue;
                }
                // The range in the file's units, its ends as a message shows computed numbers.
                EXPECT_NE(told.find(" " + RangeText(span, unit) + "."), std::string::npos) << told;
            }
        }
    }
    // Both kinds met in every field.
    EXPECT_GE(kept, 4 * 10 * 4);
    EXPECT_GE(refused, 4 * 10 * 4);
}

// What the open tells of values it could not build a project from (its reader's water
// chemistry failed on them): the arithmetic's own words ("Division by zero (molality of a
// solute)", which a TDS of a litre gave) and a standard description name nothing of the
// file and are told as what the values lead to; words of the design stay.
TEST_F(ProjectReaderTest, ValuesTheReadCannotWorkWithAreToldInTheEngineersWords) {
    const std::function<void()> faults[] = {
        [] { chk::div(1, 0, "molality of a solute"); },
        [] { chk::div(std::numeric_limits<double>::infinity(), 1, "salinity over the density"); },
        [] { chk::pow(-1, 1.0 / 3.0, "cube root of the salinity"); },
        [] { chk::pow10(400, "hydroxide of the pH"); },
        [] { chk::div(1, 0, "carbonate"); },
    };
    for (const auto& fault : faults) {
        try {
            fault();
            ADD_FAILURE() << "no error";
        } catch (const Error& error) {
            for (const std::string& place : {std::string("Case 1"), std::string()}) {
                const std::string told = ValuesNotWorkedWith(place, error.Description);
                EXPECT_EQ(told, (place.empty() ? std::string("The file") : place + ": the file") +
                                    " gives values whose water chemistry (the feed waters' analyses, pH and temperature) "
                                    "leads to a number DREV cannot compute.")
                    << error.Description;
            }
        }
    }
    EXPECT_EQ(ValuesNotWorkedWith("Case 2", "Subscript out of range"), "Case 2: the file gives values that DREV cannot work with.");
    const std::string words = "The water's charge balance cannot be met.";
    EXPECT_EQ(ValuesNotWorkedWith("Case 2", words), "Case 2: DREV cannot work with the values the file gives (" + words + ").");
}

// A stage that names no product (empty, or blanks) keeps none: the open tells it, once
// for the stages of a pass, as it tells a product the configuration does not describe,
// and no product of the list is taken for it unseen. A save writes it as it was.
TEST_F(ProjectReaderTest, AStageWithoutAProductKeepsNoneAndIsTold) {
    for (const char* none : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + none + "\"");
        xml::Document document = templateDocument();
        xml::Node stage = document.selectSingleNode("//tblDREVSysStages");
        setField(stage, "Ele_ProdName", none);
        xml::Node second = drev::test::CopyRowAfter(stage);
        setField(second, "Stage_Num", "2");
        setField(second, "SName", "Stage 2");
        host.messages.clear();
        auto read = open(writeProject("no product.drev", document));
        ASSERT_TRUE(read);
        EXPECT_EQ(host.messages,
                  std::vector<std::string>{
                      "Case 1, pass 1, stages 1 and 2: the file names no element product for the stage. The element "
                      "cannot be calculated until a product is chosen in \"Product Name\" (Configuration tab)."});
        auto stages = read->Proj_Cases()->Item(1)->System()->Passes()->Item(1)->Stages();
        for (const auto& s : *stages) {
            auto element = s->PressureVessels()->PV()->Elements()->Item(1);
            EXPECT_EQ(element->ProdName(), none);
            // Filled as an element of a product the configuration does not describe.
            EXPECT_EQ(element->Effective_Surface_Area()->Value(), 0.0);
        }
        ASSERT_TRUE(cDREVMain().SaveProject(read, (folder / "saved.drev").string()));
        xml::Document saved;
        ZipFile(folder).LoadProject(saved, folder / "saved.drev");
        for (const xml::Node& row : saved.selectNodes("//tblDREVSysStages"))
            EXPECT_EQ(row.firstChildElement("Ele_ProdName").text(), none);
    }
}

// An element product name of a megabyte is quoted in the message of the open as one short
// line (the message was a window 32,767 pixels tall and took seconds to show).
TEST_F(ProjectReaderTest, AProductNameOfAMegabyteIsQuotedInALine) {
    std::string name;
    while (name.size() < (1u << 20)) name += "word ";
    xml::Document document = templateDocument();
    setField(document.selectSingleNode("//tblDREVSysStages"), "Ele_ProdName", name);
    auto read = open(writeProject("long product.drev", document));
    ASSERT_TRUE(read);
    ASSERT_EQ(host.messages.size(), 1u);
    const std::string quoted = "\"" + name.substr(0, QuotedCharacters) + "\u2026\"";
    const std::string start =
        "Case 1, pass 1, stage 1: the configuration data do not describe the element product " + quoted + " completely: ";
    EXPECT_EQ(host.messages[0].substr(0, start.size()), start);
    EXPECT_LT(host.messages[0].size(), 400u) << host.messages[0].substr(0, 400);
}

// A case entered as a total keeps the TDS its file gives, with one feed water or several,
// whose rows hold no solutes or a few: blending several feeds made it the TDS of their few
// solutes (2000 mg/l read as 0.0068), and a save wrote that.
TEST_F(ProjectReaderTest, ACaseEnteredAsATotalKeepsItsTdsWithSeveralFeeds) {
    struct Case {
        const char* what;
        int feeds;
        std::vector<std::pair<std::string, std::string>> solutes;   // of each feed
    };
    const Case cases[] = {{"one feed without solutes", 1, {}},
                          {"two feeds without solutes", 2, {}},
                          {"three feeds without solutes", 3, {}},
                          {"two feeds with a few solutes", 2, {{"1", "12"}, {"3", "30"}}}};
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xml::Document document = templateDocument();
        xml::Node item = document.selectSingleNode("//tblDREVCases");
        setField(item, "EnterIons", "0");
        setField(item, "TDS", "2000");
        xml::Node feed = document.selectSingleNode("//tblDREVCaseFeed");
        addConcentrations(feed, c.solutes);
        setField(feed, "Fraction", std::to_string(1.0 / c.feeds));
        for (int n = 2; n <= c.feeds; ++n) setField(drev::test::CopyRowAfter(feed), "Water_ID", std::to_string(n));
        auto read = open(writeProject("total " + std::to_string(++k) + ".drev", document));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->Proj_Cases()->Item(1)->WaterFeeds()->Count(), c.feeds);
        EXPECT_EQ(read->Proj_Cases()->Item(1)->WaterFed()->TDS()->Value(), 2000.0);
    }
}

namespace {

using drev::test::CopyRowAfter;

// A copy of the pass numbered and named as the second.
xml::Node secondPass(const xml::Document& document) {
    xml::Node copy = CopyRowAfter(document.selectSingleNode("//tblDREVSysPasses"));
    setField(copy, "Pass_Num", "2");
    setField(copy, "Pass_ID", "2");
    setField(copy, "Pass_Name", "Pass 2");
    return copy;
}

}  // namespace

// What the parts of a project hold together, beyond each value: a number that names one
// case, feed water or solute each; passes and stages numbered by their place and named
// apart as their lists show them (the Configuration tab finds them by name, the
// calculation by number); no more passes than a system has; the feed waters' shares making
// the whole within a tenth of a percent, as the calculation takes them; a pass recycle only
// with a second pass. A file outside is refused, its place and field named (nine passes
// showed two and a save wrote two; two cases numbered 1 were listed twice, the second never
// shown; a recycle flow of a single pass made the scaling say "Subscript out of range"; an
// unnamed pass and one named "Pass 1" were both listed as "Pass 1"; shares of 150 % and
// -50 % were kept, and the calculation refused them). Shares of 99.95 %, which the
// calculation takes, were refused.
// The shares of a case's feed waters have one range and one sum in every part that reads
// them (drev/storage/feed_shares.h): the open keeps exactly the shares of which each lies
// from 0 to 1 and which together make the whole within 0.1 percentage points, and names the
// share out of its range. Over one to three feeds of shares at and around the ends of the
// range and sums at and around the tolerance.
TEST_F(ProjectReaderTest, FeedSharesAreKeptExactlyWhenEachLiesInItsRangeAndTogetherTheyMakeTheWhole) {
    const std::vector<std::vector<const char*>> shareSets = {
        {"1"},      {"0.999"},  {"1.0009"}, {"1.0011"},      {"-0.0005", "1"},        {"1.5", "-0.5"},
        {"0", "1"}, {"0.5", "0.5"},          {"0.5", "0.4995"}, {"0.5", "0.5011"},    {"1.001", "0"},
        {"0.3333", "0.3333", "0.3333"},      {"-0", "0.5", "0.5"}, {"0.7", "0.3", "0"}, {"2", "-1", "0"}};
    for (const auto& shares : shareSets) {
        xml::Document document = templateDocument();
        xml::Node feed = document.selectSingleNode("//tblDREVCaseFeed");
        double sum = 0;
        bool inRange = true;
        std::vector<std::string> outside;
        for (std::size_t k = 0; k < shares.size(); ++k) {
            if (k > 0) {
                feed = CopyRowAfter(feed);
                setField(feed, "Water_ID", std::to_string(k + 1));
            }
            setField(feed, "Fraction", shares[k]);
            // As the program holds a share: a single.
            const double share = static_cast<float>(std::stod(shares[k]));
            sum += share;
            if (!(share >= 0 && share <= 1)) {
                inRange = false;
                outside.push_back("feed water " + std::to_string(k + 1) + ": the file gives \"Feed Pct\"");
            }
        }
        SCOPED_TRACE(shares[0] + std::string(" and ") + std::to_string(shares.size() - 1) + " more");
        host.messages.clear();
        const bool kept = static_cast<bool>(open(writeProject("shares.drev", document)));
        EXPECT_EQ(kept, inRange && SharesMakeTheWhole(sum));
        for (const std::string& named : outside) {
            ASSERT_EQ(host.messages.size(), 1U);
            EXPECT_NE(host.messages[0].find(named), std::string::npos) << host.messages[0];
        }
    }
}

TEST_F(ProjectReaderTest, WhatThePartsOfAProjectHoldTogetherIsHeldAtOpen) {
    const auto shares = [](xml::Document& d, const char* first, const char* second) {
        xml::Node feed = d.selectSingleNode("//tblDREVCaseFeed");
        xml::Node copy = CopyRowAfter(feed);
        setField(copy, "Water_ID", "2");
        setField(feed, "Fraction", first);
        setField(copy, "Fraction", second);
    };
    // Two passes named `first` and `second`.
    const auto passNames = [](const char* first, const char* second) {
        return [first, second](xml::Document& d) {
            setField(d.selectSingleNode("//tblDREVSysPasses"), "Pass_Name", first);
            setField(secondPass(d), "Pass_Name", second);
        };
    };
    struct Case {
        const char* what;
        std::function<void(xml::Document&)> change;
        std::string told;   // empty: the project opens without a word
    };
    const Case cases[] = {
        {"two cases numbered 1", [](xml::Document& d) { CopyRowAfter(d.selectSingleNode("//tblDREVCases")); },
         "The 2nd case of the file: the file gives \"Case Number\" (top of the entry form) the value \"1\", which the "
         "1st case of the file has too; each case of a project has a number of its own."},
        {"three passes",
         [](xml::Document& d) {
             xml::Node third = CopyRowAfter(secondPass(d));
             setField(third, "Pass_Num", "3");
             setField(third, "Pass_ID", "3");
             setField(third, "Pass_Name", "Pass 3");
         },
         "Case 1: the file gives the case 3 passes (\"# of Pass(es)\", Configuration tab); a system has at most 2 "
         "passes."},
        {"a second pass numbered 1",
         [](xml::Document& d) { setField(secondPass(d), "Pass_Num", "1"); },
         "Case 1, the 2nd pass of the file: the file gives \"Pass\" (Configuration tab) the value \"1\"; the passes of a "
         "case are numbered 1, 2, 3 … in their order, so this one's number is 2."},
        {"a pass identified by another number",
         [](xml::Document& d) { setField(d.selectSingleNode("//tblDREVSysPasses"), "Pass_ID", "5"); },
         "Case 1, pass 1: the file gives the identifier of the pass (Pass_ID) the value \"5\"; the passes of a case are "
         "numbered 1, 2, 3 … in their order, so this one's number is 1."},
        {"two passes of one name",
         [](xml::Document& d) { setField(secondPass(d), "Pass_Name", " pass 1 "); },
         "Case 1, pass 2: the file gives the name of the pass (Pass_Name) the value \"pass 1\", the name of pass 1 too; "
         "each pass of a case has a name of its own, by which the Configuration tab finds it."},
        {"a first stage numbered 2",
         [](xml::Document& d) { setField(d.selectSingleNode("//tblDREVSysStages"), "Stage_Num", "2"); },
         "Case 1, pass 1, the 1st stage of the file: the file gives \"Stage Number\" (Configuration tab) the value "
         "\"2\"; the stages of a pass are numbered 1, 2, 3 … in their order, so this one's number is 1."},
        {"two stages of one name",
         [](xml::Document& d) { setField(CopyRowAfter(d.selectSingleNode("//tblDREVSysStages")), "Stage_Num", "2"); },
         "Case 1, pass 1, stage 2: the file gives the name of the stage (SName) the value \"Stage 1\", the name of "
         "stage 1 too; each stage of a pass has a name of its own, by which the Configuration tab finds it."},
        {"two feed waters numbered 1",
         [&](xml::Document& d) {
             shares(d, "0.5", "0.5");
             setField(d.selectSingleNode("//tblDREVCaseFeed[2]"), "Water_ID", "1");
         },
         "Case 1, the 2nd feed water of the file: the file gives \"Feed Number\" (Feed tab) the value \"1\", which the "
         "1st feed water of the file has too; each feed water of a case has a number of its own."},
        {"one feed water of half the blend",
         [](xml::Document& d) { setField(d.selectSingleNode("//tblDREVCaseFeed"), "Fraction", "0.5"); },
         "Case 1, feed water 1: the file gives \"Feed Pct\" (Feed tab) the value \"0.5\" (50.0 %); the only feed water "
         "of a case has the whole share, 1 (100 %)."},
        // Shares make the whole within a tenth of a percent, told with the Feed tab's two
        // decimals, and rounded away from 100 % where they would read as the whole.
        {"two feed waters of three quarters", [&](xml::Document& d) { shares(d, "0.5", "0.25"); },
         "Case 1: the file gives its feed waters shares (\"Feed Pct\", Feed tab) that add up to 75.0 %; together the "
         "shares of a case's feed waters make 100 %, within 0.1 %."},
        {"two feed waters of 99.85 %", [&](xml::Document& d) { shares(d, "0.5", "0.4985"); },
         "Case 1: the file gives its feed waters shares (\"Feed Pct\", Feed tab) that add up to 99.85 %; together the "
         "shares of a case's feed waters make 100 %, within 0.1 %."},
        {"two feed waters of 100.105 %", [&](xml::Document& d) { shares(d, "0.5", "0.50105"); },
         "Case 1: the file gives its feed waters shares (\"Feed Pct\", Feed tab) that add up to 100.11 %; together "
         "the shares of a case's feed waters make 100 %, within 0.1 %."},
        // The Configuration tab finds a pass by the name its list shows.
        {"two passes named alike", passNames("Pass 1", " pass 1"),
         "Case 1, pass 2: the file gives the name of the pass (Pass_Name) the value \"pass 1\", the name of pass 1 too; "
         "each pass of a case has a name of its own, by which the Configuration tab finds it."},
        // Each share in its range: 0 to 1, whatever the others add to it.
        {"two feed waters of 150 % and -50 %", [&](xml::Document& d) { shares(d, "1.5", "-0.5"); },
         "Case 1, feed water 1: the file gives \"Feed Pct\" (Feed tab) the value \"1.5\"; the share of a feed water "
         "lies from 0 to 1 (0.0 % to 100.0 %).\r\nCase 1, feed water 2: the file gives \"Feed Pct\" (Feed tab) the value "
         "\"-0.5\"; the share of a feed water lies from 0 to 1 (0.0 % to 100.0 %)."},
        {"one feed water of 100.09 %",
         [](xml::Document& d) { setField(d.selectSingleNode("//tblDREVCaseFeed"), "Fraction", "1.0009"); },
         "Case 1, feed water 1: the file gives \"Feed Pct\" (Feed tab) the value \"1.0009\"; the share of a feed water "
         "lies from 0 to 1 (0.0 % to 100.0 %)."},
        {"a solute twice",
         [](xml::Document& d) { addConcentrations(d.selectSingleNode("//tblDREVCaseFeed"), {{"1", "80"}, {"1", "90"}}); },
         "Case 1, feed water 1, the 2nd concentration of the file: the file gives the solute (Solute_ID) the value "
         "\"1\", which the 1st concentration of the file has too; each solute of a feed water has one concentration."},
        {"a pass recycle in a system of one pass",
         [](xml::Document& d) { setField(d.selectSingleNode("//tblDREVSysPasses"), "SideStream", "20"); },
         "Case 1, pass 1: the file gives \"Recycle Flow (Pass 2 Conc. to Pass 1 Feed)\" (Configuration tab) the value "
         "\"20\"; a pass recycle takes the concentrate of a second pass, so the recycle flow of a system of one pass is "
         "0."},
        // What the program holds: opened.
        {"cases numbered 7 and 3",
         [](xml::Document& d) {
             setField(d.selectSingleNode("//tblDREVCases"), "Case_Num", "7");
             setField(CopyRowAfter(d.selectSingleNode("//tblDREVCases")), "Case_Num", "3");
         },
         ""},
        {"two passes with a pass recycle",
         [](xml::Document& d) {
             secondPass(d);
             xml::Node first = d.selectSingleNode("//tblDREVSysPasses");
             setField(first, "SideStream", "20");
             setField(first, "RecircOption", "2");
         },
         ""},
        {"a single pass whose recycle is switched on without a flow",
         [](xml::Document& d) { setField(d.selectSingleNode("//tblDREVSysPasses"), "RecircOption", "2"); }, ""},
        {"two feed waters of three eighths and five eighths", [&](xml::Document& d) { shares(d, "0.375", "0.625"); }, ""},
        // Shares that the calculation takes (their sum within a tenth of a percent of the
        // whole) open.
        {"two feed waters of 99.95 %", [&](xml::Document& d) { shares(d, "0.5", "0.4995"); }, ""},
        {"two feed waters of 100.05 %", [&](xml::Document& d) { shares(d, "0.5", "0.5005"); }, ""},
        {"three feed waters of a third each, as the Feed tab shows them",
         [&](xml::Document& d) {
             shares(d, "0.3333", "0.3333");
             setField(CopyRowAfter(d.selectSingleNode("//tblDREVCaseFeed[2]")), "Water_ID", "3");
         },
         ""},
        {"two unnamed passes", passNames("", ""), ""},
        // The list names an unnamed pass "Pass n" (n its number), or a name none has where
        // another pass has that one.
        {"an unnamed pass and a pass named as the list would name the first", passNames("", "Pass 1"), ""},
        {"a pass named as the list would name an unnamed second", passNames("PASS 2", " "), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host.messages.clear();
        xml::Document document = templateDocument();
        c.change(document);
        const fs::path file = writeProject("parts.drev", document);
        auto read = open(file);
        if (c.told.empty()) {
            EXPECT_TRUE(read);
            EXPECT_EQ(host.messages, std::vector<std::string>{});
            continue;
        }
        EXPECT_FALSE(read);
        EXPECT_EQ(host.messages, std::vector<std::string>{"Error in GetProject() routine loading the project file: " +
                                                         file.string() +
                                                         "\r\n\r\nThe file is a DREV project file, but it holds values "
                                                         "that DREV cannot hold.\r\n" + c.told + "\r\n\r\n"});
    }
}

// The entries of a project file beside its document are kept by a save, after the document
// "DREVfile.xml", which comes first; a save of a project from no file writes the document
// alone. A save wrote "DREVfile.xml" alone and dropped a note received with the project.
TEST_F(ProjectReaderTest, ASaveKeepsTheEntriesOfTheFileBesideTheProject) {
    const fs::path file = folder / "received.drev";
    const std::string text = templateDocument().toString(false);
    writeZip(file, {{"readme.txt", "Sent with the project."}, {"DREVfile.xml", text}, {"site.dxf", "0\nSECTION"}});
    auto read = open(file);
    ASSERT_TRUE(read);
    // Each entry's name and content, the document's content left out (it is the saved one).
    const auto entriesOf = [](const fs::path& archive) {
        std::vector<std::pair<std::string, std::string>> entries;
        for (const test::ArchiveEntry& entry : test::ArchiveEntries(archive))
            entries.emplace_back(entry.name, entry.name == "DREVfile.xml" ? "" : entry.content);
        return entries;
    };
    const std::vector<std::pair<std::string, std::string>> kept = {
        {"DREVfile.xml", ""}, {"readme.txt", "Sent with the project."}, {"site.dxf", "0\nSECTION"}};
    // Saved onto itself and under another name, and saved again after that.
    for (const char* name : {"received.drev", "copy.drev", "copy.drev"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(main.SaveProject(read, (folder / name).string()));
        EXPECT_EQ(entriesOf(folder / name), kept);
    }
    storage::state().ProjectFile = (folder / "copy.drev").string();
    ASSERT_TRUE(main.GetProject());

    // A project that came from no file.
    storage::state().ProjectFileLastSeen.reset();
    ASSERT_TRUE(main.SaveProject(read, (folder / "new.drev").string()));
    EXPECT_EQ(entriesOf(folder / "new.drev"), (std::vector<std::pair<std::string, std::string>>{{"DREVfile.xml", ""}}));
}
