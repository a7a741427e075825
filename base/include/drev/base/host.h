#pragma once
// How a library asks the user: the program answers with message boxes, tests answer
// directly. A library never shows a window of its own.
#include <string>
#include <vector>

namespace drev {

class UserHost {
public:
    virtual ~UserHost() = default;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A notice the user only acknowledges.
    virtual void notify(const std::string& text) = 0;
    // An error the user only acknowledges (shown as an error where the host tells them
    // apart; a notice otherwise).
    virtual void notifyError(const std::string& text) { notify(text); }
    // The details of a fault of the program that the user was told of in other words
    // (drev/base/fault_words.h), for the program's log; a host without a log drops them.
    virtual void logFault(const std::string& entry) { (void)entry; }
};

// A host that keeps every question and notice, in order, and answers No, and the faults
// given for the log apart: for a caller that reads what a library told (a tool without
// windows, tests).
class RecordingHost : public UserHost {
public:
    bool askYesNo(const std::string& text) override {
        messages.push_back(text);
        return false;
    }
    void notify(const std::string& text) override { messages.push_back(text); }
    void logFault(const std::string& entry) override { faults.push_back(entry); }
    std::vector<std::string> messages;
    std::vector<std::string> faults;
};

}  // namespace drev
