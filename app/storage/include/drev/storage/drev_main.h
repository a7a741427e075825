#pragma once
// cDREVMain: the main program's data-access class — unit conversion, the lookups of the
// configuration document and (in their own files) the project file reader and writer.
// It holds no member variables: every call stands alone. One global instance serves the
// lookups; short-lived instances read and write projects.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drev/base/xml.h"
#include "drev/model/types.h"
#include "drev/storage/units.h"

namespace drev::storage {

class cDREVMain {
public:
    // ======== Units (units.cpp) ========

    // Value, given in unit FromIndex of the category, expressed in unit ToIndex. Equal
    // indexes return the value unchanged. Temperature converts between °C (1; an index of
    // 0 counts as °C, as in the water chemistry) and °F (2) by formula; every other
    // category as value × factor(ToIndex) / factor(FromIndex). A unit without a factor
    // (index 0 or beyond its table, a category without factors, a missing list of length
    // or area units, an empty factor in the table) raises error 5 naming the conversion —
    // unless the value is 0, which is 0 in every unit of a factor-scaled category.
    double ConvertUnit(std::int16_t ToIndex, UnitCategory Category, double Value, std::int16_t FromIndex) const;

    // ======== Whole case (case_unit_conversion.cpp) ========

    // Re-expresses every quantity of the category (2 temperature, 4 flow, 8 pressure) that
    // the case holds in unit ToIndex with the text UnitText. A negative FromIndex converts
    // each quantity from its own unit. SkipFeeds leaves the feed waters (and the passes'
    // pump set points and side streams) alone. Errors reach the caller; quantities
    // converted before an error keep their new units.
    void ReCalcProjOnConvUnit(const std::shared_ptr<model::cDREVProjItem>& Case, std::int16_t FromIndex,
                              std::int16_t ToIndex, const std::string& UnitText, UnitCategory Category,
                              bool SkipFeeds) const;

    // ======== Unit tables and guideline lookups (config_lookups.cpp) ========

    // One cQty per row of the category's unit table, in document order (ID and
    // Unit_Index from "UnitIndex", Unit, CV from "Convertion"); for category 20 the
    // guideline pressure rows. An absent table gives an empty list; a category without a
    // table raises error 5.
    std::shared_ptr<model::colQty> GetQtyDataXML(std::int32_t Category, const xml::Document& ConfigDocument) const;

    // The RName of the first entry with that ID; empty when none or no list.
    std::string GetDescName(const std::shared_ptr<model::colDesc>& List, std::int16_t Identifier) const;
    // The ID of the first entry whose RName matches Name (trimmed, any letter case); when
    // none does, a new entry (ID = largest ID + 1, RName = Name unchanged) is appended and
    // its ID returned; 0 when there is no list.
    std::int32_t GetDescID(const std::shared_ptr<model::colDesc>& List, const std::string& Name) const;
    // The ID of the first entry whose RName matches Name (trimmed, any letter case); 0
    // when none does or there is no list. The list is left as it is.
    std::int32_t FindDescID(const std::shared_ptr<model::colDesc>& List, const std::string& Name) const;
    // The PassNum of the first pass whose ID equals PassID; 0 when none or no list.
    std::int16_t GetPassNum(const std::shared_ptr<model::colSysPasses>& Passes, std::int16_t PassID) const;

    // The highest recovery of one element (a fraction) for the water type; the small
    // commercial table when SmallCommercial is not 0; 0 when no row matches.
    double GetEleRecoveryLimitXML(std::int16_t SmallCommercial, std::int16_t WaterType,
                                  const xml::Document& ConfigDocument) const;
    // The flow guidelines of every product for the water type: one cDesc per row (ID the
    // product's guideline index, RName the product, Descs the feed, permeate and
    // concentrate flow texts "limit;unit index;unit text"); no list when no row matches.
    std::shared_ptr<model::colDesc> GetProdGuideXML(std::int16_t WaterType, std::int16_t SmallCommercial,
                                                    const xml::Document& ConfigDocument) const;

    // ======== Description lists and spare salts (spare_salts.cpp) ========

    // The description list of a table: 1 balancing chemicals, 2 water types, 3 unit sets,
    // 4 languages, 5 element products, 6 dosing chemicals; no list for any other index.
    std::shared_ptr<model::colDesc> GetCollectionDataXML(std::int16_t ListIndex,
                                                         const xml::Document& ConfigDocument) const;
    // The salt table, each salt keyed by its SaltName (a name twice raises error 457).
    std::shared_ptr<model::colSpareSalts> GetSpareSaltsXML(const xml::Document& ConfigDocument) const;

    // ======== Solutes of a water (water_components.cpp) ========

    // Appends one solute per qry_Component row, in document order, keyed by the decimal
    // text of its component ID. An empty water is left alone.
    void GetWaterImpurityDataXML(const std::shared_ptr<model::cWater>& Water,
                                 const xml::Document& ConfigDocument) const;

    // ======== Product specification (product_catalogue.cpp) ========

    // Nine ";"-separated fields for an element product: its descriptions in storage::state().ProductList,
    // else fields 1–4 from the built-in catalogue, else nine empty fields.
    std::string getProdSpec(const std::string& ProductName) const;

    // ======== Legacy project databases (legacy_projects.cpp) ========

    // One text per project of the legacy database at Path, in the order of the project
    // names (any letter case): the project key, its name, information and analyst, joined
    // by the character of code 0. A missing information or analyst is the empty text; a
    // project without key or name, and every failure of the database, raise the error.
    std::shared_ptr<model::TextCollection> GetProjectLst(const std::string& Path) const;
    // True when the file at Path opens as a legacy project database (the project, case
    // and pass tables can be read); otherwise false with the reason in ErrorText.
    bool ISDREVDb(const std::string& Path, std::string& ErrorText) const;

