#pragma once
// A Qt table model over a grid of the form state: the view stores no value of its own.
// Edits go to a callback that applies the window's rules (which may refuse them).
#include <QAbstractTableModel>

#include <functional>
#include <string>

#include "drev/rules/form/form_state.h"

namespace drev::gui {

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // editable(row, column) says whether the cell takes typing; edited(row, column, text)
    // applies a typed value (rows and columns 1-based).
    GridModel(rules::form::FormState& state, std::string grid,
              std::function<bool(int, int)> editable = {},
              std::function<void(int, int, const std::string&)> edited = {}, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The grid's cells or size changed.
    void reload();

private:
    rules::form::FormState& state_;
    std::string grid_;
    std::function<bool(int, int)> editable_;
    std::function<void(int, int, const std::string&)> edited_;
};

}  // namespace drev::gui
