#pragma once
// A user host for tests: records every question and notice, answers No.
#include <string>
#include <vector>

#include "drev/base/host.h"

namespace drev::test {

class RecordingHost : public UserHost {
public:
    bool askYesNo(const std::string& text) override {
        messages.push_back(text);
        return false;
    }
    void notify(const std::string& text) override { messages.push_back(text); }
    std::vector<std::string> messages;
};

}  // namespace drev::test
