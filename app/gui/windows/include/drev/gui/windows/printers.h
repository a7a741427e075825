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
    // Qt asks the printing service through a plugin that loads its libraries (some
    // twenty) and asks its server: a moment that start-up does not wait for.
    bool answersAtOnce() const override { return false; }
};

}  // namespace drev::gui
