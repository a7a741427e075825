#pragma once
// The list of element products with their specifications ("Standard Products"): one line
// of fixed-width text per product that the product pick list offers — its name, active
// area, test pressure, permeate flow, rejection, test concentration, test salt and test
// recovery — in the US or the metric units of the specification texts.
#include <string>
#include <vector>

#include "drev/storage/pick_list.h"

namespace drev::rules {

inline constexpr const char* kSpecNamesHeading = "Element         Area   Pres.    Flow   Rej.  Conc.  Salt  Recov";
inline constexpr const char* kSpecUnitsHeadingUS = "               (ft2)   (psi)   (gpd)    %     ppm          %";
inline constexpr const char* kSpecUnitsHeadingMetric = "                (m2)   (bar)   (M3/d)   %     ppm          %";

// The US units apply when the caption of the form's flow unit begins with "g" (gpm, gpd).
bool SpecUnitsAreUS(const std::string& flowUnitCaption);

// One line: the first 13 characters of the product's name, then the fields of its
// specification text (nine fields joined by ";") in the columns Area, Pres., Flow, Rej.,
// Conc., Salt and Recov, each left-aligned and filled with blanks to its width. A field
// written "US (metric)" shows its US number (with its blank) or its metric number; other
// fields show whole. A value longer than its column is kept whole and followed by a
// blank (unless it ends with one), so that the next column does not run into it.
std::string ProductSpecLine(const std::string& product, const std::string& specification, bool us);

// The list for every entry of the product pick list, in its order: the units heading, a
// line and the full product name per entry that is not empty, and the line of the
// product the pick list shows selected (-1 when none).
struct ProductSpecList {
    std::string unitsHeading;
    std::vector<std::string> lines;
    std::vector<std::string> products;   // the pick-list entry each line was built from
    int selected = -1;
};
ProductSpecList BuildProductSpecList(const storage::PickList& products, const std::string& chosenProduct,
                                     const std::string& flowUnitCaption);

}  // namespace drev::rules
