#include "drev/ui/file_dialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>

namespace drev::gui {

namespace {

// The name field of the dialog Qt draws; none where the platform's dialog is used.
QLineEdit* nameField(const QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

}  // namespace

TypedNameFileDialog::TypedNameFileDialog(QWidget* parent, const QString& caption, const QString& start,
                                         const QString& filter)
    : QFileDialog(parent, caption, start, filter) {}

QString TypedNameFileDialog::chosenFile() const {
    if (!typed_.isEmpty()) return typed_;
    const QStringList chosen = selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

void TypedNameFileDialog::accept() {
    if (!acceptTypedName()) QFileDialog::accept();
}

// A typed name with a double quote, taken whole: a folder is opened (or chosen, where
// folders are chosen), a file is chosen. False when the name holds no double quote (Qt's
// dialog reads it alike).
bool TypedNameFileDialog::acceptTypedName() {
    QLineEdit* field = nameField(*this);
    if (!field || !field->text().contains('"')) return false;
    QString typed = field->text();
    if (typed == "~" || typed.startsWith("~/")) typed = QDir::homePath() + typed.mid(1);
    const QFileInfo named(QDir(directory()).absoluteFilePath(typed));
    if (fileMode() == Directory) {
        if (!named.isDir()) {
            // Qt's own words for a folder that does not exist.
            QMessageBox::warning(this, windowTitle(),
                                 QCoreApplication::translate("QFileDialog", "%1\nDirectory not found.\nPlease "
                                                                            "verify the correct directory name was given.")
                                     .arg(named.fileName()));
            return true;
        }
        typed_ = named.absoluteFilePath();
        QDialog::accept();
        return true;
    }
    if (named.isDir()) {
        setDirectory(named.absoluteFilePath());
        field->clear();
        return true;
    }
    QString path = named.absoluteFilePath();
    if (!defaultSuffix().isEmpty() && !named.fileName().contains('.')) path += '.' + defaultSuffix();
    if ((fileMode() == ExistingFile || fileMode() == ExistingFiles) && !QFileInfo(path).isFile()) {
        // Qt's own words for a file to open that does not exist.
        QMessageBox::warning(this, windowTitle(),
                             QCoreApplication::translate("QFileDialog", "%1\nFile not found.\nPlease verify the "
                                                                        "correct file name was given.")
                                 .arg(QFileInfo(path).fileName()));
        return true;
    }
    typed_ = path;
    QDialog::accept();
    return true;
}

void TypedNameFileDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    // Enter in the name field accepts a typed name with a double quote even where Qt's
    // dialog, reading it as a list of names, keeps its button disabled.
    if (QLineEdit* field = nameField(*this); field && !watchingName_) {
        field->installEventFilter(this);
        watchingName_ = true;
    }
}

bool TypedNameFileDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched == nameField(*this)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && acceptTypedName()) return true;
    }
    return QFileDialog::eventFilter(watched, event);
}

QString OpenFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter) {
    TypedNameFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosenFile();
}

QString SaveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                     const QString& defaultSuffix) {
    TypedNameFileDialog dialog(parent, caption, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!defaultSuffix.isEmpty()) dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosenFile();
}

QString FolderName(QWidget* parent, const QString& caption, const QString& start) {
    TypedNameFileDialog dialog(parent, caption, start, QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosenFile();
}

}  // namespace drev::gui
