/*
 * Answers the rules' requests for messages, text input, files and folders with Qt dialogs, each
 * placed over the window that owner() picks. Requests are translated to Qt's terms on the way in
 * and the user's choice back on the way out, with an empty optional for a cancelled input, file or
 * folder. File dialogs start in the folder last used for the same kind of file unless the request
 * names one. The calls block until the user has answered.
 */
#include "drev/ui/qt_prompts.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

#include "drev/rules/settings/settings.h"
#include "drev/ui/file_dialog.h"
#include "drev/storage/globals.h"

namespace drev::gui {

using rules::MsgButtons;
using rules::MsgIcon;
using rules::MsgResult;

namespace {

// The folder a kind of dialog last opened in, remembered across runs.
std::string lastFolder(const std::string& kind) {
    return rules::GetRegistryValue(rules::kMainSection, "LastFolder " + kind, "");
}
// Takes the path of a file and stores the folder that holds it: "/a/b/c.txt" stores "/a/b". Given
// a folder, it would store the parent.
void rememberFolder(const std::string& kind, const QString& path) {
    rules::SetRegistryValue(rules::kMainSection, "LastFolder " + kind, QFileInfo(path).absolutePath().toStdString());
}
// Opening and saving with the same default extension share one remembered folder; without an
// extension the whole filter text is the key.
std::string kindOf(const rules::FileDialogRequest& request) {
    return request.defaultExtension.empty() ? request.filter : request.defaultExtension;
}

}  // namespace

QWidget* QtPrompts::owner() const {
    // A question asked while a modal window of the program stands (the entry form, a
    // dialog) is that window's: it stands over it, and the window manager raises no other
    // window of the program (the main window) between the two.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return parent_ ? parent_.data() : QApplication::activeWindow();
}

// Turns pairs of description and pattern into Qt's form: "Text (*.txt)|*.txt;*.log|All|*.*"
// becomes "Text (*.txt *.log);;All (*.*)". The parenthesis ending a description is removed first,
// as Qt reads the patterns from there. A last part without a partner is dropped, so an empty
// filter gives an empty string.
QString QtPrompts::qtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int k = 0; k + 1 < parts.size(); k += 2) {
        QString description = parts[k];
        const QString pattern = parts[k + 1];
        description.remove(QRegularExpression("\\s*\\([^)]*\\)\\s*$"));
        out << description + " (" + QString(pattern).replace(';', ' ') + ")";
    }
    return out.join(";;");
}

MsgResult QtPrompts::message(const rules::MessageRequest& request) {
    QMessageBox box(owner());
    box.setWindowTitle(QString::fromStdString(request.title.empty() ? storage::state().AppTitle : request.title));
    // Line breaks of the rules' texts (CR LF, or a lone CR) as the box shows them.
    QString text = QString::fromStdString(request.text);
    text.replace("\r\n", "\n").replace('\r', '\n');
    box.setText(text);
    switch (request.icon) {
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::None: break;
    }
    // The order of the pairs is what defaultButton counts by; Qt arranges the buttons on the
    // screen by its own rules. Each case must supply at least one pair, because the clamp and
    // front() below rely on it, so a new MsgButtons value needs a case here.
    std::vector<std::pair<QMessageBox::StandardButton, MsgResult>> buttons;
    switch (request.buttons) {
    case MsgButtons::OK: buttons = {{QMessageBox::Ok, MsgResult::OK}}; break;
    case MsgButtons::OKCancel: buttons = {{QMessageBox::Ok, MsgResult::OK}, {QMessageBox::Cancel, MsgResult::Cancel}}; break;
    case MsgButtons::YesNo: buttons = {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}}; break;
    case MsgButtons::YesNoCancel:
        buttons = {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}, {QMessageBox::Cancel, MsgResult::Cancel}};
        break;
    case MsgButtons::RetryCancel: buttons = {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}}; break;
    case MsgButtons::AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, MsgResult::Abort}, {QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Ignore, MsgResult::Ignore}};
        break;
    }
    QMessageBox::StandardButtons all;
    for (const auto& [button, result] : buttons) all |= button;
    box.setStandardButtons(all);
    // defaultButton counts from 1 and is forced into range: for YesNo, 2 gives index 1 (No), 0
    // gives index 0 (Yes) and 5 gives index 1.
    const std::size_t defaultIndex = static_cast<std::size_t>(std::clamp(request.defaultButton, 1, int(buttons.size())) - 1);
    box.setDefaultButton(buttons[defaultIndex].first);
    const auto clicked = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, result] : buttons)
        if (button == clicked) return result;
    // Closed without a button (Esc): the answer of Cancel or No where there is one.
    if (all & QMessageBox::Cancel) return MsgResult::Cancel;
    if (all & QMessageBox::No) return MsgResult::No;
    // Only sets with neither Cancel nor No get this far: OK answers OK, and AbortRetryIgnore
    // answers Abort.
    return buttons.front().second;
}

std::optional<std::string> QtPrompts::input(const std::string& prompt, const std::string& title,
                                            const std::string& defaultText) {
    bool ok = false;
    QString text = QInputDialog::getText(owner(), QString::fromStdString(title.empty() ? storage::state().AppTitle : title),
                                         QString::fromStdString(prompt), QLineEdit::Normal,
                                         QString::fromStdString(defaultText), &ok);
    // Tests ok rather than the text, because an empty text that was confirmed is a valid answer
    // and is returned as an empty string.
    if (!ok) return std::nullopt;
    return text.toStdString();
}

std::optional<std::string> QtPrompts::openFile(const rules::FileDialogRequest& request) {
    const std::string kind = kindOf(request);
    QString folder = QString::fromStdString(request.folder.empty() ? lastFolder(kind) : request.folder);
    QString start = request.fileName.empty() ? folder : folder + "/" + QString::fromStdString(request.fileName);
    QString path = OpenFileName(owner(), QString::fromStdString(request.title), start, qtFilter(request.filter));
    if (path.isEmpty()) return std::nullopt;
    // Also remembered when the request named the folder itself. A cancelled dialog returns before
    // this and leaves the earlier folder in place.
    rememberFolder(kind, path);
    return path.toStdString();
}

std::optional<std::string> QtPrompts::saveFile(const rules::FileDialogRequest& request) {
    // Worked out once, so that the folder is read and stored under the same key.
    const std::string kind = kindOf(request);
    QString folder = QString::fromStdString(request.folder.empty() ? lastFolder(kind) : request.folder);
    QString start = request.fileName.empty() ? folder : folder + "/" + QString::fromStdString(request.fileName);
    // Whether an existing file may be replaced is the rules' question, asked through a message.
    QString path = SaveFileName(owner(), QString::fromStdString(request.title), start, qtFilter(request.filter),
                                QString::fromStdString(request.defaultExtension));
    if (path.isEmpty()) return std::nullopt;
    rememberFolder(kind, path);
    return path.toStdString();
}

// Starts where the caller says and remembers nothing; the folder memory belongs to the file
// dialogs.
std::optional<std::string> QtPrompts::chooseFolder(const std::string& title, const std::string& start) {
    QString folder = FolderName(owner(), QString::fromStdString(title), QString::fromStdString(start));
    if (folder.isEmpty()) return std::nullopt;
    return folder.toStdString();
}

}  // namespace drev::gui
