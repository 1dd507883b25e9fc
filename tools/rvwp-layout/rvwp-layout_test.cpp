/*
 * Runs the rvwp-layout program as a child process through the shell and checks its exit status,
 * the JSON it prints and the files it leaves. The fixture gives a test its temporary folder; the
 * test writes its input there, calls run, and compares the parsed stdout with expected numbers or
 * with a second run. A run overwrites the captured stdout and stderr, so what a test needs of them
 * must be read before the next one. Two tests hold rebuilt pages against the full listing, and two
 * others bound the child's memory and CPU time.
 */
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ToolRun {
    // The exit code as the shell passes it on, or -1 when the shell did not exit normally.
    int status;
    // Null when stdout stayed empty.
    OBValue json;
};

class RvwpLayout : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side out of each other's folders.
        // Tests within one process reuse the name in turn, since TearDown removes the folder
        // between them.
        dir = fs::temp_directory_path() / ("rvwp-layout-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const char* name) const { return (dir / name).string(); }
    void write(const char* name, const std::string& text) const {
        // A failed assertion leaves just this helper: the test is marked as failed, but its body
        // goes on.
        ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(at(name), true));
    }
    ToolRun run(const std::string& args) const { return run(RVWP_LAYOUT_TOOL, args); }
    // The tool run by the shell command that ends with its name (a limit set first, say).
    ToolRun run(const std::string& tool, const std::string& args) const {
        // The redirections bind to the last command of the line, so for "ulimit -t 40; tool args"
        // it is the tool's output that is captured. The shell splits args into words at spaces.
        const std::string command = tool + " " + args + " > " + at("stdout") + " 2> " + at("stderr");
        const int status = std::system(command.c_str());
        std::optional<OBData> out = OBData::dataWithContentsOfFile(at("stdout"));
        OBValue json = out && out->length() ? OBJSONSerialization::JSONObjectWithData_options_error(*out, 0, nullptr) : OBValue();
        // A tool killed by a signal gives -1, or 128 plus the signal number when the shell
        // outlives it and reports it. Neither can be mistaken for the tool's own 0, 1 or 2.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, json};
    }
    fs::path dir;
};

// A chapter of real prose, long enough for several pages.
std::string chapter() {
    std::string text = "Chapter One\n";
    for (int i = 0; i < 30; ++i)
        text += "The river ran quietly past the old mill, where the office workers gathered at dawn; "
                "efficient, affable and fluent, they waited for the ferry (" + std::to_string(i) + ").\n";
    return text;
}

// At size 8 a unit of the test font is 4 wide. "aaa bbb" takes 7 * 4 = 28 of the 40; adding " ccc"
// would need 44, so the first line ends after the space: 8 units long, yet 28 wide, as the
// trailing space is not counted. "ccc" and its line feed fill the second line, which ends page one
// at unit 12, and "dd" opens page two.
TEST_F(RvwpLayout, PagesWithTheTestFont) {
    write("text", "aaa bbb ccc\ndd");
    const ToolRun r = run(at("text") + " --width 40 --height 18 --metrics test --size 8");
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.json["pageCount"].intValue(), 2);
    const OBArray& pages = r.json["pages"].array();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]["range"], OBValue::array({OBValue(0), OBValue(12)}));
    EXPECT_EQ(pages[0]["lines"].array()[0], OBValue::array({OBValue(0), OBValue(8), OBValue(0), OBValue(6), OBValue(28)}));
    EXPECT_EQ(pages[1]["lines"].array()[0], OBValue::array({OBValue(12), OBValue(2), OBValue(0), OBValue(6), OBValue(8)}));
}

TEST_F(RvwpLayout, APageFromItsHintAloneEqualsTheFullLayout) {
    write("text", chapter());
    for (const char* metrics : {"test", "pango"}) {
        const std::string common = at("text") + " --width 300 --height 200 --columns 2 --gap 12 --metrics " + metrics;
        // The second pass of the loop replaces the hints of the first. A page has to be rebuilt
        // with the size, columns and metrics its hint was made with, which is why both runs share
        // the common arguments.
        const ToolRun all = run(common + " --hints-out " + at("hints"));
        ASSERT_EQ(all.status, 0) << metrics;
        const int64_t count = all.json["pageCount"].intValue();
        // With at least four pages, the loop below, which takes every other page, checks pages 1
        // and 3 at the least.
        ASSERT_GT(count, 3) << metrics;
        for (int64_t k = 1; k <= count; k += 2) {
            const ToolRun one = run(common + " --hints-in " + at("hints") + " --page " + std::to_string(k));
            ASSERT_EQ(one.status, 0) << metrics << " " << k;
            EXPECT_EQ(one.json["page"].intValue(), k);
            EXPECT_EQ(one.json["range"], all.json["pages"].array()[size_t(k - 1)]["range"]) << metrics << " " << k;
            EXPECT_EQ(one.json["lines"], all.json["pages"].array()[size_t(k - 1)]["lines"]) << metrics << " " << k;
        }
    }
}

