#pragma once
// The program's answers to the prompts of its rules: Qt message boxes, input boxes and
// file and folder dialogs. Dialogs open in the folder last used for their kind of file
// (remembered in the settings).
#include <QPointer>
#include <QWidget>

#include "drev/rules/settings/prompts.h"

namespace drev::gui {

class QtPrompts : public rules::Prompts {
public:
    using rules::Prompts::message;
    // Message boxes and dialogs are owned by the modal window on top, where one stands,
    // else by `parent` (the active window when none).
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    rules::MsgResult message(const rules::MessageRequest& request) override;
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override;
    std::optional<std::string> openFile(const rules::FileDialogRequest& request) override;
    std::optional<std::string> saveFile(const rules::FileDialogRequest& request) override;
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) override;

    // "DREV Project File (*.drev)|*.drev" → "DREV Project File (*.drev)"; pairs joined by ";;".
    static QString qtFilter(const std::string& filter);

private:
    QWidget* owner() const;
    QPointer<QWidget> parent_;
};

}  // namespace drev::gui
