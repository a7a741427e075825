#pragma once
// Binds the widgets of a window to its form state, both ways, by object name: a widget
// named "txtSysCfg_3" is control txtSysCfg(3), one named "mnuFileNew" the single control
// mnuFileNew. Text boxes (QLineEdit), labels (QLabel), pick lists (QComboBox), check boxes
// and options (QAbstractButton with checkable), buttons, menu entries (QAction), tab
// controls (QTabWidget) and group boxes; grids (QTableView) through GridModel.
// The binder holds no rule: it copies the state into the widgets and hands the user's
// typing, clicks, selections, key presses and leaving a field to the state, which runs
// the controller's events.
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <string>

#include "drev/rules/form/form_state.h"
#include "drev/rules/form/named_control.h"

class QWidget;
class QAbstractTableModel;

namespace drev::gui {

class FormBinder : public QObject, public rules::form::FormView {
    Q_OBJECT
public:
    // Binds every named child widget and action of `root` that the state declares.
    FormBinder(QWidget& root, rules::form::FormState& state);
    ~FormBinder() override;

    // The control a widget stands for, from its object name ("txtSysCfg_3" → txtSysCfg(3)).
    static rules::form::ControlId idOf(const QString& objectName);
    static QString objectNameOf(const rules::form::ControlId& id);
    // A named control's widget takes the object name its tab's table gives it.
    static QString objectNameOf(const rules::form::NamedControl& control) {
        return QString::fromUtf8(control.objectName.data(), static_cast<qsizetype>(control.objectName.size()));
    }

    // Copies the whole state into the widgets.
    void refreshAll();
    // The widget bound to a control (nullptr when none).
    QObject* widgetOf(const rules::form::ControlId& id) const;
    // Registers a model that shows a grid of the state.
    void bindGrid(const std::string& grid, QAbstractTableModel* model);

    // What happens to an error that a rule raises while the user types, clicks or leaves a
    // field: by default a message box with its description. Nothing escapes into Qt.
    void setErrorHandler(std::function<void(const std::exception&)> handler) { onError_ = std::move(handler); }

    void controlChanged(const rules::form::ControlId& id) override;
    void gridChanged(const std::string& grid) override;
    void focusRequested(const rules::form::ControlId& id) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind(QObject* object, const rules::form::ControlId& id);
    void copyToWidget(const rules::form::ControlId& id);
    // Runs a user action on the state; an error goes to the error handler.
    template <class F> void guard(F&& action);

    rules::form::FormState& state_;
    std::map<rules::form::ControlId, QPointer<QObject>> widgets_;
    std::map<QObject*, rules::form::ControlId> ids_;
    std::map<std::string, QAbstractTableModel*> grids_;
    bool copying_ = false;   // a copy into a widget in progress: its signals are not the user's
    std::function<void(const std::exception&)> onError_;
};

// A widget named after its control in its window's table, by which the binder finds it.
template <class W>
W* named(W* widget, const rules::form::NamedControl& control) {
    widget->setObjectName(FormBinder::objectNameOf(control));
    return widget;
}

}  // namespace drev::gui
