/*
 * Shows a grid of the FormState as a Qt table model. It keeps no cells of its own: data() and
 * headerData() read the state on each call, and setData() hands an edit to the edited_ callback,
 * after which the views read the result from the state. Qt counts rows and columns from 0 and the
 * grid from 1, so each access adds one, also in the arguments of both callbacks.
 */
#include "drev/ui/grid_model.h"

#include <QColor>

namespace drev::gui {

GridModel::GridModel(rules::form::FormState& state, std::string grid, std::function<bool(int, int)> editable,
                     std::function<void(int, int, const std::string&)> edited, QObject* parent)
    : QAbstractTableModel(parent), state_(state), grid_(std::move(grid)), editable_(std::move(editable)),
      edited_(std::move(edited)) {}

// A cell has no children, so a valid parent gives 0, as Qt expects of a table.
int GridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : state_.grid(grid_).rows();
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : state_.grid(grid_).columns();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const auto& grid = state_.grid(grid_);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return QString::fromStdString(grid.at(index.row() + 1, index.column() + 1));
    if (role == Qt::TextAlignmentRole && index.column() > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::ForegroundRole) {
        // rowColour may be shorter than the grid; rows beyond it keep the view's colour. With a
        // size of 1 even the first row, number 1, has none.
        auto row = static_cast<std::size_t>(index.row() + 1);
        if (row < grid.rowColour.size() && grid.rowColour[row] == rules::form::ColourRole::Calculated)
            return QColor(0, 0, 192);
        if (row < grid.rowColour.size() && grid.rowColour[row] == rules::form::ColourRole::Highlight)
            return QColor(192, 0, 0);
    }
    return {};
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) return {};
    const auto& grid = state_.grid(grid_);
    const auto& texts = role == Qt::DisplayRole ? grid.captions : grid.captionToolTips;
    auto column = static_cast<std::size_t>(section + 1);
    if (role == Qt::ToolTipRole) {
        if (column >= texts.size() || texts[column].empty()) return {};   // no tool tip
        return QString::fromStdString(texts[column]);
    }
    return column < texts.size() ? QString::fromStdString(texts[column]) : QString();
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Without an editable_ callback the whole grid is read-only.
    if (index.isValid() && editable_ && editable_(index.row() + 1, index.column() + 1)) flags |= Qt::ItemIsEditable;
    return flags;
}

// Returns false when there is no edited_ callback, which tells the view that nothing was changed.
bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || !edited_) return false;
    edited_(index.row() + 1, index.column() + 1, value.toString().toStdString());
    // The rules may have changed any cell of the grid.
    emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    return true;
}

// Nothing happens between the two calls because the data lives in the state. The reset makes views
// ask for everything again, including the row and column counts, which dataChanged does not cover;
// they lose their selection.
void GridModel::reload() {
    beginResetModel();
    endResetModel();
}

}  // namespace drev::gui

// The meta-object code of the class (moc), compiled with this file in its batch.
#include "drev/ui/moc_grid_model.cpp"
