#include "drev/pages/product_list_dialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "drev/ui/form_binder.h"

namespace drev::gui {

using rules::form::ControlId;

ProductListDialog::ProductListDialog(rules::form::ProductListWindow& window, QWidget* parent)
    : QDialog(parent), window_(window) {
    setWindowTitle(QString::fromStdString(window.state.text("frmAllEleProds")));
    QFont fixed(QString::fromUtf8(rules::form::kProductListFont));
    fixed.setStyleHint(QFont::TypeWriter);

    auto* layout = new QVBoxLayout(this);
    for (const char* name : {"LabelOfSpecNames", "LabelSpecUnits"}) {
        auto* heading = new QLabel(this);
        heading->setObjectName(name);
        heading->setFont(fixed);
        layout->addWidget(heading);
    }
    lines_ = new QListWidget(this);
    lines_->setObjectName("ListBoxOfProductSpecs");
    lines_->setFont(fixed);
    lines_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(64, QChar('M'))));
    lines_->setMinimumHeight(260);
    layout->addWidget(lines_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* close = new QPushButton(this);
    close->setObjectName("cmdExit");
    close->setDefault(true);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    binder_ = new gui::FormBinder(*this, window.state);
    copyLines();
    // The list box: its lines and selection copied from the window's state, the user's
    // choice of a line handed to it.
    connect(lines_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != window_.state.at("ListBoxOfProductSpecs").listIndex)
            window_.state.userSelected(ControlId{"ListBoxOfProductSpecs", -1}, row);
    });
    connect(lines_, &QListWidget::itemDoubleClicked, close, &QPushButton::click);
    // Close has handed the product back (the binder ran its click first): the window goes.
    connect(close, &QPushButton::clicked, this, [this] {
        if (window_.Unloaded) accept();
    });
}

void ProductListDialog::copyLines() {
    const auto& control = window_.state.at("ListBoxOfProductSpecs");
    lines_->clear();
    for (const auto& line : control.items) lines_->addItem(QString::fromStdString(line));
    if (control.listIndex >= 0) {
        lines_->setCurrentRow(control.listIndex);
        lines_->scrollToItem(lines_->currentItem(), QAbstractItemView::PositionAtCenter);
    }
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/pages/moc_product_list_dialog.cpp"