    // ======== Project files (reader and writer: their own .cpp files) ========
    // GetProject, SaveProject and the other project-file members go here, and their
    // private helpers (LoadCases …) under the matching marker below.

    // ---- project_reader.cpp ----
    // The project read from the file named by storage::state().ProjectFile, built completely before
    // anything else changes; then storage::state().ProjDoc holds its document (the cases' elements given
    // back as they were read), storage::state().ProjectTitle the path and
    // storage::state().ProjectFileLastSeen the path and the bytes read.
    // A file that cannot be opened (missing, not a zip archive, no entry, a protected or
    // damaged entry, a document that does not parse or breaks the project schema) or whose
    // valid document holds what the project cannot take (a number that does not convert,
    // values the data model refuses) shows "Error in GetProject() routine loading the
    // project file: ", the path and the reason (naming the field where one is to blame),
    // and gives no project; the globals are unchanged. The number of cases is not limited.
    std::shared_ptr<model::cDREVProject> GetProject() const;
    // ---- project_writer.cpp ----
    // Writes the project to FileName from the base document "template.drev" of the data
    // folder. False, with the message "Unable to create a new project.  The reason was: ",
    // when the base document cannot be loaded. Every other error reaches the caller. The file
    // at FileName is replaced only once the new archive is complete and its document has
    // been checked to open again; on any failure it is left as it was and so are storage::state().ProjDoc
    // and the cases. After a save every case's DateLastUpdated is the time of saving, and
    // storage::state().ProjectFileLastSeen holds FileName and the bytes written.
    bool SaveProject(const std::shared_ptr<model::cDREVProject>& Project, const std::string& FileName) const;
    // True when FileName is the file that the open project was last read from or written
    // to (storage::state().ProjectFileLastSeen) and it no longer holds the bytes read or
    // written then: another program saved it since. A file whose bytes are those, a file
    // that no longer exists, any other file and a project from no file are not changed; a
    // file that exists but cannot be read is. Reads the file; changes nothing.
    bool ProjectFileChangedOnDisk(const std::string& FileName) const;
    // The fields of one case element, then its feed and pass elements, each a copy of the
    // first of its level in the base document. SavedAt (an automation date) is written as
    // Design_Date.
    void SaveProjectCase(const std::shared_ptr<model::cDREVProjItem>& Case, xml::Node CaseElement,
                         double SavedAt) const;
    void SaveProjectCaseFeeds(const std::shared_ptr<model::cWater>& Water, xml::Node FeedElement) const;
    // One new concentration element per solute of the water, in order, zeros included.
    void SaveProjectCaseFeedConc(const std::shared_ptr<model::cWater>& Water, xml::Node FeedElement) const;
    void SaveProjectCasePass(const std::shared_ptr<model::cSystemPass>& Pass, xml::Node PassElement) const;
    void SaveProjectCasePassStage(const std::shared_ptr<model::cStage>& Stage, xml::Node StageElement) const;
    // ---- stream_units.cpp ----
    // Gives every stream and unit-bearing quantity of the case the unit marks (Unit_Index
    // and Unit) of Water's flow, pressure, temperature and concentration (TDS); values are
    // not changed.
    void AssignStreamUnit2Proj(const std::shared_ptr<model::cDREVProjItem>& Case,
                               const std::shared_ptr<model::cWater>& Water) const;
    // The same marks for one pass alone: its streams, pump, exit pressure, side feed dose,
    // stages, vessel and elements.
    void AssignPassUnits(const std::shared_ptr<model::cSystemPass>& Pass,
                         const std::shared_ptr<model::cWater>& Water) const;

private:
    // ---- units.cpp ----
    // The factor of a unit (number of that unit per base unit); 0 when it has none.
    double GetUnitFactor(UnitCategory Category, std::int16_t UnitIndex) const;
    // ---- case_unit_conversion.cpp ----
    void ConvertStreamUnits(std::int16_t FromIndex, std::int16_t ToIndex, const std::shared_ptr<model::cWater>& Stream,
                            const std::string& UnitText, UnitCategory Category) const;
    // ---- config_lookups.cpp ----
    // The largest ID of the list, never below 0.
    std::int32_t MaxID(const std::shared_ptr<model::colDesc>& List) const;
    // ---- spare_salts.cpp ----
    // Appends the text of a row's field (with the suffix) to the entry's Descs; an empty
    // field appends the default alone, or nothing when the default is empty.
    void AddDescText(const xml::Node& Row, std::string_view FieldName, const std::string& Suffix,
                     const std::string& Default, const std::shared_ptr<model::cDesc>& Entry) const;

    // ---- project files: private helpers of the reader and writer ----
    // project_reader.cpp: one case per case element, then each case's feeds and passes,
    // each read from the case's own element.
    void LoadCases(const std::shared_ptr<model::cDREVProject>& Project, const xml::Node& ProjectElement) const;
    // project_parts_reader.cpp: the parts below a case, each from its own element.
    void LoadFeeds(const std::shared_ptr<model::cDREVProjItem>& Case, const xml::Node& CaseElement) const;
    void LoadFeedConc(const std::shared_ptr<model::cWater>& Water, const xml::Node& FeedElement) const;
    void LoadPasses(const std::shared_ptr<model::cDREVProjItem>& Case, const xml::Node& CaseElement) const;
    void LoadStages(const std::shared_ptr<model::cSystemPass>& Pass, const xml::Node& PassElement) const;
    // stream_units.cpp: the four stream marks of Source onto Target.
    void AssignStreamUnits(const std::shared_ptr<model::cWater>& Target,
                           const std::shared_ptr<model::cWater>& Source) const;
};

}  // namespace drev::storage
