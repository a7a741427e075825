/*
 * Gives the passes of a list names that do not clash. PassListNames keeps the stored names and
 * fills each blank one through FreePassName, which starts from PassNameOf and adds a counter until
 * the name is free. Two names count as the same when they match after trimming and case folding.
 */
#include "drev/storage/pass_names.h"

#include <algorithm>

#include "drev/base/text.h"

namespace drev::storage {
namespace {

// A name as the pass list compares it.
std::string keyOf(const std::string& name) { return foldCase(trim(name)); }

bool used(const std::string& name, const std::vector<std::string>& inUse) {
    const std::string key = keyOf(name);
    return std::any_of(inUse.begin(), inUse.end(), [&](const std::string& other) { return keyOf(other) == key; });
}

}  // namespace

std::string PassNameOf(std::int16_t passNum) { return "Pass " + std::to_string(passNum); }

std::string FreePassName(std::int16_t passNum, const std::vector<std::string>& inUse) {
    const std::string name = PassNameOf(passNum);
    if (!used(name, inUse)) return name;
    // More names than passes are never in use: one of the first inUse.size() + 2 is free.
    for (std::size_t k = 2;; ++k) {
        // With "pass 3" and "Pass 3 (2)" in use, k reaches 3 and the result is "Pass 3 (3)".
        const std::string other = name + " (" + std::to_string(k) + ")";
        if (!used(other, inUse)) return other;
    }
}

std::vector<std::string> PassListNames(const std::vector<std::string>& stored,
                                       const std::vector<std::int16_t>& numbers) {
    // Gathered before the loop, so a filled-in name cannot take one stored further down the list.
    std::vector<std::string> inUse;
    for (const std::string& name : stored)
        if (!trim(name).empty()) inUse.push_back(name);
    std::vector<std::string> names;
    for (std::size_t k = 0; k < stored.size(); ++k) {
        if (!trim(stored[k]).empty()) {
            names.push_back(stored[k]);
            continue;
        }
        const std::int16_t number = k < numbers.size() ? numbers[k] : static_cast<std::int16_t>(k + 1);
        names.push_back(FreePassName(number, inUse));
        // Two blanks with the same number thus get different names.
        inUse.push_back(names.back());
    }
    return names;
}

}  // namespace drev::storage
