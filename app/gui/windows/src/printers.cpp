/*
 * Lists the computer's printers through Qt with the PDF file printer added last, so the list is
 * never empty, and names that PDF printer as default when the computer has none.
 */
#include "drev/gui/windows/printers.h"

#include <QPrinterInfo>

namespace drev::gui {

std::vector<std::string> QtPrinterSystem::printerNames() const {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
    names.emplace_back(kPdfPrinter);
    return names;
}

rules::PrinterChoice QtPrinterSystem::defaultPrinter() const {
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    if (printer.isNull()) return {kPdfPrinter, 1, 1};
    return {printer.printerName().toStdString(), 1, 1};
}

}  // namespace drev::gui
