#pragma once
// How the program's rules reach the user: message boxes, input boxes and file dialogs.
// The program answers with Qt dialogs, tests with scripted answers. No rule of the
// program shows a window itself.
#include <optional>
#include <string>

#include "drev/base/host.h"

namespace drev::rules {

// Buttons, icon and answer of a message box, as the program's messages name them.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgResult { OK, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    std::string text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    std::string title;        // empty: the program title
    int defaultButton = 1;    // 1, 2 or 3: the button that Enter presses
};

struct FileDialogRequest {
    std::string title;
    std::string folder;       // the folder the dialog opens in; empty: the last one used
    std::string filter;       // "Description (*.ext)|*.ext", pairs joined by "|"
    std::string fileName;     // proposed name
    std::string defaultExtension;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual MsgResult message(const MessageRequest& request) = 0;
    // The text typed, or nothing when the user cancelled.
    virtual std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) = 0;
    // The chosen path, or nothing when the user cancelled.
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) = 0;

    // Shorthands.
    MsgResult message(const std::string& text, MsgButtons buttons = MsgButtons::OK,
                      MsgIcon icon = MsgIcon::None, const std::string& title = {}, int defaultButton = 1) {
        return message(MessageRequest{text, buttons, icon, title, defaultButton});
    }
};

// The engine's and the storage layer's questions, notices and errors answered through the
// program's prompts: a Yes/No box, an OK box and an OK box with the critical icon, titled
// with the program title.
class PromptsHost : public UserHost {
public:
    explicit PromptsHost(Prompts& prompts) : prompts_(prompts) {}
    bool askYesNo(const std::string& text) override {
        return prompts_.message(text, MsgButtons::YesNo, MsgIcon::Question) == MsgResult::Yes;
    }
    void notify(const std::string& text) override { prompts_.message(text, MsgButtons::OK, MsgIcon::Information); }
    void notifyError(const std::string& text) override { prompts_.message(text, MsgButtons::OK, MsgIcon::Critical); }
    // Appended to the program's log file (fault_words.cpp).
    void logFault(const std::string& entry) override;

private:
    Prompts& prompts_;
};

}  // namespace drev::rules
