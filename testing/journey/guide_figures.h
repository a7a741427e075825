#pragma once
// The figures that the user's guide quotes of a design it walks through, as the journey
// that follows the guide's steps meets them (each value it types or reads on the screen and
// in the reports), and the guide held to them: every mark of the design's prefix must give
// the program's value rounded to the guide's places, and every value met must be quoted
// (docs/developer-guide.md, "The documentation's checks"; the marks' reading is
// drev/test/guide_text.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <string>

#include "drev/test/guide_text.h"
#include "drev/test/replaced_files.h"
#include "journey.h"

namespace drev::program::journeys {

class GuideFigures {
public:
    // The figures of the marks "<prefix>key", kept in `file` of the journey's home: each
    // start of the program runs in a process of its own.
    GuideFigures(std::filesystem::path file, std::string prefix) : file_(std::move(file)), prefix_(std::move(prefix)) {}

    // A value typed or shown, as its text ("1,996", "-0.200").
    void note(const std::string& key, const std::string& text) {
        std::string digits;
        for (char c : text)
            if (c != ',') digits += c;
        std::size_t used = 0;
        double value = 0;
        try {
            value = std::stod(digits, &used);
        } catch (const std::exception&) {
        }
        if (used == 0 || used != digits.size()) throw JourneyFailure(key + " shows \"" + text + "\", which is no number");
        note(key, value);
    }
    void note(const std::string& key, double value) {
        std::ofstream(file_, std::ios::app) << prefix_ + key << ' ' << std::setprecision(17) << value << '\n';
    }
    // Every figure met, by its whole key.
    std::map<std::string, double> all() const {
        std::map<std::string, double> values;
        std::ifstream in(file_);
        std::string key;
        double value = 0;
        while (in >> key >> value) values[key] = value;
        return values;
    }

    // Every figure of docs/user-guide.md whose mark has the prefix is the program's, rounded
    // to the guide's places; every figure met is quoted.
    void expectTheGuideQuotesThem() const {
        const std::map<std::string, double> figures = all();
        const std::string guide = test::fileBytes(std::filesystem::path(DREV_SOURCE_DIR) / "docs/user-guide.md");
        std::set<std::string> quoted;
        for (const test::GuideFigure& figure : test::guideFigures(guide)) {
            if (figure.key.rfind(prefix_, 0) != 0) continue;
            quoted.insert(figure.key);
            const auto shown = figures.find(figure.key);
            if (shown == figures.end()) {
                ADD_FAILURE() << "docs/user-guide.md:" << figure.line << " quotes " << figure.key
                              << ", which the journey does not meet";
                continue;
            }
            EXPECT_TRUE(test::figureHolds(figure, shown->second))
                << "docs/user-guide.md:" << figure.line << " gives " << figure.key << " as " << figure.text
                << "; the program shows " << shown->second;
        }
        for (const auto& [key, value] : figures)
            EXPECT_TRUE(quoted.count(key)) << "docs/user-guide.md does not quote " << key << " (" << value << ")";
    }

private:
    std::filesystem::path file_;
    std::string prefix_;
};

}  // namespace drev::program::journeys
