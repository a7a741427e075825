#pragma once
// The carbonic acid and carbonate of a feed water, which blending several feed waters splits
// from each feed's bicarbonate at its pH: what reading a project file another
// program or a hand wrote may rewrite in a case of several feeds, and nothing else of them.
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "drev/base/xml.h"
#include "drev/model/model.h"
#include "drev/storage/drev_main.h"
#include "drev/storage/storage_state.h"
#include "drev/test/file_number.h"
#include "drev/test/project_document_diff.h"

namespace drev::test {

// Their solute numbers in a project file. On the program's thread, where the configuration
// is loaded.
inline std::set<double> CarbonateSoluteNumbers() {
    auto water = std::make_shared<model::cWater>();
    storage::cDREVMain().GetWaterImpurityDataXML(water, *storage::state().CfgDoc);
    std::set<double> numbers;
    for (const auto& solute : *water->Impurities())
        if (solute->Component()->Short_Name() == "H2CO3" || solute->Component()->Short_Name() == "CO3")
            numbers.insert(solute->Component()->ID());
    return numbers;
}

// A difference of two documents (DocumentDifferences) that is a concentration of one of them
// (`carbonate`, their solute numbers) in a case of several feed waters, or the row of one
// that the file did not hold (a feed water without an analysis, read at 0 and split from the
// bicarbonate floor); `saved`: the later document.
inline bool SplitFromBicarbonate(const DocumentDifference& d, const xml::Document& saved,
                                 const std::set<double>& carbonate) {
    constexpr std::string_view kConcentration = "/Concentration";
    const std::size_t feedAt = d.path.find("/tblDREVCaseFeed");
    if (feedAt == std::string::npos) return false;
    const bool ofValue = d.path.size() >= kConcentration.size() &&
                         d.path.compare(d.path.size() - kConcentration.size(), kConcentration.size(), kConcentration) == 0;
    const bool addedRow = ConcentrationRowAdded(d);
    if (!ofValue && !addedRow) return false;
    const std::string caseElement = "/dataroot/" + d.path.substr(0, feedAt);
    const std::string row = "/dataroot/" + (ofValue ? d.path.substr(0, d.path.size() - kConcentration.size()) : d.path);
    const xml::Node solute = saved.selectSingleNode(row + "/Solute_ID");
    return saved.selectNodes(caseElement + "/tblDREVCaseFeed").size() > 1 && solute &&
           carbonate.count(fileNumber(solute.text()).value_or(0.0));
}

}  // namespace drev::test
