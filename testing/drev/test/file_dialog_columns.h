#pragma once
// What the file list of a file dialog cuts short of the rows it shows: each column narrower
// than its cells' text, and the columns wider together than the list (empty when it shows
// every row whole).
#include <QAbstractItemView>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <string>

namespace drev::test {

inline std::string cutColumns(const QFileDialog& dialog) {
    const auto* view = dialog.findChild<QTreeView*>("treeView");
    if (!view) return "no list";
    const QHeaderView* header = view->header();
    std::string cut;
    int together = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column)) continue;
        // (public in the view's base; the tree view computes it over the rows it shows)
        const int wanted = static_cast<const QAbstractItemView*>(view)->sizeHintForColumn(column);
        together += wanted;
        if (wanted > header->sectionSize(column))
            cut += "column " + std::to_string(column) + ": " + std::to_string(header->sectionSize(column)) + " of " +
                   std::to_string(wanted) + " px; ";
    }
    if (together > view->viewport()->width())
        cut += "the columns take " + std::to_string(together) + " px of " + std::to_string(view->viewport()->width());
    return cut;
}

}  // namespace drev::test
