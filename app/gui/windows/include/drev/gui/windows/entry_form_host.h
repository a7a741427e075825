#pragma once
// The entry form shown for the main window: a frmEntry in its dialog, modal over the main
// window, on the project the main window lends it.
#include <QDialog>
#include <QPointer>

#include <vector>

#include "drev/rules/main_window/main_window_rules.h"

class QWidget;

namespace drev::gui {

// `window` grown, each of its outer dimensions that is smaller than `other`'s, to
// `other`'s; moved as far as needed to stay on its screen.
void GrowToAtLeast(QWidget& window, const QWidget& other);

class EntryFormHost : public rules::main_window::EntryFormHost {
public:
    void setOwner(QWidget* owner) { owner_ = owner; }
    rules::main_window::EntryFormOutcome showEntryForm(const std::shared_ptr<model::cDREVProject>& project) override;
    void closeEntryForm() override;
    // The entry form shown now (nothing when none).
    QDialog* shownForm() const { return shown_.empty() ? nullptr : shown_.back().data(); }

private:
    QPointer<QWidget> owner_;
    std::vector<QPointer<QDialog>> shown_;
};

}  // namespace drev::gui