// A longer text of paragraphs of many lengths, so pages end mid-paragraph and keep widows company.
std::string longText() {
    static const char* words[] = {"the", "river", "ran", "quietly", "past", "an", "old", "mill", "where", "office",
                                  "workers", "gathered", "at", "dawn", "efficient", "affable", "fluent", "ferry"};
    std::string text;
    // A fixed seed gives the same text on each run; the 32-bit unsigned product wraps around by
    // definition.
    uint32_t seed = 7;
    for (int p = 0; p < 60; ++p) {
        // The upper 16 bits modulo 110 give 0 to 109, so a paragraph has 8 to 117 words. The first
        // step from seed 7 gives 52332, whose remainder is 82, hence 90 words.
        const int count = 8 + int((seed = seed * 1103515245 + 12345) >> 16) % 110;
        for (int w = 0; w < count; ++w) {
            seed = seed * 1103515245 + 12345;
            text += std::string(w ? " " : "") + words[(seed >> 16) % std::size(words)];
        }
        text += "\n";
    }
    return text;
}

TEST_F(RvwpLayout, EveryListedPageIsNumberedAndEqualsItselfRebuiltFromItsHint) {
    write("text", longText());
    const std::string common = at("text") + " --width 240 --height 320 --metrics test --size 10";
    const ToolRun all = run(common + " --hints-out " + at("hints"));
    ASSERT_EQ(all.status, 0);
    const OBArray& pages = all.json["pages"].array();
    ASSERT_GT(pages.size(), 10u);
    ASSERT_EQ(all.json["pageCount"].intValue(), int64_t(pages.size()));
    // No page is left out here, unlike the test with two columns, so a hint that goes wrong at a
    // single page break is found.
    for (size_t i = 0; i < pages.size(); ++i) {
        const int64_t k = int64_t(i + 1);
        ASSERT_EQ(pages[i]["page"].intValue(), k);
        const ToolRun one = run(common + " --hints-in " + at("hints") + " --page " + std::to_string(k));
        ASSERT_EQ(one.status, 0) << k;
        EXPECT_EQ(one.json, pages[i]) << "page " << k;  // number, range and every line
    }
}

TEST_F(RvwpLayout, ManyPagesAreListedOneAfterAnotherInBoundedMemory) {
    // One line a page: the chain of pages once freed itself recursively and overflowed the stack, and
    // every page was kept until the end.
    constexpr int kPages = 150000;
    std::string text;
    for (int i = 0; i < kPages; ++i) text += "a\n";
    write("lines", text);
#if defined(__SANITIZE_ADDRESS__)
    // Freed memory the sanitizer keeps back to catch late uses would count as the tool's.
    const std::string tool = "ASAN_OPTIONS=\"$ASAN_OPTIONS:quarantine_size_mb=0\" " + std::string(RVWP_LAYOUT_TOOL);
    const long limitKB = 400 * 1024;
#else
    const std::string tool = RVWP_LAYOUT_TOOL;
    // In KiB, the unit Linux uses for ru_maxrss: 200 MiB.
    const long limitKB = 200 * 1024;
#endif
    // Without --hints-in the tool lists the whole text, so page 3 is drawn and the hints are
    // written while the pages stream past. The height of 1 is less than a line needs, yet a page
    // still takes one line.
    const ToolRun r = run(tool, at("lines") + " --width 300 --height 1 --metrics test --hints-out " + at("hints") + " --png " +
                                    at("p.png") + " --page 3");
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.json["pageCount"].intValue(), kPages);
    const OBArray& pages = r.json["pages"].array();
    ASSERT_EQ(pages.size(), size_t(kPages));
    EXPECT_EQ(pages.back()["page"].intValue(), kPages);
    // A line is two units, the letter and its line feed, so the last page starts at 2 * 149999 =
    // 299998. The final line feed adds no empty page.
    EXPECT_EQ(pages.back()["range"], OBValue::array({OBValue(2 * (kPages - 1)), OBValue(2)}));
    std::optional<OBData> hints = OBData::dataWithContentsOfFile(at("hints"));
    ASSERT_TRUE(hints);
    EXPECT_EQ(OBJSONSerialization::JSONObjectWithData_options_error(*hints, 0, nullptr).array().size(), size_t(kPages));
    EXPECT_TRUE(GFImage::makeWithContentsOfFile(at("p.png")));
    struct rusage usage {};
    // Counts children already waited for, and reports the largest of them, not their sum. The
    // parsed JSON held by this process does not count.
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, limitKB) << "the largest child's resident memory, in KiB";
}

