#pragma once
// The fields of a project file in the engineer's words: where a field stands (case, pass,
// stage, feed water), the label of the entry form that shows it, what it must hold, and
// the values of a valid document that the program cannot hold or show (project_values.cpp).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "drev/base/xml.h"
#include "drev/base/xml_schema.h"
#include "drev/storage/project_schema_types.h"

namespace drev::model {
class cDREVProject;
}
namespace drev::storage {
class cDREVMain;
}

namespace drev::storage::detail {

// The largest size of a number of a project file [in the unit it is stored in]. Showing a
// value converts it to another unit (a flow from m3/d to gpm: × 5.5) or to percent
// (× 100), and the feed's chemistry adds up its solutes: a number within this size stays
// finite through all of it.
inline constexpr double kLargestStoredNumber = 1e300;

// The field `field` of a table element `table` as the engineer knows it: the label of
// the entry form that shows it with its place ("\"Recovery\" (Configuration tab)"), or,
// for a field no window shows, what it holds with its element's name ("the display hint
// (Display_hint)"). An element the project file does not have: "the element Foo".
std::string FieldLabel(std::string_view table, std::string_view field);
// The label of a feed water's concentration of a solute (its short name): "the
// concentration of Ca (Feed tab)".
std::string ConcentrationLabel(const std::string& solute);

// Where an element of the project document stands, for a message: "Case 2, pass 1,
// stage 3", "Case 1, feed water 2", "The project" for the project's own fields; a case,
// pass, stage or feed water by its number in the file, or by its place among the others
// when that number is none. Empty outside the project.
std::string PlaceOf(const xml::Node& element);

// What a field of the kind holds, in words ("a whole number from -32768 to 32767").
std::string KindInWords(FieldKind kind);

// The place of a row among the rows of its name under the same parent, from 1.
std::int32_t PositionOf(const xml::Node& row);
// "1st", "2nd", "3rd", "4th" … "11th", "12th", "13th", "21st" ….
std::string Ordinal(std::int32_t n);

// "<place>: the file gives <label> the value "<text>"" for a field element (or "… no
// value" for an empty one), the start of a message about it.
std::string FieldGivenText(const xml::Node& fieldElement);

// A field whose value is not of its kind, or that holds none: "<place>: the file gives
// <label> the value "x", which is not a number." or "… gives <label> no value; it must
// hold a number." The kind in words is the field's.
std::string ValueNotOfItsKind(const xml::Node& fieldElement, const ProjectFieldTypes& types);

// The values of a document that passed the project schema and that the program cannot
// hold or show as they are, so that a save would drop or rewrite them: a number beyond
// kLargestStoredNumber (or beyond a single's range); a case number below 1, beyond the
// case list's or another case's too; more passes than a system has (MaxPasses); a pass or
// stage not numbered by its place, or named as another of its case or pass as their lists
// show them (an unnamed pass as "Pass n"); a feed number another feed water of the case
// has too, or shares of the feed waters that do not make the whole (SharesMakeTheWhole);
// a solute the configuration does not have, or one twice; an index that
// names no entry of its list (units, chemicals, water types, the options of the Scaling
// and Configuration tabs); a pass recycle flow in a case of one pass; fewer than no
// pressure vessels; a water or a flow outside the plant's ranges that the entry form's
// fields take (drev/base/plant_limits.h: the temperature of liquid water in the project's
// unit, a pH, the dissolved solids of the case, each concentration and a feed water's
// together, the flows of the case, its passes and its stages in the project's flow unit).
// Each named with its place, its field, its value and what it must be,
// one line each, the first ten named and the others counted (project_values.cpp), in time
// that grows with the rows; empty when the project can be held as it is.
std::string UnshownValues(const xml::Document& document, const ProjectFieldTypes& types);

// The waters of a project read from a file as the program holds them once shown (each
// feed's carbonate split at its pH where several are blended, the traces of calcium,
// carbonate and bicarbonate a water holds none of) whose dissolved solids a litre of water
// could not hold (plant_limits::DissolvedSolidsMgL): each feed water, and the blend of a
// case entered ion by ion, whose sum its saved TDS is. What the open keeps, the save writes
// and the open takes again. One line each, as UnshownValues names them; empty when every
// water can be held.
std::string UnheldWaters(const std::shared_ptr<model::cDREVProject>& project);

// A project read from a file that a save could not write back, so that the open keeps no
// project it could not save: the document a save writes of it (with the feed water that
// showing gives a case without one) would take more than a project file may hold
// (ZipFile::MaxEntryBytes); a save writes each feed water with every solute of the
// configuration, also one the file gives no analysis. The line names the size, the limit
// and the feed waters; empty when the project can be saved.
std::string UnsavableSize(const cDREVMain& main, const std::shared_ptr<model::cDREVProject>& project);

// A violation of the project schema in the engineer's words: the place, the form's label
// of the field and what it must hold ("Case 1, pass 1: the file gives \"Recovery\"
// (Configuration tab) the value \"abc\", which is not a number."); for a document that is
// no project, what it is instead.
std::string DescribeViolation(const xml::Violation& violation, const ProjectFieldTypes& types);

}  // namespace drev::storage::detail
