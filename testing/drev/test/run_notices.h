#pragma once
// What a calculation's notices tell of its passes, read the one way every check reads them.
#include <optional>
#include <regex>
#include <string>

namespace drev::test {

// The pass a notice of a run names as one whose feed pump missed its set point ("Pass 1:
// the feed pump cannot bring the permeate flow …"); none for any other message.
inline std::optional<int> passMissingItsSetPoint(const std::string& message) {
    static const std::regex missed(R"(^Pass ([0-9]+): the feed pump cannot bring the permeate flow )");
    std::smatch pass;
    if (!std::regex_search(message, pass, missed)) return std::nullopt;
    return std::stoi(pass[1].str());
}

}  // namespace drev::test
