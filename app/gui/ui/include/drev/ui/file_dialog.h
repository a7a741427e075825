#pragma once
// File dialogs that take a typed name as it stands.
//
// The file dialog that Qt draws itself (wherever the platform offers none) reads typed text
// with double quotes as a list of names and takes the first: `My "best" plant.drev` would
// choose best.drev, and a folder path with a quoted part a file of the folder shown. A
// double quote is an ordinary character of a file name here: these dialogs take the whole
// typed text as one name, in the folder the dialog shows (a path as a path), so that the
// file chosen is the file named, or none.
#include <QFileDialog>
#include <QString>

namespace drev::gui {

class TypedNameFileDialog : public QFileDialog {
public:
    TypedNameFileDialog(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

    // The file (or folder) chosen: the typed name (a file's with the default suffix when it
    // has no dot), or the one picked in the list.
    QString chosenFile() const;

    void accept() override;

    // The longest name of a project file named after a sample project, which the dialogs
    // show whole.
    static constexpr const char* kLongestProjectFile = "Two-pass brackish water with permeate blending.DREV";

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptTypedName();
    // The list's columns as wide as a project file's name, size, type and date need, and
    // the dialog as wide as its columns (within the screen), unless the user gave it a size.
    void fitToProjectFiles();

    QString typed_;
    bool watchingName_ = false;
    QSize openedAt_;   // the size the dialog opened at
};

// The file to open, chosen in a TypedNameFileDialog (it must exist); empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);

// The file to save to, chosen in a TypedNameFileDialog; empty when cancelled. The dialog
// asks nothing before a file is replaced: that question is the caller's.
QString SaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                     const QString& defaultSuffix = {});

// The folder chosen in a TypedNameFileDialog (it must exist); empty when cancelled.
QString FolderName(QWidget* parent, const QString& caption, const QString& start);

}  // namespace drev::gui
