#pragma once
// Prompts for tests: every message, input and dialog is recorded; answers come from a
// script in the order given. A prompt with no scripted answer fails the test and gets the
// harmless answer (OK, Cancel, No or nothing).
#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "drev/rules/settings/prompts.h"

namespace drev::test {

class ScriptedPrompts : public rules::Prompts {
public:
    using rules::Prompts::message;

    // What the user answers next: a button, a typed text or a chosen path (nothing: Cancel).
    ScriptedPrompts& answer(rules::MsgResult result) { script_.emplace_back(result); return *this; }
    ScriptedPrompts& answerText(std::optional<std::string> text) { script_.emplace_back(std::move(text)); return *this; }
    // Answers every message box that has no scripted answer with its first button (OK,
    // Yes, Retry or Abort) instead of failing.
    ScriptedPrompts& acceptAll(bool on = true) { acceptAll_ = on; return *this; }

    rules::MsgResult message(const rules::MessageRequest& request) override {
        messages.push_back(request);
        if (!script_.empty() && std::holds_alternative<rules::MsgResult>(script_.front())) {
            auto result = std::get<rules::MsgResult>(script_.front());
            script_.pop_front();
            return result;
        }
        if (acceptAll_ || request.buttons == rules::MsgButtons::OK) return firstButton(request.buttons);
        ADD_FAILURE() << "Unexpected question: " << request.text;
        return safeAnswer(request.buttons);
    }
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
        inputs.push_back(prompt + "|" + title + "|" + defaultText);
        return nextText("input box: " + prompt);
    }
    std::optional<std::string> openFile(const rules::FileDialogRequest& request) override {
        dialogs.push_back(request);
        return nextText("open dialog: " + request.title);
    }
    std::optional<std::string> saveFile(const rules::FileDialogRequest& request) override {
        dialogs.push_back(request);
        return nextText("save dialog: " + request.title);
    }
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& start) override {
        folders.push_back(title + "|" + start);
        return nextText("folder dialog: " + title);
    }

    // The texts of every message shown so far.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& m : messages) out.push_back(m.text);
        return out;
    }
    bool scriptUsed() const { return script_.empty(); }

    std::vector<rules::MessageRequest> messages;
    std::vector<std::string> inputs;
    std::vector<rules::FileDialogRequest> dialogs;
    std::vector<std::string> folders;

private:
    static rules::MsgResult firstButton(rules::MsgButtons b) {
        switch (b) {
        case rules::MsgButtons::YesNo:
        case rules::MsgButtons::YesNoCancel: return rules::MsgResult::Yes;
        case rules::MsgButtons::RetryCancel: return rules::MsgResult::Retry;
        case rules::MsgButtons::AbortRetryIgnore: return rules::MsgResult::Abort;
        default: return rules::MsgResult::OK;
        }
    }
    static rules::MsgResult safeAnswer(rules::MsgButtons b) {
        switch (b) {
        case rules::MsgButtons::YesNo: return rules::MsgResult::No;
        case rules::MsgButtons::OK: return rules::MsgResult::OK;
        default: return rules::MsgResult::Cancel;
        }
    }
    std::optional<std::string> nextText(const std::string& what) {
        if (!script_.empty() && std::holds_alternative<std::optional<std::string>>(script_.front())) {
            auto text = std::get<std::optional<std::string>>(script_.front());
            script_.pop_front();
            return text;
        }
        ADD_FAILURE() << "Unexpected " << what;
        return std::nullopt;
    }

    std::deque<std::variant<rules::MsgResult, std::optional<std::string>>> script_;
    bool acceptAll_ = false;
};

}  // namespace drev::test
