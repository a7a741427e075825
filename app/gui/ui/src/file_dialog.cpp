#include "drev/ui/file_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QMessageBox>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>
#include <initializer_list>

#include "drev/ui/window_room.h"

namespace drev::gui {

namespace {

// The name field of the dialog Qt draws; none where the platform's dialog is used.
QLineEdit* nameField(const QFileDialog& dialog) { return dialog.findChild<QLineEdit*>("fileNameEdit"); }

// The size the user gave the last file dialog of this run (none until one was closed).
QSize& givenSize() {
    static QSize size;
    return size;
}

// The widest of the texts in the font of the view.
int widest(const QTreeView& view, std::initializer_list<QString> texts) {
    const QFontMetrics metrics(view.font());
    int width = 0;
    for (const QString& text : texts) width = std::max(width, metrics.horizontalAdvance(text));
    return width;
}

}  // namespace

// The list's columns: the name (with the file's icon), the size, the type and the date
// changed, each as wide as a project file's, and the dialog as wide as the list then needs.
void TypedNameFileDialog::fitToProjectFiles() {
    if (givenSize().isValid()) {
        resize(givenSize().boundedTo(RoomFor(*this)));
        return;
    }
    auto* view = findChild<QTreeView*>("treeView");
    if (!view) return;
    const QLocale locale = QLocale::system();
    // The type of a project file (a zip archive) and of a folder, as the list names them.
    const QMimeDatabase types;
    // A project file's size (below the 4 MiB a project file has at most) and the dates of
    // the widest months and hours, as the list writes them.
    const QString sizes[] = {locale.formattedDataSize(1023 * 1024 + 1000), locale.formattedDataSize(4 * 1024 * 1024 - 1)};
    const QString dates[] = {locale.toString(QDateTime(QDate(2024, 12, 28), QTime(23, 58, 58)), QLocale::ShortFormat),
                             locale.toString(QDateTime(QDate(2024, 9, 28), QTime(20, 58, 58)), QLocale::ShortFormat)};
    // Beside the text of each cell: its margins (the style's focus frame, on both sides), the
    // icon of the name and its gap, and the header's sort arrow.
    const int margins = 4 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                                : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
    const int arrow = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, view) +
                      2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, view);
    QHeaderView* header = view->header();
    auto headerText = [&](int column) { return view->model()->headerData(column, Qt::Horizontal).toString(); };
    const int wanted[] = {
        std::max(widest(*view, {kLongestProjectFile}) + icon + margins + view->indentation(),
                 widest(*view, {headerText(0)}) + arrow + margins),
        std::max(widest(*view, {sizes[0], sizes[1]}), widest(*view, {headerText(1)}) + arrow) + margins,
        std::max(widest(*view, {types.mimeTypeForName("application/zip").comment(),
                                types.mimeTypeForName("inode/directory").comment()}),
                 widest(*view, {headerText(2)}) + arrow) + margins,
        std::max(widest(*view, {dates[0], dates[1]}), widest(*view, {headerText(3)}) + arrow) + margins,
    };
    // A column the user widened in an earlier dialog (the dialog keeps its columns) stays so.
    for (int column = 0; column < 4 && column < header->count(); ++column)
        header->resizeSection(column, std::max(header->sectionSize(column), wanted[column]));
    // The list's width once laid out, less its frame and the up-and-down scroll bar it may need.
    if (layout()) layout()->activate();
    const int listWidth = view->width() - 2 * view->frameWidth() - view->verticalScrollBar()->sizeHint().width();
    // The last column stretches over what the others leave: it needs what it wants.
    int needed = 0;
    for (int column = 0; column < header->count(); ++column)
        if (!header->isSectionHidden(column))
            needed += column + 1 == header->count() && column < 4 ? wanted[column] : header->sectionSize(column);
    const int missing = needed - listWidth;
    if (missing > 0) resize(QSize(width() + missing, height()).boundedTo(RoomFor(*this)));
}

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
    if (!event->spontaneous()) {
        // Sized, the dialog stands again over the middle of its window, on the screen.
        fitToProjectFiles();
        adjustPosition(parentWidget());
        KeepOnScreen(*this);
        openedAt_ = size();
    }
    QFileDialog::showEvent(event);
    // Enter in the name field accepts a typed name with a double quote even where Qt's
    // dialog, reading it as a list of names, keeps its button disabled.
    if (QLineEdit* field = nameField(*this); field && !watchingName_) {
        field->installEventFilter(this);
        watchingName_ = true;
    }
}

void TypedNameFileDialog::hideEvent(QHideEvent* event) {
    // A size the user gave the dialog holds for the next.
    if (!event->spontaneous() && size() != openedAt_) givenSize() = size();
    QFileDialog::hideEvent(event);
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
