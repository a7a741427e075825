#pragma once
// frmAllEleProds, "Standard Products": the modal list of the element products that the
// product pick list of the "Configuration" tab offers, one fixed-width line of
// specifications each, in the US or the metric units of the flow unit shown on the tab.
// Its "Cl&ose" button hands the product of the selected line back to the pick list,
// which then acts as on a choice made there; closing it any other way changes nothing.
//
// Controls: LabelOfSpecNames and LabelSpecUnits (the headings), ListBoxOfProductSpecs
// (the lines; its selection is the selected line), cmdExit ("Cl&ose").
#include <string>
#include <vector>

#include "drev/rules/form/entry_form.h"
#include "drev/rules/form/form_state.h"

namespace drev::rules::form {

inline constexpr const char* kProductListCaption = "Standard Products";
// The fixed-pitch font of the headings and the lines.
inline constexpr const char* kProductListFont = "Courier";

class ProductListWindow : public FormEvents {
public:
    explicit ProductListWindow(frmEntry& entry);
    ~ProductListWindow() override;
    ProductListWindow(const ProductListWindow&) = delete;
    ProductListWindow& operator=(const ProductListWindow&) = delete;

    FormState state;

    // Fills the headings and the lines from the product pick list (configuration_tab::ElementProduct), with the
    // line of the product it shows selected.
    void Form_Load();
    // Hands the product of the selected line to the product pick list and unloads the window.
    void cmdExit_Click();
    // The window was unloaded (its view closes).
    bool Unloaded = false;

    // The full product name behind each line.
    const std::vector<std::string>& products() const { return products_; }

    void onClick(const ControlId& id) override;

private:
    frmEntry& entry_;
    std::vector<std::string> products_;
};

}  // namespace drev::rules::form
