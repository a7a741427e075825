#pragma once
// The computer's printers as Qt sees them, and the PDF file printer that Qt offers on
// every computer, so that the program always has a printer to print on.
#include "drev/rules/settings/printer.h"

namespace drev::gui {

class QtPrinterSystem : public rules::PrinterSystem {
public:
    static constexpr const char* kPdfPrinter = "PDF file";
    std::vector<std::string> printerNames() const override;
    rules::PrinterChoice defaultPrinter() const override;
};

}  // namespace drev::gui
