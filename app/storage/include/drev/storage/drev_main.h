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

    // ======== Whole case (case_units.cpp) ========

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

    // Nine ";"-separated fields for an element product: its descriptions in g_ProductList,
    // else fields 1–4 from the built-in catalogue, else nine empty fields.
    std::string getProdSpec(const std::string& ProductName) const;

    // ======== Project files (reader and writer: their own .cpp files) ========
    // GetProject, SaveProject and the other project-file members go here, and their
    // private helpers (LoadCases …) under the matching marker below.

private:
    // ---- units.cpp ----
    // The factor of a unit (number of that unit per base unit); 0 when it has none.
    double GetUnitFactor(UnitCategory Category, std::int16_t UnitIndex) const;
    // ---- case_units.cpp ----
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
};

}  // namespace drev::storage
