// The known faults: faults the walks meet that are being mended on other branches. A walk
// that meets one notes it (walk-known.txt in its home; the test prints them) and goes on,
// so that the fixed seeds of CI keep checking everything else. Each entry names the fault
// of its issue; the list is emptied as the mends land, and an entry that no walk meets any
// more is taken out.
#include <string>

#include "walker.h"

namespace drev::journey::walk::detail {

namespace {

bool has(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

std::string KnownFaultOf(const Failure& failure, const Model& model) {
    const std::string& invariant = failure.invariant;
    const std::string& detail = failure.detail;

    // Issue 50, fault 1: the entry form's load clears the changed flag, so a change made
    // before the form was opened again (a calculation, or an edit before File > Exit of
    // the form) gets no save question.
    if (invariant == "a changed project gets the save question" && model.loadsSince > 0)
        return "issue 50 fault 1 (the entry form's load clears the changed flag)";

    // Issue 50, fault 2: Calculation > Run after a case switch takes an adjusted feed that
    // was never computed for the case ("... which the soluteVector does not declare.").
    if (invariant == "a message is in the user's words" && has(detail, "does not declare"))
        return "issue 50 fault 2 (a run after a case switch misses the adjusted feed)";

    // Issue 50, fault 3: showing the "Scaling" tab again after a dose to a concentrate
    // index doses again to the pH read back from its field: the dose, the index and the
    // adjusted feed's TDS drift.
    if (model.dosedToIndex &&
        ((invariant == "looking changes nothing in the document" && has(detail, "Dosing_Chem_Added")) ||
         (invariant == "a field shows what the case holds" && has(detail, "txtScale_"))))
        return "issue 50 fault 3 (showing the Scaling tab again changes the dose)";

    // Issue 50, fault 4: the "Feed" tab's temperature keeps a text that is no number.
    if (invariant == "a field shows what the case holds" && has(detail, "txtFeed_2 keeps"))
        return "issue 50 fault 4 (the feed temperature keeps a text that is no number)";

    // Issue 50, fault 5: Results, Print Results and KUDA are enabled for a case that was
    // never calculated.
    if (invariant == "a command is enabled only where its rule says" && has(detail, "is enabled for case") &&
        has(detail, "has no reports"))
        return "issue 50 fault 5 (Results and KUDA enabled for a case without reports)";

    // Mended beside issue 50: the menu run checks the inputs after the scaling
    // calculation, whose arithmetic errors then come as they are ("Negative number to a
    // fractional power", "Overflow"), in a box without a title: an error that leaves the
    // entry form's rules is shown so (also "Too many elements for one stage." of a count
    // typed beyond any stage).
    if (invariant == "a message is in the user's words" &&
        (has(detail, "arithmetic's own error text") || has(detail, "has no title")))
        return "beside issue 50 (the menu run's input checks come after the scaling calculation; errors without a title)";

    // Mended beside issue 50: the engine's messages name its streams and stages ("stream
    // 2", "P1 S1", a case without passes "stream '0'") and show numbers with many decimals.
    if (invariant == "a message is in the user's words" &&
        (has(detail, "stream by the engine's number") || has(detail, "stage by the engine's code") ||
         has(detail, "many decimals")))
        return "beside issue 50 (the engine's messages name its streams and show many decimals)";

    return {};
}

}  // namespace drev::journey::walk::detail
