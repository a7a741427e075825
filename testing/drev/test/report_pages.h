#pragma once
// Reading an HTML report as the reader sees it: the cells of its tables by their row
// labels or column headings, and its text, each with its white space squeezed; the frame
// of a small result document to make one from; and a report page of a case header alone,
// as a shipped stylesheet writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drev/base/xml.h"
#include "drev/report/report.h"
#include "drev/test/report_figures.h"

namespace drev::test {

// A result document of a case header alone (no pass): the project's name and the case as
// given, the other texts their own names.
inline xml::Document caseHeaderResult(const std::string& project, const std::string& caseShown) {
    xml::Document document;
    xml::Node header = document.setRoot("DREVresult").appendElement("CaseHeader");
    header.appendTextElement("DREVVersion", "DREV ConfigDB 1");
    header.appendTextElement("ProjectName", project);
    for (const char* name : {"AnalysisBy", "Company"}) header.appendTextElement(name, name);
    header.appendTextElement("Case", caseShown);
    header.appendTextElement("AnalysisDate", "2026-01-05");
    return document;
}

// Writes into `file` the report page that the shipped stylesheet `styleSheet` makes of a
// case header of `project` and `caseShown`: a report of this program as the report
// generator writes it (without the identity a run adds), for tests that need one under a
// name without calculating; returns its text.
inline std::string writeStylesheetPage(const std::filesystem::path& file, const std::string& project,
                                       const std::string& caseShown = "1",
                                       const std::string& styleSheet = "DREVDetailedEN.xslt") {
    report::Report(DREV_DATA_DIR).CreateReport(caseHeaderResult(project, caseShown), file, "DREV ConfigDB 1", styleSheet);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame of a result document for the stylesheets: the root of the project, a case
// header whose texts are their own names, and one pass, first and last; the pass element,
// to be filled.
inline xml::Node onePassResult(xml::Document& document, const std::string& project) {
    xml::Node root = document.setRoot("DREVresult");
    root.setAttribute("Name", project);
    xml::Node header = root.appendElement("CaseHeader");
    for (const char* name : {"DREVVersion", "ProjectName", "AnalysisBy", "Company", "Case", "AnalysisDate", "ProjectInformation"})
        header.appendTextElement(name, name);
    xml::Node pass = root.appendElement("Pass");
    pass.setAttribute("Name", "1");
    pass.setAttribute("FirstPass", "1");
    pass.setAttribute("LastPass", "1");
    return pass;
}

// The cells of the rows whose first heading cell reads `label`, each row's cells in order.
inline std::vector<std::vector<std::string>> rowsLabelled(const xml::Document& page, const std::string& label) {
    std::vector<std::vector<std::string>> rows;
    for (const xml::Node& row : page.selectNodes("//*[local-name()='tr']")) {
        const xml::Node head = row.selectSingleNode("*[local-name()='th'][1]");
        if (!head || squeezed(head.text()) != label) continue;
        std::vector<std::string> cells;
        for (const xml::Node& cell : row.selectNodes("*[local-name()='td']")) cells.push_back(squeezed(cell.text()));
        rows.push_back(cells);
    }
    return rows;
}

// The value and unit cells that follow a summary item's label.
inline std::vector<std::string> summaryItem(const xml::Document& page, const std::string& label) {
    for (const xml::Node& head : page.selectNodes("//*[local-name()='th']")) {
        if (squeezed(head.text()) != label) continue;
        const xml::Node value = head.selectSingleNode("following-sibling::*[1]");
        const xml::Node unit = head.selectSingleNode("following-sibling::*[2]");
        return {value ? squeezed(value.text()) : "<none>", unit ? squeezed(unit.text()) : "<none>"};
    }
    return {"<no item " + label + ">"};
}

// The cells of a column, by the start of its heading (a line break in a heading adds no
// blank: "CO2<br/>(mg/L)" reads "CO2(mg/L)"), in every table that has it.
inline std::vector<std::string> column(const xml::Document& page, const std::string& heading) {
    std::vector<std::string> cells;
    for (const xml::Node& table : page.selectNodes("//*[local-name()='table']")) {
        const std::vector<xml::Node> heads = table.selectNodes("*[local-name()='thead']/*[local-name()='tr']/*");
        for (std::size_t k = 0; k < heads.size(); ++k) {
            if (squeezed(heads[k].text()).rfind(heading, 0) != 0) continue;
            for (const xml::Node& row : table.selectNodes("*[local-name()='tbody']/*[local-name()='tr']"))
                cells.push_back(squeezed(row.selectSingleNode("*[" + std::to_string(k + 1) + "]").text()));
        }
    }
    return cells;
}

// The cell of a column in the row whose cell of another column reads `key`, in the first
// table that has both columns and such a row; "<none>" when there is none.
inline std::string cellOf(const xml::Document& page, const std::string& keyHeading, const std::string& key,
                          const std::string& heading) {
    for (const xml::Node& table : page.selectNodes("//*[local-name()='table']")) {
        const std::vector<xml::Node> heads = table.selectNodes("*[local-name()='thead']/*[local-name()='tr']/*");
        std::size_t keyColumn = 0, valueColumn = 0;
        for (std::size_t k = 0; k < heads.size(); ++k) {
            const std::string text = squeezed(heads[k].text());
            if (!keyColumn && text.rfind(keyHeading, 0) == 0) keyColumn = k + 1;
            if (!valueColumn && text.rfind(heading, 0) == 0) valueColumn = k + 1;
        }
        if (!keyColumn || !valueColumn) continue;
        for (const xml::Node& row : table.selectNodes("*[local-name()='tbody']/*[local-name()='tr']"))
            if (squeezed(row.selectSingleNode("*[" + std::to_string(keyColumn) + "]").text()) == key)
                return squeezed(row.selectSingleNode("*[" + std::to_string(valueColumn) + "]").text());
    }
    return "<none>";
}

inline bool hasText(const xml::Document& page, const std::string& text) {
    return squeezed(page.root().text()).find(text) != std::string::npos;
}

}  // namespace drev::test
