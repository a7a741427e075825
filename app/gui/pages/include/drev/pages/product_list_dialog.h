#pragma once
// The element product list ("Standard Products") as a modal dialog over its headless
// window: the headings and the lines in a fixed-pitch font, the line of the product
// chosen on the "Configuration" tab selected; "Close" hands the selected product back,
// Esc or the window's close control closes without a choice.
#include <QDialog>

#include "drev/rules/configuration/product_list_window.h"

class QListWidget;

namespace drev::gui {
class FormBinder;
}

namespace drev::gui {

class ProductListDialog : public QDialog {
    Q_OBJECT
public:
    ProductListDialog(rules::form::ProductListWindow& window, QWidget* parent = nullptr);

private:
    void copyLines();

    rules::form::ProductListWindow& window_;
    QListWidget* lines_ = nullptr;
    gui::FormBinder* binder_ = nullptr;
};

}  // namespace drev::gui
