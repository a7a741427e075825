#pragma once
// What a file replacement leaves on disk, for the tests of the replacement and of the saves
// that go through it: the bytes of a file, and the temporaries of replacements left in a
// folder (".NAME.saving-P-K-DIGEST.tmp" and the shortened form; left_temporaries.h makes
// them).
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace drev::test {

// The whole content of a file ("" when it cannot be read).
inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The names of the temporaries of replacements left in a folder.
inline std::vector<std::string> replacementTemporaries(const std::filesystem::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".saving-") != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

}  // namespace drev::test