TEST_F(RvwpLayout, AnOverlongWordBreaksAtTheWidthInTimeLinearInItsLength) {
    // Two million units without a break opportunity once took minutes (each line walked the whole word);
    // the CPU limit is many times what the layout needs, even under the sanitizers.
    constexpr int64_t kUnits = 2000000;
    write("word", std::string(kUnits, 'a'));
    // The limit is in seconds of CPU time and is inherited by the tool, which is killed once past
    // it, so the status is then not 0.
    const ToolRun r = run("ulimit -t 40; " + std::string(RVWP_LAYOUT_TOOL), at("word") + " --width 300 --height 400 --metrics test");
    ASSERT_EQ(r.status, 0) << "the layout ran out of its CPU time";
    const OBArray& pages = r.json["pages"].array();
    ASSERT_FALSE(pages.empty());
    // The last page ends exactly at the end of the text.
    EXPECT_EQ(pages.back()["range"][0].intValue() + pages.back()["range"][1].intValue(), kUnits);
    // Each line holds as many units as fit: 54 of the test font's 5.5 points in 300.
    EXPECT_EQ(pages.front()["lines"][0], OBValue::array({OBValue(0), OBValue(54), OBValue(0), OBValue(8.25), OBValue(297)}));
}

// Covers both ways to a drawing: the full listing, which refuses before any page is laid out, and
// the rebuild from a hint, which refuses after the page's JSON is printed.
TEST_F(RvwpLayout, APageTooLargeToDrawExitsWithAMessage) {
    write("text", "words");
    for (const char* more : {"", " --hints-in "}) {
        // The rebuild needs a hints file first, made at a size that gives no trouble.
        if (*more) {
            ASSERT_EQ(run(at("text") + " --width 100 --height 100 --metrics test --hints-out " + at("hints")).status, 0);
        }
        const std::string args = at("text") + " --width 100000 --height 100000 --metrics test --png " + at("big.png") + " --page 1" +
                                 (*more ? std::string(more) + at("hints") : std::string());
        EXPECT_EQ(run(args).status, 1) << args;
        std::optional<OBData> err = OBData::dataWithContentsOfFile(at("stderr"));
        ASSERT_TRUE(err);
        EXPECT_NE(err->toString().find("past the drawing limits"), std::string::npos) << err->toString();
        EXPECT_FALSE(fs::exists(at("big.png")));
    }
}

TEST_F(RvwpLayout, AChapterDrawsWithDejaVu) {
    write("text", chapter());
    // No --metrics here, so the real font is used.
    ASSERT_EQ(run(at("text") + " --width 300 --height 400 --png " + at("page.png") + " --page 1").status, 0);
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("page.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 300u);
    size_t inked = 0;
    // Every second pixel both ways makes 200 * 150 = 30000 samples; a dark one adds 1.
    for (size_t y = 0; y < 400; y += 2)
        for (size_t x = 0; x < 300; x += 2) inked += image->pixelAt(x, y).red < 128;
    EXPECT_GT(inked, 500u);  // text, not a blank page
}

TEST_F(RvwpLayout, BadArgumentsAndUnreadableFiles) {
    write("text", "words");
    // The range runs to 999 while the text has 5 units, so the hint parses but cannot be applied.
    write("hints", "[{\"range\": [0, 999]}]");
    write("junk", "not json");
    struct Case {
        std::string args;
        int status;
    };
    // Status 2 stands for arguments that are refused, 1 for files that cannot be used. The junk
    // case passes --page as well, since leaving it out would end in 2 before the file is read.
    // Page 5 of a single hint counts as a bad argument.
    const Case cases[] = {
        {at("text"), 2},                                                   // no size
        {at("text") + " --width 0 --height 10", 2},                        // out of range
        {at("text") + " --width 10 --height 10 --metrics other", 2},
        {at("text") + " --width 10 --height 10 --png " + at("p.png"), 2},  // no page
        {at("text") + " --width 10 --height 10 --bogus", 2},
        {at("missing") + " --width 10 --height 10", 1},
        {at("text") + " --width 10 --height 10 --hints-in " + at("junk") + " --page 1", 1},
        {at("text") + " --width 10 --height 10 --hints-in " + at("hints") + " --page 1", 1},  // past the text
        {at("text") + " --width 10 --height 10 --hints-in " + at("hints") + " --page 5", 2},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.args).status, c.status) << c.args;
}

}  // namespace
