// The element product list: its headings and lines from the product pick list of the
// "Configuration" tab, and the product handed back.
#include "drev/rules/form/configuration_controls.h"
#include "drev/rules/configuration/product_list_window.h"

#include "drev/rules/form/form_pick_list.h"
#include "drev/rules/configuration/product_list.h"

namespace drev::rules::form {

// Keeps a reference to the entry form, which must therefore outlive this window. The controls are
// declared first and the window registers for their events last.
ProductListWindow::ProductListWindow(frmEntry& entry) : entry_(entry) {
    state.declare("frmAllEleProds", ControlKind::Frame, kProductListCaption);
    state.declare("LabelOfSpecNames", ControlKind::Label, kSpecNamesHeading);
    state.declare("LabelSpecUnits", ControlKind::Label);
    state.declare("ListBoxOfProductSpecs", ControlKind::PickList);
    state.declare("cmdExit", ControlKind::Button, "Cl&ose");
    state.setEvents(this);
}

// Detaches the handler so that the form state no longer points to a window being destroyed.
ProductListWindow::~ProductListWindow() { state.setEvents(nullptr); }

// Reads the product and flow unit from the entry form at the time of the call, so later changes
// there appear only after another load.
void ProductListWindow::Form_Load() {
    const FormPickList offered(entry_.state, configuration_tab::ElementProduct);
    const ProductSpecList list = BuildProductSpecList(offered, entry_.state.text(configuration_tab::ElementProduct),
                                                      entry_.state.text(configuration_tab::PermeateFlowUnit));
    state.setCaption(ControlId{"LabelOfSpecNames", -1}, kSpecNamesHeading);
    state.setCaption(ControlId{"LabelSpecUnits", -1}, list.unitsHeading);
    state.setItems(ControlId{"ListBoxOfProductSpecs", -1}, list.lines);
    // Kept in the order of the lines shown, so that cmdExit_Click can turn the selected line back
    // into a product name.
    products_ = list.products;
    if (list.selected >= 0) state.setListIndex(ControlId{"ListBoxOfProductSpecs", -1}, list.selected);
    Unloaded = false;
}

void ProductListWindow::cmdExit_Click() {
    const int line = state.at("ListBoxOfProductSpecs").listIndex;
    // With no line selected the entry form keeps its product, and the window still closes.
    if (line >= 0 && line < static_cast<int>(products_.size())) {
        const std::string& product = products_[static_cast<std::size_t>(line)];
        const Control& offered = entry_.state.at(configuration_tab::ElementProduct);
        for (std::size_t k = 0; k < offered.items.size(); ++k) {
            if (offered.items[k] == product) {
                entry_.state.setListIndex(configuration_tab::ElementProduct, static_cast<int>(k));
                break;
            }
        }
    }
    Unloaded = true;
}

void ProductListWindow::onClick(const ControlId& id) {
    if (id.name == "cmdExit") cmdExit_Click();
}

}  // namespace drev::rules::form
