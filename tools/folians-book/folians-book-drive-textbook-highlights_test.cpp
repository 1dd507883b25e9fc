// folians-book drive's highlight steps on a textbook package from the importer's fixture builder: highlights
// stored in the tool's annotation store, drawn on the page, undone and redone through the window's undo
// manager, and kept across runs, a killed one included.
#include "tools/folians-book/FoliansBookTesting.h"

#include "app/import/textbook/PFQWTesting.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

using namespace foliansbooktest;

namespace {

class FoliansBookDriveTextbookHighlights : public DriveFixture {
protected:
    void SetUp() override {
        size = "--width 1024 --height 768";
        book += "/Cells.folians";
        textbookfixture::write(textbookfixture::contentPackage(), book);
    }
    std::string png(const std::string& name) const { return tmp + "/" + name + ".png"; }

    // The page's highlights on a step's line, as (location, length, style).
    static std::vector<std::array<int64_t, 3>> highlightsOf(const OBValue& line) {
        std::vector<std::array<int64_t, 3>> out;
        for (const OBValue& a : line["annotations"].array())
            out.push_back({a["range"].array()[0].intValue(), a["range"].array()[1].intValue(), a["style"].intValue()});
        return out;
    }
};

// Pixels whose channels differ clearly: the page's text is black on white, so only a highlight is coloured.
size_t colouredPixels(const std::string& png) {
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(png);
    if (!image) {
        ADD_FAILURE() << "no image at " << png;
        return 0;
    }
    size_t coloured = 0;
    // Below the toolbar and the status-bar strip.
    for (size_t y = 60; y < image->height(); ++y)
        for (size_t x = 0; x < image->width(); ++x) {
            const GFPixel p = image->pixelAt(x, y);
            const int high = std::max({p.red, p.green, p.blue}), low = std::min({p.red, p.green, p.blue});
            coloured += high - low > 40;
        }
    return coloured;
}

TEST_F(FoliansBookDriveTextbookHighlights, AHighlightIsDrawnMergedUndoneAndRedone) {
    ToolRun r = drive("open-at page 0 png '" + png("plain") + "' highlight 2,4,1 png '" + png("marked") +
                      "' highlight 4,6,1 undo redo highlight 20,3,6");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<OBValue> lines = jsonLines(r);
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_TRUE(highlightsOf(lines[1]).empty());
    ASSERT_EQ(highlightsOf(lines[2]).size(), 1u) << r.out;
    const int64_t start = highlightsOf(lines[2])[0][0];
    EXPECT_EQ(highlightsOf(lines[2])[0][1], 4);
    struct Expected {
        size_t line;
        std::vector<std::array<int64_t, 3>> highlights;
    } expected[] = {
        {4, {{start, 8, 1}}},  // the same style over part of it extends the one record
        {5, {{start, 4, 1}}},  // undo
        {6, {{start, 8, 1}}},  // redo
        {7, {{start, 8, 1}, {start + 18, 3, 6}}},
    };
    for (const Expected& e : expected) EXPECT_EQ(highlightsOf(lines[e.line]), e.highlights) << lines[e.line]["step"].string();
    const std::string uuid = lines[2]["annotations"][0]["uuid"].string();
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(lines[6]["annotations"][0]["uuid"].string(), uuid) << "redo brings the same record back";
    EXPECT_EQ(colouredPixels(png("plain")), 0u);
    EXPECT_GT(colouredPixels(png("marked")), 100u) << "the highlight is drawn in its style's colour";
}

TEST_F(FoliansBookDriveTextbookHighlights, HighlightsOutliveTheRunAndAFreshRunHasNothingToUndo) {
    ASSERT_EQ(drive("open-at page 0 highlight 0,5,2").status, 0);
    std::vector<OBValue> lines = jsonLines(drive("open-at page 0 undo"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(highlightsOf(lines[0]).size(), 1u) << "stored";
    EXPECT_EQ(highlightsOf(lines[1]), highlightsOf(lines[0])) << "another run's edit is not this run's to undo";
    lines = jsonLines(drive("open-at page 0 remove-highlight"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(highlightsOf(lines[1]).empty());
    EXPECT_TRUE(highlightsOf(last("open-at page 0")).empty()) << "the removal is stored too";
    // A highlight in the second chapter shows when the book opens there by a CFI.
    ASSERT_EQ(highlightsOf(last("open-at cfi 'epubcfi(/6/4!/4)' highlight 0,3,4")).size(), 1u);
    const OBValue reopened = last("open-at cfi 'epubcfi(/6/4!/4)'");
    EXPECT_EQ(reopened["unit"].intValue(), 1);
    EXPECT_EQ(highlightsOf(reopened).size(), 1u);
}

TEST_F(FoliansBookDriveTextbookHighlights, AHighlightSurvivesAKillOfTheProcess) {
    const std::string out = tmp + "/killed.out";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const std::string command = "exec env VYN_ROOT='" + OBDeviceRoot::path() + "' TMPDIR=" + tmp + " " FOLIANS_BOOK_TOOL " drive '" +
                                    book + "' " + size + " open-at page 0 highlight 1,3,3 wait 60 > " + out + " 2>/dev/null";
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Killed once the step's line shows the highlight stored: no close, no save at exit.
    const bool stored = [&] {
        for (int i = 0; i < 6000; ++i) {
            if (read(out).find("\"step\":\"highlight 1,3,3\"") != std::string::npos) return true;
            usleep(20000);
        }
        return false;
    }();
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(stored) << read(out);
    EXPECT_EQ(highlightsOf(last("open-at page 0")).size(), 1u);
}

// The library replaces an asset's package by its next version: the highlight made on the first is placed again
// by its text on the second, once, the same record.
TEST_F(FoliansBookDriveTextbookHighlights, AHighlightMadeOnOneVersionMovesWithItsTextWhenTheNextOpens) {
    const auto [first, second] = textbookfixture::writeMigrationVersions(tmp + "/versions");
    book = first;
    ToolRun made = drive("entry 0 highlight 13,8 close", "", "--asset-id GEO-7");
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<OBValue> lines = jsonLines(made);
    ASSERT_GE(lines.size(), 2u) << made.out;
    ASSERT_EQ(highlightsOf(lines[1]).size(), 1u) << made.out;
    const std::array<int64_t, 3> before = highlightsOf(lines[1])[0];
    const std::string uuid = lines[1]["annotations"][0]["uuid"].string();

    book = second;
    for (int open = 0; open < 2; ++open) {
        ToolRun reopened = drive("entry 0", "", "--asset-id GEO-7");
        ASSERT_EQ(reopened.status, 0) << reopened.err;
        const OBValue line = jsonLines(reopened).back();
        ASSERT_EQ(highlightsOf(line).size(), 1u) << reopened.out;
        EXPECT_EQ(line["annotations"][0]["uuid"].string(), uuid) << "the same record, not a copy";
        // 2.0 adds "New intro." and its paragraph's end before the highlighted words.
        EXPECT_EQ(highlightsOf(line)[0], (std::array<int64_t, 3>{before[0] + 11, before[1], before[2]})) << "open " << open;
    }
}

TEST_F(FoliansBookDriveTextbookHighlights, BadHighlightsAreRefused) {
    for (const char* word : {"5", "1,0", "a,b", "1,2,3,4", "-1,2"}) {
        ToolRun r = drive(std::string("open-at page 0 highlight ") + word);
        EXPECT_EQ(r.status, 2) << word;
        EXPECT_NE(r.err.find("highlight"), std::string::npos) << r.err;
    }
    ToolRun past = drive("open-at page 0 highlight 100000,2");
    EXPECT_EQ(past.status, 2);
    EXPECT_NE(past.err.find("characters, from 0"), std::string::npos) << past.err;
    ToolRun none = drive("open-at page 0 remove-highlight");
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("no highlight"), std::string::npos) << none.err;
}

}  // namespace
