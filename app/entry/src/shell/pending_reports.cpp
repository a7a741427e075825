// The report file of a recorded report name, until the calculation run's own routine
// takes its place.
#include "drev/entry/shell/report_windows.h"

#include "drev/base/text.h"

namespace drev::entry {

std::string GetResultsHtmlName(const std::string& name) {
    return foldCase(name).find(".htm") != std::string::npos ? name : name + ".html";
}

}  // namespace drev::entry
