// What the open keeps, the save writes: a project whose document, saved again, would take
// more than a project file may hold is refused as it opens, with the size and the reason (a
// save writes every feed water with each solute of the configuration, also one the file
// gives no analysis, and gives a case without a feed water one as it is shown). A file of
// 5000 feed waters without analyses (16 KB) opened, and File > Save then refused it. At the
// limit to the byte: kept and saved, or refused, never kept and unsavable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drev/test/project_rows.h"
#include "project_file_support.h"

using namespace drev;
using namespace drev::storage;
using namespace drev::storage::testing;

namespace {

using ProjectSizeTest = ProjectFileTest;
using drev::test::CopyRowAfter;

// The template's project named `name`: its case with `feeds` feed waters, the first of the
// whole share and the others of none, none with an analysis; with `feedless`, a second case
// without a feed water.
xml::Document project(const std::string& name, int feeds, bool feedless = false) {
    xml::Document d = templateDocument();
    d.selectSingleNode("//tblDREVProject/Project_Name").setText(name);
    xml::Node first = d.selectSingleNode("//tblDREVCaseFeed");
    first.firstChildElement("Fraction").setText("1");
    xml::Node last = first;
    for (int k = 2; k <= feeds; ++k) {
        last = CopyRowAfter(last);
        last.firstChildElement("Water_ID").setText(std::to_string(k));
        last.firstChildElement("Fraction").setText("0");
    }
    if (feedless) {
        xml::Node second = CopyRowAfter(d.selectSingleNode("//tblDREVCases"));
        second.firstChildElement("Case_Num").setText("2");
        for (const xml::Node& feed : second.selectNodes("tblDREVCaseFeed")) xml::Node(feed).remove();
    }
    return d;
}

std::size_t digits(int k) { return std::to_string(k).size(); }

TEST_F(ProjectSizeTest, AProjectThatASaveCouldNotWriteBackIsRefusedAtOpen) {
    // The bytes of the document a save writes of the project read from `d`.
    const auto savedBytes = [&](const xml::Document& d) -> std::size_t {
        auto read = open(writeProject("measure.drev", d));
        EXPECT_TRUE(read);
        if (!read) return 0;
        const fs::path saved = folder / "measured.drev";
        EXPECT_TRUE(main.SaveProject(read, saved.string()));
        xml::Document back;
        ZipFile(folder).LoadProject(back, saved);
        return back.toString(false).size();
    };
    // saved(n) = fixed + Σ (perFeed + digits of k), k = 1 … n: a feed water differs from
    // another only in its number.
    // Named with a letter: an empty name is written as an empty element, shorter.
    const std::size_t nine = savedBytes(project("x", 9)), ten = savedBytes(project("x", 10));
    const std::size_t perFeed = ten - nine - digits(10);
    const std::size_t fixed = nine - 9 * (perFeed + 1);
    ASSERT_GT(perFeed, 100u);
    const auto saved = [&](int feeds) {
        std::size_t bytes = fixed;
        for (int k = 1; k <= feeds; ++k) bytes += perFeed + digits(k);
        return bytes;
    };
    int feeds = 1;
    while (saved(feeds + 1) <= ZipFile::MaxEntryBytes) ++feeds;
    // The project's name takes up what is left to the limit: saved, the document fills it
    // to the byte; a letter more goes beyond it.
    const std::string fill(1 + ZipFile::MaxEntryBytes - saved(feeds), 'x');

    host.messages.clear();
    auto atTheLimit = open(writeProject("at the limit.drev", project(fill, feeds)));
    ASSERT_TRUE(atTheLimit) << host.messages.front();
    EXPECT_TRUE(main.SaveProject(atTheLimit, (folder / "saved.drev").string()));

    const fs::path beyond = writeProject("beyond.drev", project(fill + "x", feeds));
    host.messages.clear();
    EXPECT_FALSE(open(beyond));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages.front(),
              "Error in GetProject() routine loading the project file: " + beyond.string() +
                  "\r\n\r\nThe file is a DREV project file, but it holds values that DREV cannot hold.\r\nThe project: "
                  "saved again, its document would take 4.1 MiB (" + std::to_string(ZipFile::MaxEntryBytes + 1) +
                  " bytes), more than the 4 MiB a project file may hold, so that DREV could not open the file it "
                  "saved; DREV saves every feed water with each of the " +
                  std::to_string(atTheLimit->Proj_Cases()->Item(1)->WaterFeeds()->Item(1)->Impurities()->Count()) +
                  " solutes it knows, also where the file gives none, and the file gives " + std::to_string(feeds) +
                  " feed waters.\r\n\r\n");

    // A case without a feed water gets one as it is shown: counted with the feed waters. Half
    // a feed water left to the limit without it.
    const std::size_t feedless = savedBytes(project("x", 9, true)) - nine;
    int fewer = 1;
    while (saved(fewer + 1) + feedless + perFeed / 2 <= ZipFile::MaxEntryBytes) ++fewer;
    const std::string half(1 + ZipFile::MaxEntryBytes - perFeed / 2 - feedless - saved(fewer), 'x');
    const fs::path shown = writeProject("feedless.drev", project(half, fewer, true));
    host.messages.clear();
    EXPECT_FALSE(open(shown));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_NE(host.messages.front().find("and the file gives " + std::to_string(fewer + 1) + " feed waters."),
              std::string::npos)
        << host.messages.front();
}

}  // namespace
