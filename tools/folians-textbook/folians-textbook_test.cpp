/*
 * Runs the built command-line tool through the shell and checks its exit status, the JSON on its
 * standard output and the text on its standard error. The fixture gives each test a temporary
 * folder that also serves as the tool's root, so cache files land inside it and vanish with it.
 * Most of the later tests have the tool write a sample book, change some of its files and read it
 * back through another command. Within a test the order of runs matters, as a run can leave cache
 * files or packages that the next one uses.
 */
#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <fstream>
#include <sstream>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The outcome of one run. The status is the exit code, or -1 if the shell did not end by exiting;
// json is null when nothing was printed on standard output.
struct ToolRun {
    int status;
    OBValue json;
    std::string err;
};

// Owns the temporary folder and the command line. Everything a test writes goes below dir, so that
// removing the folder is the whole of the cleanup.
class FoliansTextbook : public testing::Test {
protected:
    void SetUp() override {
        // The process ID keeps test processes running side by side apart. Tests inside one process
        // get the same name one after another, which works because TearDown removes the folder
        // before the next SetUp.
        dir = fs::temp_directory_path() / ("folians-textbook-" + std::to_string(getpid()));
        fs::create_directories(dir / "root");
        std::string text;
        // Plain ASCII, so that the bytes of the file and the characters of the text are the same
        // number. The page test below compares the two.
        for (int i = 0; i < 12; ++i) text += "Paragraph " + std::to_string(i) + " of the chapter, with a few more words.\n";
        ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(at("text"), true));
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string at(const char* name) const { return (dir / name).string(); }
    // Where the tool keeps the results for an asset ID, seen from outside: the device-style path
    // is looked up below the folder passed as VYN_ROOT.
    fs::path cacheFile(const char* asset) const { return dir / "root/var/mobile/Library/Caches/PaginationCache" / asset; }
    // The arguments go to the shell as they stand, so a test must quote what the shell would
    // otherwise read, such as brackets or spaces. Each run writes over the same two output files;
    // the result holds its own copy, which is why several runs can be compared afterwards.
    ToolRun run(const std::string& args) const {
        // The tool's path is a macro that must expand to a string literal, since it is joined to
        // the literals on either side of it at compile time.
        const std::string command = "VYN_ROOT=" + at("root") + " " FOLIANS_TEXTBOOK_TOOL " " + args + " > " + at("stdout") +
                                    " 2> " + at("stderr");
        const int status = std::system(command.c_str());
        std::optional<OBData> out = OBData::dataWithContentsOfFile(at("stdout"));
        std::optional<OBData> err = OBData::dataWithContentsOfFile(at("stderr"));
        OBValue json = out && out->length() ? OBJSONSerialization::JSONObjectWithData_options_error(*out, 0, nullptr) : OBValue();
        // The call returns a wait status and not the exit code itself (on Linux an exit with 2
        // comes back as 512), so it has to be unpacked before it is compared.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, json, err ? err->toString() : ""};
    }
    // A page of 200 by 40 is small enough to spread the twelve paragraphs over several pages. The
    // extra options go last, after "--metrics test", which lets a case give an option again with a
    // bad value.
    std::string paginate(const std::string& extra = "") const {
        return "paginate " + at("text") + " --width 200 --height 40 --metrics test " + extra;
    }
    fs::path dir;
};

// The ranges of the pages must tile the text: each begins where the one before ended, and together
// they reach the end. A character lost, repeated or out of order breaks the running sum.
TEST_F(FoliansTextbook, PaginatesEachCharacterOntoOnePage) {
    const ToolRun r = run(paginate());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(r.json["fromCache"].boolValue());
    const OBArray& pages = r.json["pages"].array();
    ASSERT_EQ(uint64_t(r.json["pageCount"].intValue()), pages.size());
    // Stops the test early if the text fits a few pages, since the checks on order would then say
    // little.
    ASSERT_GT(pages.size(), 3u);
    int64_t next = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(pages[i]["page"].intValue(), int64_t(i + 1));
        EXPECT_EQ(pages[i]["range"].array()[0].longLongValue(), next);
        next += pages[i]["range"].array()[1].longLongValue();
    }
    // The sum of the range lengths is compared with the size in bytes, which holds because the
    // text is ASCII. Other characters would need a count in the units the ranges use.
    EXPECT_EQ(next, int64_t(fs::file_size(at("text"))));
    // Two columns hold more per page.
    const ToolRun two = run(paginate("--columns 2"));
    ASSERT_EQ(two.status, 0);
    EXPECT_LT(two.json["pageCount"].intValue(), r.json["pageCount"].intValue());
}

// Three runs share one asset ID. The second repeats the first exactly and must come from the cache
// with equal pages. The third changes the page height, and the entry stored for the old height
// must not answer it.
TEST_F(FoliansTextbook, ASecondRunAnswersFromTheCacheAndAnotherHeightDoesNot) {
    const ToolRun first = run(paginate("--asset-id book-1"));
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_FALSE(first.json["fromCache"].boolValue());
    // The file has to be there once the tool has exited, because the next run is a new process and
    // shares nothing else with this one.
    ASSERT_TRUE(fs::is_regular_file(cacheFile("book-1")));
    const ToolRun second = run(paginate("--asset-id book-1"));
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(second.json["fromCache"].boolValue());
    EXPECT_EQ(second.json["pages"], first.json["pages"]);
    // Written out in full because paginate() fixes the height at 40.
    const ToolRun taller = run("paginate " + at("text") + " --width 200 --height 60 --metrics test --asset-id book-1");
    ASSERT_EQ(taller.status, 0);
    EXPECT_FALSE(taller.json["fromCache"].boolValue());
}

// A damaged cache file must cost no more than a new layout: the run succeeds, says that it did not
// use the cache and gives the same pages as before.
TEST_F(FoliansTextbook, AHostileCacheFileGivesAFreshLayout) {
    const ToolRun first = run(paginate("--asset-id book-2"));
    ASSERT_EQ(first.status, 0);
    std::optional<OBData> file = OBData::dataWithContentsOfFile(cacheFile("book-2").string());
    ASSERT_TRUE(file);
    // Half of a real file is used instead of arbitrary bytes, so the beginning still looks right
    // and the damage is found further in.
    const std::string truncated = file->toString().substr(0, file->length() / 2);
    ASSERT_TRUE(OBData::fromString(truncated).writeToFile_atomically(cacheFile("book-2").string(), true));
    const ToolRun again = run(paginate("--asset-id book-2"));
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_FALSE(again.json["fromCache"].boolValue());
    EXPECT_EQ(again.json["pages"], first.json["pages"]);
}

// Separates the two failing statuses of these commands: 2 for arguments that are wrong in
// themselves, 1 for a well-formed request whose file cannot be read. The default "text" file
// exists in each case, so a 2 here does not come from a missing file.
TEST_F(FoliansTextbook, BadArgumentsExit2AndAnUnreadableFile1) {
    struct Case { std::string args; int status; };
    const Case cases[] = {
        {paginate("--asset-id ../x"), 2},
        {paginate("--asset-id a/b"), 2},
        {"paginate " + at("text") + " --width 200", 2},
        {paginate("--columns 0"), 2},
        {paginate("--metrics other"), 2},
        {"shuffle", 2},
        {"paginate " + at("missing") + " --width 10 --height 10", 1},
        {"repaginate --width 200 --height 40", 2},
        {"repaginate " + at("text") + " --width 200 --height 40 --font-size 0", 2},
        {"repaginate " + at("text") + " " + at("missing") + " --width 200 --height 40", 1},
        {"flow " + at("text"), 2},
        {"flow " + at("text") + " --width 0", 2},
        {"flow " + at("text") + " --width 200 --anchor -1", 2},
        {"flow " + at("text") + " --width 200 --anchor 100000", 2},
        {"flow " + at("text") + " --width 200 --padding x", 2},
        {"flow " + at("missing") + " --width 200", 1},
    };
    for (const Case& c : cases) {
        // Adds the command line to a failure message, as the loop would otherwise not show which
        // case failed.
        SCOPED_TRACE(c.args);
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Counts line ends: the message must be one complete line, neither silent nor followed by
        // a usage text.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    // The asset ID "../x" joined to the PaginationCache folder would name Caches/x. Besides the
    // refusal, this checks that nothing was created there.
    EXPECT_FALSE(fs::exists(dir / "root/var/mobile/Library/Caches/x"));
}

// Two input files become two content nodes. Page indexes count from 0 through the whole book, so
// if the first node has 6 pages, the second starts at index 6 and not again at 0. The total must
// be the sum of both.
TEST_F(FoliansTextbook, RepaginatesABookOfChaptersNumberedBookWideAndAnswersFromItsCacheFile) {
    ASSERT_TRUE(OBData::fromString("Short one.\nTwo lines.").writeToFile_atomically(at("short"), true));
    const std::string book = "repaginate " + at("text") + " " + at("short") + " --width 200 --height 40 --metrics test ";
    const ToolRun first = run(book + "--asset-id chapters");
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_TRUE(first.json["complete"].boolValue());
    EXPECT_FALSE(first.json["fromCache"].boolValue());
    const OBArray& nodes = first.json["nodes"].array();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0]["firstPageIndex"].longLongValue(), 0);
    EXPECT_EQ(nodes[1]["firstPageIndex"].longLongValue(), nodes[0]["pageCount"].longLongValue()) << "numbered book-wide";
    EXPECT_EQ(first.json["pageCount"].longLongValue(), nodes[0]["pageCount"].longLongValue() + nodes[1]["pageCount"].longLongValue());

    // The same command again is answered from the file the first run left, with equal nodes. The
    // run after it changes nothing but the font size, which must be enough to make the stored
    // result unusable.
    const ToolRun again = run(book + "--asset-id chapters");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(again.json["fromCache"].boolValue());
    EXPECT_EQ(again.json["nodes"], first.json["nodes"]);
    const ToolRun larger = run(book + "--asset-id chapters --font-size 16");
    ASSERT_EQ(larger.status, 0) << larger.err;
    EXPECT_FALSE(larger.json["fromCache"].boolValue()) << "another font size";
}

// The two commands reach their page counts by different routes, a direct layout and the background
// controller, and must agree. Each of the two kinds of metrics is tried with a tall and with a
// wide page, four combinations in all.
TEST_F(FoliansTextbook, RepaginateLaysTheSameTextOnAsManyPagesAsPaginate) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Paragraph " + std::to_string(i) + " runs on with enough words to fill a few lines of the page.\n";
    ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(at("long"), true));
    for (const char* metrics : {"test", "pango"})
        for (const char* size : {"--width 300 --height 400", "--width 500 --height 300"}) {
            SCOPED_TRACE(std::string(metrics) + " " + size);
            const std::string options = std::string(size) + " --metrics " + metrics;
            const ToolRun laid = run("paginate " + at("long") + " " + options);
            // The font size is given here while paginate runs with its own default. The comparison
            // depends on the two being equal, so a changed default there has to be followed here.
            const ToolRun book = run("repaginate " + at("long") + " " + options + " --font-size 11");
            ASSERT_EQ(laid.status, 0) << laid.err;
            ASSERT_EQ(book.status, 0) << book.err;
            // Two counts of 1 would agree for nearly every layout, so the text must need more than
            // one page.
            EXPECT_GT(laid.json["pageCount"].longLongValue(), 1);
            EXPECT_EQ(book.json["pageCount"].longLongValue(), laid.json["pageCount"].longLongValue());
        }
}

}  // namespace

namespace {
// The chunks as the tool prints them, checked to cover the text in order from a top of 0.
struct FlowChunk { int64_t location, length; double top, height; bool laidOut; };
// Besides converting the entries, this keeps two running sums, the text covered and the height
// used, and checks each chunk against them. The tops are compared exactly, so the tool has to add
// up the heights in the same order. The checks are EXPECT because the ASSERT macros need a
// function that returns nothing.
std::vector<FlowChunk> flowChunks(const OBValue& json, int64_t textLength) {
    std::vector<FlowChunk> out;
    int64_t next = 0;
    double top = 0;
    for (const OBValue& c : json["chunks"].array()) {
        out.push_back({c["range"].array()[0].longLongValue(), c["range"].array()[1].longLongValue(), c["top"].doubleValue(),
                       c["height"].doubleValue(), c["laidOut"].boolValue()});
        EXPECT_EQ(out.back().location, next);
        EXPECT_EQ(out.back().top, top);
        next += out.back().length;
        top += out.back().height;
    }
    EXPECT_EQ(next, textLength);
    // The page must be at least 20 points taller than its chunks together.
    EXPECT_GE(json["pageHeight"].doubleValue(), top + 20);
    return out;
}
}  // namespace

// Compares a partial layout around an anchor with a full one and with the compact form. The text
// is ASCII, so the offset that find returns can be passed directly as the anchor. Paragraph 27
// lies in chunk 27 / 5 = 5, counting from 0.
TEST_F(FoliansTextbook, FlowLaysOutTheChunksAroundTheAnchorAndWithAllEveryChunk) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Paragraph " + std::to_string(i) + " of a longer chapter, with a few more words in it.\n";
    ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(at("long"), true));
    const int64_t length = int64_t(text.size());
    const std::string flow = "flow " + at("long") + " --width 200 --metrics test ";
    // Eight chunks of five paragraphs; the anchor in chunk 5 with a small padding lays out only around it.
    const ToolRun once = run(flow + "--anchor " + std::to_string(text.find("Paragraph 27")) + " --padding 10");
    ASSERT_EQ(once.status, 0) << once.err;
    std::vector<FlowChunk> chunks = flowChunks(once.json, length);
    ASSERT_EQ(chunks.size(), 8u);
    for (size_t i = 0; i < chunks.size(); ++i) {
        // Chunk 4 is laid out along with the anchor's own chunk 5; the other six stay as they are.
        EXPECT_EQ(chunks[i].laidOut, i == 4 || i == 5) << i;
        // A chunk that is not laid out is reported with the height 750. The check goes both ways:
        // such a chunk has exactly this height, and a laid-out one must have found a different
        // height of its own.
        EXPECT_EQ(chunks[i].height == 750, !chunks[i].laidOut) << i;
    }
    const ToolRun all = run(flow + "--all");
    ASSERT_EQ(all.status, 0) << all.err;
    chunks = flowChunks(all.json, length);
    for (const FlowChunk& c : chunks) EXPECT_TRUE(c.laidOut);
    const ToolRun compact = run(flow + "--all --compact");
    ASSERT_EQ(compact.status, 0) << compact.err;
    // In compact form the chunks are single paragraphs, so the same text gives 40 instead of 8.
    EXPECT_EQ(flowChunks(compact.json, length).size(), 40u);
    EXPECT_TRUE(all.err.empty()) << all.err;
}

// Checks the drawing by its pixels, without a stored reference picture: the size of the image,
// enough rows with dark pixels where text belongs, and white where there is none.
TEST_F(FoliansTextbook, FlowDrawsTheVisibleAreaThroughTheFlowReps) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "Paragraph " + std::to_string(i) + " of a longer chapter, with a few more words in it.\n";
    ASSERT_TRUE(OBData::fromString(text).writeToFile_atomically(at("long"), true));
    // Counts the rows from y0 up to but not including y1 that hold at least one dark pixel, dark
    // being a red value below 100. The inner loop stops at the first such pixel, so a row counts
    // once however much text it has.
    const auto darkRows = [](const GFImage& image, size_t y0, size_t y1) {
        int rows = 0;
        for (size_t y = y0; y < y1; ++y) {
            bool dark = false;
            for (size_t x = 0; x < image.width() && !dark; ++x) dark = image.pixelAt(x, y).red < 100;
            rows += dark;
        }
        return rows;
    };
    const std::string flow = "flow " + at("long") + " --width 200 --metrics test --padding 150 ";
    // At the top the visible area is cut to the page: 150 points below the top, the first chunk's text.
    const ToolRun top = run(flow + "--png " + at("top.png"));
    ASSERT_EQ(top.status, 0) << top.err;
    Ref<GFImage> image = GFImage::makeWithContentsOfFile(at("top.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 200u);
    EXPECT_EQ(image->height(), 150u);
    EXPECT_GT(darkRows(*image, 0, 150), 40);
    // Column 199 is the last of the 200, at the right edge of the first row.
    EXPECT_EQ(image->pixelAt(199, 0).red, 255) << "white where no text is";

    // Around an anchor in the middle: the laid-out chunks on both sides of it fill the 300 points.
    const ToolRun middle = run(flow + "--anchor " + std::to_string(text.find("Paragraph 25")) + " --png " + at("middle.png"));
    ASSERT_EQ(middle.status, 0) << middle.err;
    image = GFImage::makeWithContentsOfFile(at("middle.png"));
    ASSERT_TRUE(image);
    // Padding of 150 on both sides of the anchor gives 300 rows. Paragraph 25 is the first of
    // chunk 5 (25 / 5), so the middle of the picture is the border between two chunks: rows 0 to
    // 149 show the end of chunk 4 and rows 150 to 299 the start of chunk 5. Counting each half
    // alone shows a chunk that was left undrawn.
    EXPECT_EQ(image->height(), 300u);
    EXPECT_GT(darkRows(*image, 0, 150), 40) << "the end of the chunk above";
    EXPECT_GT(darkRows(*image, 150, 300), 40) << "the anchor's chunk";

    // The folder "missing" does not exist. The arguments are well formed, so the failed write
    // gives status 1 and not 2.
    const ToolRun unwritable = run(flow + "--png " + at("missing/out.png"));
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_NE(unwritable.err.find("cannot write"), std::string::npos) << unwritable.err;
}

// Writes a sample book as a folder and as an archive and checks that both give the same structure.
// Then it resolves a CFI, and at the end it writes the colour variant of the book.
TEST_F(FoliansTextbook, WritesAFixtureAndReadsItsStructureAndCFIs) {
    const ToolRun fixture = run("fixture " + at("pkg") + " --zip");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    ASSERT_EQ(fixture.json["chapters"].array().size(), 2u);
    EXPECT_EQ(fixture.json["chapters"].array()[1]["entry"].string(), "OPS/genes.xhtml");
    // The option for archives is part of the second string, so one loop body serves both forms.
    for (const std::string& package : {at("pkg") + "/book.folians", at("pkg") + "/book.folians.zip --allow-archive"}) {
        SCOPED_TRACE(package);
        const ToolRun structure = run("structure " + package);
        ASSERT_EQ(structure.status, 0) << structure.err;
        EXPECT_EQ(structure.json["presentationTypes"].array().size(), 2u);
        // In a CFI the child elements are numbered with even steps, so 4 is the second entry of
        // the spine. The name in brackets is the ID of that entry.
        EXPECT_EQ(structure.json["chapters"].array()[1]["nodes"].array()[0]["cfiBase"].string(), "6/4[c2ref]");
        EXPECT_EQ(structure.json["toc"].array()[1]["pageIndex"].intValue(), 1);
    }
    // The quotes keep the shell from reading the brackets in the CFI. The steps before the "!"
    // select the chapter through the spine, and those after it lead into the chapter's own
    // document. The ":3" is a character offset and is not part of the inner path expected below.
    const ToolRun cfi = run("cfi " + at("pkg") + "/book.folians 'b#epubcfi(/6/4[c2ref]!/4/2/1:3)'");
    ASSERT_EQ(cfi.status, 0) << cfi.err;
    EXPECT_EQ(cfi.json["node"].string(), "{6E000000-0000-4000-8000-0000000007D0}") << "the second chapter's navigation point";
    EXPECT_EQ(cfi.json["innerPath"].string(), "4/2/1");

    const ToolRun colours = run("fixture " + at("colours") + " --colours");
    ASSERT_EQ(colours.status, 0) << colours.err;
    EXPECT_EQ(colours.json["title"].string(), "Colours");
    ASSERT_EQ(colours.json["chapters"].array().size(), 3u);
    EXPECT_EQ(colours.json["chapters"].array()[1]["title"].string(), "Red");
    // The chapter is read from the folder on disk, which shows that the colour is in the written
    // file and not only in the list the tool printed.
    std::optional<OBData> red = OBData::dataWithContentsOfFile(at("colours/book.folians/OPS/red.xhtml"));
    ASSERT_TRUE(red);
    EXPECT_NE(red->toString().find("color: #ff0000"), std::string::npos);
    // The variants of the fixture exclude each other, and asking for two is a usage error.
    EXPECT_EQ(run("fixture " + at("both") + " --colours --content").status, 2);
}

// Writes two versions of one book and checks that each package carries its own version number
// through to the reader. The second chapter starts at page index 2 in both, as the first chapter
// takes the indexes 0 and 1.
TEST_F(FoliansTextbook, WritesBothVersionsOfTheMigrationBook) {
    const ToolRun fixture = run("fixture " + at("versions") + " --versions --zip");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    EXPECT_EQ(fixture.json["title"].string(), "Geology");
    const std::vector<OBValue>& versions = fixture.json["versions"].array();
    // Must be an ASSERT, because the loop below indexes both entries without a further test.
    ASSERT_EQ(versions.size(), 2u);
    const struct {
        const char* version;
        int64_t lastChapterPage;  // the second chapter's first page, book-wide: the first chapter has two
    } expected[] = {{"1.0", 2}, {"2.0", 2}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(expected[i].version);
        EXPECT_EQ(versions[i]["version"].string(), expected[i].version);
        const std::string package = versions[i]["package"].string();
        // Each version has a folder of its own named after it, since both packages carry the same
        // file name.
        EXPECT_EQ(package, at("versions") + "/" + expected[i].version + "/book.folians");
        EXPECT_TRUE(std::filesystem::is_regular_file(package + ".zip"));
        const ToolRun structure = run("structure " + package);
        ASSERT_EQ(structure.status, 0) << structure.err;
        EXPECT_EQ(structure.json["bookVersion"].string(), expected[i].version) << "the package's version reaches the book";
        ASSERT_EQ(structure.json["toc"].array().size(), 2u);
        EXPECT_EQ(structure.json["toc"].array()[1]["pageIndex"].intValue(), expected[i].lastChapterPage);
    }
    // Nodes are counted from 1 on the command line, so node 2 is the second chapter, the one in
    // which the versions differ.
    const ToolRun content = run("content " + at("versions") + "/2.0/book.folians --node 2");
    ASSERT_EQ(content.status, 0) << content.err;
    EXPECT_EQ(content.json["paginated"]["pages"].intValue(), 2) << "2.0 has lost the second chapter's middle page";
    EXPECT_EQ(run("fixture " + at("both") + " --versions --content").status, 2);
    EXPECT_EQ(run("fixture " + at("both") + " --versions --epub").status, 2);
}

// One chapter is read into a flow body and a paginated body in the same run. The two lengths
// differ by 8, the seven characters of "A note." and one paragraph break. Afterwards the second
// chapter is broken on purpose, to see how the failure of a single node is reported.
TEST_F(FoliansTextbook, LoadsAContentNodeIntoBothBodies) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const ToolRun content = run("content " + at("pkg") + "/book.folians --node 1");
    ASSERT_EQ(content.status, 0) << content.err;
    EXPECT_EQ(content.json["entry"].string(), "OPS/cells.xhtml");
    EXPECT_EQ(content.json["flow"]["paragraphs"].intValue(), 6);
    EXPECT_EQ(content.json["flow"]["text"].string().substr(0, 12), "Cells\nA cell");
    // The footnote's aside ("A note.", a paragraph) is read into the paginated body only.
    EXPECT_EQ(content.json["flow"]["length"].intValue() + 8, content.json["paginated"]["length"].intValue());
    EXPECT_EQ(content.json["ids"].array().size(), 7u);
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the tool starts. A named stream would have to be closed first.
    std::ofstream(dir / "pkg/book.folians/OPS/genes.xhtml") << "<p>unclosed";
    const ToolRun broken = run("content " + at("pkg") + "/book.folians --node 2");
    EXPECT_EQ(broken.status, 1);
    // The message is compared whole, with its line end, so neither a prefix nor a second line can
    // slip in.
    EXPECT_EQ(broken.err, "OPS/genes.xhtml: invalid nil value for 'contentState.streamAPI'\n");
    EXPECT_EQ(run("content " + at("pkg") + "/book.folians --node 9").status, 2);  // a usage error
}

// Two ways for a package to fail: an archive that was not written, because the fixture ran without
// --zip, and a folder that has lost its mimetype file.
TEST_F(FoliansTextbook, AFailingPackagePrintsTheImportErrorOnOneLine) {
    ASSERT_EQ(run("fixture " + at("pkg")).status, 0);
    EXPECT_EQ(run("structure " + at("pkg") + "/book.folians.zip").status, 1);
    fs::remove(dir / "pkg/book.folians/mimetype");
    const ToolRun r = run("structure " + at("pkg") + "/book.folians");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "folians-textbook: " + at("pkg") + "/book.folians cannot be read: it is not a textbook package that reads.\n");
}

// Without a command, or with one it does not know, the tool lists the commands it has.
TEST_F(FoliansTextbook, AMissingOrUnknownCommandListsTheCommands) {
    // The empty string runs the tool with no arguments at all. The list of commands is matched
    // word for word, so a new command or a changed order has to be entered here as well.
    for (const char* args : {"", "frobnicate"}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_NE(r.err.find("paginate, repaginate, flow, fixture, structure, cfi, content, read, glossary, css or stem"),
                  std::string::npos)
            << r.err;
    }
}

// One sheet brings together an import, a selector list, a font face, page rules and an unfinished
// rule at its end. The test follows each of them into the printed result.
TEST_F(FoliansTextbook, CssPrintsASheetsRulesFontsAndPagesWithItsImports) {
    fs::create_directories(dir / "pkg/OPS/css");
    ASSERT_TRUE(OBData::fromString("@import 'base.css'; @import '../../../etc/x.css';\n"
                                   "div p.note, #intro { margin: 1px 2px; color: rgb(1, 2, 3) }\n"
                                   "@font-face { font-family: Serif; src: url(f.otf) }\n"
                                   "@page m { ::slot(a) {} } @page ::nth-instance {}\n"
                                   "p { oops")
                    .writeToFile_atomically(at("pkg/OPS/css/book.css"), true));
    ASSERT_TRUE(OBData::fromString("body { x: 1 }").writeToFile_atomically(at("pkg/OPS/css/base.css"), true));
    const ToolRun r = run("css " + at("pkg/OPS/css/book.css") + " --package " + at("pkg"));
    ASSERT_EQ(r.status, 0) << r.err;
    // The sheet still reads with status 0; that something was left out shows in this flag alone.
    EXPECT_FALSE(r.json["complete"].boolValue());
    const OBArray& rules = r.json["rules"].array();
    // The imported "body" rule comes first, ahead of the sheet's own. The list "div p.note,
    // #intro" becomes two rules with the same declarations, and the unfinished "p" rule at the end
    // gives none: 1 + 2 = 3.
    ASSERT_EQ(rules.size(), 3u);
    EXPECT_EQ(rules[0]["selector"].string(), "body");
    EXPECT_EQ(rules[1]["selector"].string(), "div p.note");
    // The two element names count 256 each and the class 65536, together 66048. The sum stands
    // above the low 32 bits, hence the multiplication by 2 to the power of 32.
    EXPECT_EQ(rules[1]["specificity"].longLongValue(), ((256 + 256 + 65536) * (int64_t(1) << 32)));
    EXPECT_EQ(rules[2]["selector"].string(), "#intro");
    // The declaration is read from the second half of the selector list. Each of its two values is
    // an array of its own, with the number at index 1 as the text "1", without its unit.
    const OBArray& margin = rules[2]["declarations"]["margin"].array();
    ASSERT_EQ(margin.size(), 2u);
    EXPECT_EQ(margin[0].array()[0].intValue(), 280);
    EXPECT_EQ(margin[0].array()[1].string(), "1");
    const OBArray& color = rules[1]["declarations"]["color"].array();
    EXPECT_EQ(color[0].array()[1].array()[0].string(), "rgb(");
    // The arguments of rgb(1, 2, 3) are three numbers and the two commas between them, five items;
    // the spaces are not counted.
    EXPECT_EQ(color[0].array()[1].array()[1].array().size(), 5u);
    // The key joins family, weight and style; the face names neither of the last two, so 400 and
    // normal are filled in. The url was written relative to the sheet and is printed from the
    // package's root: f.otf in OPS/css becomes OPS/css/f.otf.
    EXPECT_EQ(r.json["fonts"]["Serif400.000000normal"]["src"].array()[0].array()[1].string(), "url(OPS/css/f.otf)");
    EXPECT_EQ(r.json["pages"]["masters"].array().size(), 1u);
    EXPECT_EQ(r.json["pages"]["pages"].intValue(), 1);

    // A package folder that does not contain the sheet is a wrong argument and gives 2, while a
    // sheet that does not exist gives 1.
    EXPECT_EQ(run("css " + at("pkg/OPS/css/book.css") + " --package " + at("pkg/OPS/css/sub")).status, 2);
    EXPECT_EQ(run("css " + at("pkg/OPS/css/missing.css")).status, 1);
    EXPECT_EQ(run("css").status, 2);
}

// First reads a chapter as the fixture wrote it, then again with a linked sheet and a font added,
// and last goes through the ways of asking wrongly.
TEST_F(FoliansTextbook, ReadPrintsALayoutWithItsResolvedStylesAndRefusesBadArgumentsOnOneLine) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const std::string book = at("pkg") + "/book.folians";
    const ToolRun r = run("read " + book + " --node 1");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json["entry"].string(), "OPS/cells.xhtml");
    // No layout was asked for, so this also fixes the default.
    EXPECT_EQ(r.json["layout"].string(), "paginated");
    const OBValue& storage = r.json["storages"].array().at(0);
    EXPECT_EQ(storage["text"].string().substr(0, 12), "Cells\nA cell");
    const OBValue& heading = storage["paragraphs"].array().at(0);
    EXPECT_EQ(heading["style"]["fontSize"].doubleValue(), 32);  // the h1's element defaults
    EXPECT_TRUE(heading["style"]["bold"].boolValue());
    const OBValue& bold = storage["characters"].array().at(0);  // "smallest " inside b
    // Positions count from the start of the storage, with the heading included: "Cells" and its
    // paragraph break already take 0 to 5.
    EXPECT_EQ(bold["range"].array()[0].intValue(), 20);
    EXPECT_TRUE(bold["style"]["bold"].boolValue());
    EXPECT_TRUE(r.json["fonts"].isArray());
    EXPECT_TRUE(r.json["svgDefinitions"].isArray());
    EXPECT_EQ(run("read " + book + " --entry OPS/cells.xhtml --layout flow").json["layout"].string(), "flow");
    // A sheet the chapter names, with a font face of the package.
    fs::create_directories(dir / "pkg/book.folians/OPS/css");
    // Needs the DejaVu font at this path on the machine; copy_file throws when it is missing,
    // which fails the test.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", dir / "pkg/book.folians/OPS/a.ttf");
    std::ofstream(dir / "pkg/book.folians/OPS/css/s.css") << "p { color: red } @font-face { font-family: Book; src: url(../a.ttf) }";
    std::optional<OBData> chapter = OBData::dataWithContentsOfFile(book + "/OPS/cells.xhtml");
    ASSERT_TRUE(chapter);
    std::string xml = chapter->toString();
    // The link to the sheet is a processing instruction and has to stand before the root element.
    xml.insert(xml.find("<html"), "<?xml-stylesheet href=\"css/s.css\" type=\"text/css\"?>\n");
    std::ofstream(book + "/OPS/cells.xhtml") << xml;
    const ToolRun styled = run("read " + book + " --node 1 --layout flow");
    ASSERT_EQ(styled.status, 0) << styled.err;
    // Paragraph 0 is the heading, which the sheet's "p" rule does not match, so the colour is
    // looked for in paragraph 1. The name "red" comes out with its alpha as the last two digits.
    EXPECT_EQ(styled.json["storages"].array().at(0)["paragraphs"].array().at(1)["style"]["fontColor"].string(), "#ff0000ff");
    ASSERT_EQ(styled.json["fonts"].array().size(), 1u);
    EXPECT_EQ(styled.json["fonts"].array()[0]["family"].string(), "Book");
    struct Case { std::string args; std::string err; };
    const Case cases[] = {
        {"read " + book + " --entry OPS/none.xhtml", "read: no content node reads 'OPS/none.xhtml'\n"},
        {"read " + book + " --node 9", "read: the book has 3 content nodes\n"},
        {"read " + book + " --node 1 --layout sideways", "read: --layout is paginated or flow\n"},
        {"read " + book + " --node 1 --entry OPS/cells.xhtml", "read: give one of --node N and --entry PATH\n"},
        {"read " + book + " --node 1 --colour red", "read: unknown option '--colour'\n"},
        {"read " + at("missing") + " --node 1", "folians-textbook: " + at("missing") + " cannot be read: there is no such file or folder.\n"},
    };
    // Unlike paginate or content, this command answers wrong arguments with status 1 as well. The
    // message is compared whole, and standard output must stay empty so that a caller never takes
    // a partial result for an answer.
    for (const Case& c : cases) {
        const ToolRun bad = run(c.args);
        EXPECT_EQ(bad.status, 1) << c.args;
        EXPECT_EQ(bad.err, c.err) << c.args;
        EXPECT_TRUE(bad.json.isNull()) << c.args;  // no partial answer
    }
}

// Covers the lists in the output that may be empty: each must be there as an empty array in both
// layouts, and the extra element must leave the text unchanged.
TEST_F(FoliansTextbook, ReadPrintsTheLineHintsAndDefinitionsTheReadRecordedForEachLayout) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const std::string book = at("pkg") + "/book.folians";
    std::optional<OBData> chapter = OBData::dataWithContentsOfFile(book + "/OPS/cells.xhtml");
    ASSERT_TRUE(chapter);
    std::string xml = chapter->toString();
    // A shape start in the text: without the book's hint file it records a line start but no collection.
    const size_t body = xml.find("<h1");
    // An insertion at npos would throw, so a fixture without a heading is caught here with a clear
    // failure.
    ASSERT_NE(body, std::string::npos);
    xml.insert(body, "<h:sp xmlns:h=\"http://www.orivane.com/2011/OrivanePub/hints\" idref=\"box\"/>");
    std::ofstream(book + "/OPS/cells.xhtml") << xml;
    for (const char* layout : {"paginated", "flow"}) {
        const ToolRun r = run("read " + book + " --node 1 --layout " + layout);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.json["storages"].array().at(0)["text"].string().substr(0, 5), "Cells") << layout;
        EXPECT_TRUE(r.json["storages"].array().at(0)["lineHints"].array().empty()) << layout;
        EXPECT_TRUE(r.json["svgDefinitions"].array().empty()) << layout;
    }
}

namespace {

// A chapter of the content fixture written over with the document, the sheet, a picture and an SVG definitions
// document the head links.
struct DrawnPackage {
    fs::path book;
    // Expects the content fixture to be in dir already: it replaces one chapter and adds a sheet,
    // a definitions document and a picture, while the rest of the package stays as the tool wrote
    // it. A second one in the same test overwrites the first, so finish the runs for one before
    // making the next.
    DrawnPackage(const fs::path& dir, const std::string& body, const std::string& css = "") : book(dir / "pkg/book.folians") {
        const std::string document =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?xml-stylesheet href=\"css/book.css\" type=\"text/css\"?>\n"
            "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\"><head><title>Cells</title>"
            "<link type=\"text/xml+svg\" href=\"defs.svg\"/></head><body>" + body + "</body></html>\n";
        fs::create_directories(book / "OPS/css");
        fs::create_directories(book / "OPS/images");
        std::ofstream(book / "OPS/cells.xhtml") << document;
        std::ofstream(book / "OPS/css/book.css") << css;
        std::ofstream(book / "OPS/defs.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs><linearGradient id=\"shade\"><stop offset=\"0\" "
               "stop-color=\"#ff0000\"/><stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient></defs></svg>";
        // 40 by 20 pixels of four bytes, 3200 in all. With each byte at 0xff the picture is opaque
        // white, whatever the variable is called.
        const std::vector<uint8_t> red(40 * 20 * 4, 0xff);
        Ref<GFImage> picture = GFImage::makeWithPixels(40, 20, GFBitmapFormat::RGBA, red.data(), 40 * 4);
        // An EXPECT because a constructor cannot return a value, which rules out the ASSERT macros
        // here.
        EXPECT_TRUE(picture && picture->writeToFile((book / "OPS/images/cell.png").string(), GFImageFileType::PNG));
    }
    // Node 1 is the chapter this constructor writes, OPS/cells.xhtml.
    std::string read(const std::string& layout) const { return "read " + book.string() + " --node 1 --layout " + layout; }
};

std::vector<double> numbers(const OBValue& array) {
    std::vector<double> out;
    for (const OBValue& v : array.array()) out.push_back(v.doubleValue());
    return out;
}

// Two numbered pages whose one flow runs through slot "main"; slot "fig" on the first takes the figure.
const char* const kPagedCss =
    "@page ::nth-instance { width: 768pt; height: 1004pt;"
    " ::slot(main) { left: 40pt; top: 40pt; width: 688pt; height: 500pt }"
    " ::slot(fig) { left: 100pt; top: 600pt; width: 300pt; height: 200pt; z-index: 2 }"
    " -folians-positioned-slots: fig, f(main); }"
    "@page ::nth-instance { width: 768pt; height: 1004pt; ::slot(main) { left: 40pt; top: 40pt; width: 688pt; height: 900pt }"
    " -folians-positioned-slots: f(main); }"
    "rect.plain { fill: #00ff00; stroke: #0000ff; stroke-width: 2 } rect.shaded { fill: url(#shade) }"
    "td { border: 1pt solid black } .wide { border-top: 3pt solid black }"
    "ol { list-style-type: decimal; counter-reset: item 2 }";

// One chapter with a piece for each thing the reader places: a picture in the text, an SVG drawing
// with two rectangles, a table with a spanning cell, a numbered list, a figure for the slot "fig",
// and an aside with a normal part and a gutter part tied to the anchor "here". It works together
// with kPagedCss; the class names, IDs and slot names must match between the two.
const char* const kDrawnBody =
    "<h1 id=\"top\">Cells</h1>"
    "<p id=\"intro\">A cell <img src=\"images/cell.png\" width=\"20\" height=\"10\"/> is "
    "<a id=\"here\" style=\"-folians-layout-hint: anchor\"/>small.</p>"
    "<svg:svg width=\"100\" height=\"50\" viewBox=\"0 0 100 50\"><svg:rect class=\"plain\" width=\"40\" height=\"20\"/>"
    "<svg:rect class=\"shaded\" x=\"50\" width=\"40\" height=\"20\"/></svg:svg>"
    "<table id=\"t\"><tr><td class=\"wide\" colspan=\"2\">A</td></tr><tr><td>B</td><td>C</td></tr></table>"
    "<ol><li>one</li><li>two</li></ol>"
    "<p><img id=\"fig\" src=\"images/cell.png\" style=\"-folians-slot: fig\"/></p>"
    "<object type=\"application/x-folians+anchored\" data-anchor-ref=\"here\">"
    "<object type=\"application/x-folians+anchorednormal\"><img src=\"images/cell.png\" width=\"300\" height=\"200\"/></object>"
    "<object type=\"application/x-folians+anchoredgutter\" data-geometry=\"affineGeometry(100, 80, 1,0,0,1, 5, 6)\" "
    "style=\"padding: 4pt\"><img src=\"images/cell.png\" width=\"40\" height=\"50\"/><p>Caption</p></object></object>"
    "<p id=\"end\">After</p>";

}  // namespace

namespace {

// The drawables of one kind and mode, in the order printed.
std::vector<OBValue> drawablesOf(const OBValue& json, const std::string& kind, int64_t mode) {
    // Looks at the top level only, so shapes inside a group or a gutter item are not found here
    // and have to be reached through "children". In these tests mode 1 is a figure floating on a
    // page, 2 stands in the text, 5 in the gutter and 6 in the flow header.
    std::vector<OBValue> out;
    for (const OBValue& d : json["drawables"].array())
        if (d["kind"].string() == kind && d["mode"].intValue() == mode) out.push_back(d);
    return out;
}

}  // namespace

// Reads the same chapter in both layouts and runs one set of checks over the two results. What the
// layouts share is checked plainly; the slot figure and the gutter item are expected in one of
// them only and in the other not at all.
TEST_F(FoliansTextbook, ReadPlacesPicturesSvgTablesListsSlotFiguresAndGutterItemsAsEachLayoutAsks) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const DrawnPackage package(dir, kDrawnBody, kPagedCss);
    const ToolRun paginated = run(package.read("paginated"));
    const ToolRun flow = run(package.read("flow"));
    ASSERT_EQ(paginated.status, 0) << paginated.err;
    ASSERT_EQ(flow.status, 0) << flow.err;
    for (const ToolRun* r : {&paginated, &flow}) {
        // Tells the two results apart by address, as the loop walks pointers to them.
        const bool isFlow = r == &flow;
        SCOPED_TRACE(isFlow ? "flow" : "paginated");
        // Inline in the text of both layouts: the picture with its data, and the normal part of the gutter aside.
        const std::vector<OBValue> inlinePictures = drawablesOf(r->json, "HXImageInfo", 2);
        ASSERT_EQ(inlinePictures.size(), 2u);
        // The frames have the sizes given in the markup, 20 by 10 and 300 by 200, and not the 40
        // by 20 of the picture file.
        EXPECT_EQ(numbers(inlinePictures[0]["frame"]), (std::vector<double>{0, 0, 20, 10}));
        EXPECT_TRUE(inlinePictures[0]["hasData"].boolValue());
        EXPECT_EQ(numbers(inlinePictures[1]["frame"]), (std::vector<double>{0, 0, 300, 200}));

        // The svg holds two rects: one group fitted to them, each rect a shape inside it.
        const std::vector<OBValue> groups = drawablesOf(r->json, "HXGroupInfo", 2);
        ASSERT_EQ(groups.size(), 1u);
        // The rectangles cover 0 to 40 and 50 to 90 across and 20 down, so the group is 90 by 20
        // and not the 100 by 50 of the svg element.
        EXPECT_EQ(numbers(groups[0]["frame"]), (std::vector<double>{0, 0, 90, 20}));
        const OBArray& shapes = groups[0]["children"].array();
        ASSERT_EQ(shapes.size(), 2u);
        EXPECT_EQ(shapes[0]["kind"].string(), "RVDShapeInfo");
        EXPECT_EQ(shapes[0]["mode"].intValue(), 4);
        EXPECT_EQ(shapes[0]["style"]["fill"].string(), "#00ff00ff") << "the sheet's fill";
        EXPECT_EQ(shapes[0]["style"]["stroke"]["color"].string(), "#0000ffff");
        EXPECT_EQ(shapes[0]["style"]["stroke"]["width"].doubleValue(), 2);
        EXPECT_EQ(numbers(shapes[1]["frame"]), (std::vector<double>{50, 0, 40, 20}));
        const OBValue& gradient = shapes[1]["style"]["fill"];
        EXPECT_EQ(gradient["gradient"].string(), "linear") << "the definitions document's gradient";
        ASSERT_EQ(gradient["stops"].array().size(), 2u);
        // A stop is a pair of fraction and colour, so index 1 of the second stop is its colour,
        // blue.
        EXPECT_EQ(gradient["stops"].array()[1].array()[1].string(), "#0000ffff");
        EXPECT_EQ(r->json["svgDefinitions"].array().at(0).string(), "shade");

        // The table: the span merges the first row, the wide top border runs along it, none inside it.
        ASSERT_EQ(drawablesOf(r->json, "HXTableInfo", 2).size(), 1u);
        ASSERT_EQ(r->json["tables"].array().size(), 1u);
        const OBValue& table = r->json["tables"].array()[0];
        EXPECT_EQ(table["rows"].intValue(), 2);
        EXPECT_EQ(table["columns"].intValue(), 2);
        // A merge is first row, first column, number of rows, number of columns: from the cell 0,
        // 0 it covers one row and two columns.
        EXPECT_EQ(numbers(table["merges"].array().at(0)), (std::vector<double>{0, 0, 1, 2}));
        EXPECT_EQ(table["cells"].array().at(0).array().at(0).string(), "A");
        EXPECT_TRUE(table["cells"].array().at(0).array().at(1).isNull()) << "covered by the span";
        EXPECT_EQ(table["cells"].array().at(1).array().at(1).string(), "C");
        EXPECT_EQ(numbers(table["strokes"]["horizontal"].array().at(0)), (std::vector<double>{3, 3}));
        EXPECT_EQ(numbers(table["strokes"]["horizontal"].array().at(1)), (std::vector<double>{1, 1}));
        // Vertical lines are listed by row, each row with three widths for its two columns: left
        // edge, middle, right edge. The 0 in the first row is the place where the spanning cell
        // hides the middle line.
        EXPECT_EQ(numbers(table["strokes"]["vertical"].array().at(0)), (std::vector<double>{1, 0, 1}));
        EXPECT_EQ(numbers(table["strokes"]["vertical"].array().at(1)), (std::vector<double>{1, 1, 1}));

        // The ordered list numbers its items from its counter-reset.
        std::vector<OBValue> items;
        // Paragraphs outside a list carry a null here, so what remains are the two list items in
        // text order.
        for (const OBValue& run : r->json["storages"].array().at(0)["paragraphs"].array())
            if (!run["list"].isNull()) items.push_back(run["list"]);
        ASSERT_EQ(items.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(items[i]["level"].intValue(), 0);
            EXPECT_EQ(items[i]["labelType"].string(), "number");
            // The sheet resets the counter to 2 and each item adds one before it is numbered, so
            // the items show 3 and 4.
            EXPECT_EQ(items[i]["start"].intValue(), 3 + i);
        }

        // The slot figure floats on the first page in the paginated layout only, in the slot's bounds.
        const std::vector<OBValue> floating = drawablesOf(r->json, "HXImageInfo", 1);
        ASSERT_EQ(floating.size(), isFlow ? 0u : 1u);
        if (!isFlow) {
            // The figure takes the bounds of the slot "fig" from the sheet and not the size of its
            // picture.
            EXPECT_EQ(numbers(floating[0]["frame"]), (std::vector<double>{100, 600, 300, 200}));
            EXPECT_EQ(floating[0]["page"].intValue(), 0);
            EXPECT_TRUE(floating[0]["hasData"].boolValue());
        }
        // The gutter item stands in the flow only: its geometry, its image centred inside the padding.
        const std::vector<OBValue> gutters = drawablesOf(r->json, "HXWGutterInfo", 5);
        ASSERT_EQ(gutters.size(), isFlow ? 1u : 0u);
        if (isFlow) {
            // The geometry gives the size 100 by 80 first, then a matrix that does not scale, then
            // the offset 5, 6. The frame is printed with the offset in front.
            EXPECT_EQ(numbers(gutters[0]["frame"]), (std::vector<double>{5, 6, 100, 80}));
            // Its rounded background behind the stage: the image inside the padding, centred.
            const OBArray& children = gutters[0]["children"].array();
            ASSERT_EQ(children.size(), 2u);
            EXPECT_EQ(children[0]["kind"].string(), "RVDShapeInfo");
            // The image is 40 by 50, and a padding of 4 on each side makes the box 48 by 58.
            // Centred in a width of 100 it starts at (100 - 48) / 2 = 26, and the image inside it
            // at 26 + 4 = 30 across and 4 down.
            EXPECT_EQ(numbers(children[0]["frame"]), (std::vector<double>{26, 0, 48, 58}));
            EXPECT_EQ(children[1]["kind"].string(), "HXImageInfo");
            EXPECT_EQ(numbers(children[1]["frame"]), (std::vector<double>{30, 4, 40, 50}));
        }
        const OBValue& anchors = r->json["anchors"];
        EXPECT_EQ(anchors["top"].array().at(0).intValue(), 0);
        // "Cells" is five characters and its paragraph break the sixth, so the next paragraph
        // begins at 6.
        EXPECT_EQ(anchors["intro"].array().at(0).intValue(), 6);
    }
}

// A picture placed by reference fills the empty character an anchor hinted "inline" left where it stands: in
// each layout the text holds that character, its own text goes nowhere, and the picture is among the drawables.
TEST_F(FoliansTextbook, ReadPutsAPicturePlacedByReferenceWhereItsInlineAnchorStands) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const DrawnPackage package(dir,
                               "<p id=\"p\">DNA <a id=\"ph\" style=\"-folians-layout-hint: inline\">x</a>holds it.</p>"
                               "<img data-attachment-ref=\"ph\" src=\"images/cell.png\" width=\"20\" height=\"10\"/>");
    for (const char* layout : {"paginated", "flow"}) {
        SCOPED_TRACE(layout);
        const ToolRun r = run(package.read(layout));
        ASSERT_EQ(r.status, 0) << r.err;
        // The importer must not report the picture as one it found no place for.
        EXPECT_EQ(r.err.find("not placed"), std::string::npos) << r.err;
        // The three bytes are U+FFFC, the object replacement character, in UTF-8. The "x" inside
        // the anchor is gone. The last escape ends because "h" is no hex digit; a letter from a to
        // f in its place would be taken into the escape.
        EXPECT_EQ(r.json["storages"].array().at(0)["text"].string(), "DNA \xEF\xBF\xBCholds it.");
        const std::vector<OBValue> pictures = drawablesOf(r.json, "HXImageInfo", 2);
        ASSERT_EQ(pictures.size(), 1u) << r.json["drawables"].array().size();
        EXPECT_TRUE(pictures[0]["hasData"].boolValue());
    }
}

// Two tables in one chapter, the first with graphic CSS and the second without, so that a property
// leaking from one table's style into the other shows.
TEST_F(FoliansTextbook, ReadGivesEachTableItsTableStyleFromTheTablesCss) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const DrawnPackage package(dir,
                               "<table class=\"glass\"><tr><td>A</td></tr></table><p>between</p>"
                               "<table><tr><td>B</td></tr></table>",
                               std::string(kPagedCss) +
                                   ".glass { opacity: 0.5; fill: #00ff00; box-shadow: 3pt 4pt 2pt black;"
                                   " -folians-reflection-opacity: 0.25 }");
    for (const char* layout : {"paginated", "flow"}) {
        SCOPED_TRACE(layout);
        const ToolRun r = run(package.read(layout));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> tables = drawablesOf(r.json, "HXTableInfo", 2);
        ASSERT_EQ(tables.size(), 2u);
        const OBValue& glass = tables[0]["style"];
        EXPECT_EQ(glass["opacity"].doubleValue(), 0.5);
        EXPECT_EQ(glass["fill"].string(), "#00ff00ff");
        EXPECT_TRUE(glass["shadow"]["enabled"].boolValue());
        // The shadow is given as 3 across and 4 down but printed as one distance, the square root
        // of 9 + 16, which is 5.
        EXPECT_EQ(glass["shadow"]["offset"].doubleValue(), 5);
        EXPECT_FALSE(glass["reflection"].isNull());
        // A table without graphic CSS keeps the engine's look, less its header rows and banding.
        const OBValue& plain = tables[1]["style"];
        EXPECT_EQ(plain["opacity"].doubleValue(), 1);
        EXPECT_TRUE(plain["fill"].isNull()) << "no fill";
        EXPECT_TRUE(plain["shadow"].isNull());
        // Both tables are checked for these counts, because the graphic CSS must not bring the
        // header rows or the banding back.
        for (const OBValue* style : {&glass, &plain}) {
            EXPECT_EQ((*style)["tableHeaderRowCount"].intValue(), 0);
            EXPECT_EQ((*style)["tableBandedRows"].intValue(), 0);
        }
    }
}

// Pages come from two sources, the page rules of the sheet in the paginated layout and a flow
// header in the flow. Each is checked for its page size and body boxes, and each is also read in
// the other layout, where it must leave nothing.
TEST_F(FoliansTextbook, ReadPrintsThePagesOfThePageMastersAndOfTheFlowHeaderWithTheirBodyBoxes) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const DrawnPackage package(dir, kDrawnBody, kPagedCss);
    const ToolRun paginated = run(package.read("paginated"));
    ASSERT_EQ(paginated.status, 0) << paginated.err;
    const OBArray& pages = paginated.json["pages"].array();
    ASSERT_EQ(pages.size(), 2u);
    for (const OBValue& page : pages) EXPECT_EQ(numbers(page["size"]), (std::vector<double>{768, 1004}));
    ASSERT_EQ(pages[0]["bodyBoxes"].array().size(), 1u) << "the flow's slot, not the figure's";
    EXPECT_EQ(numbers(pages[0]["bodyBoxes"].array()[0]), (std::vector<double>{40, 40, 688, 500}));
    ASSERT_EQ(pages[1]["bodyBoxes"].array().size(), 1u);
    // Index 3 is the height. It is compared with a small tolerance, unlike the boxes of the first
    // page.
    EXPECT_NEAR(numbers(pages[1]["bodyBoxes"].array()[0])[3], 900, 1e-6);
    const ToolRun flow = run(package.read("flow"));
    ASSERT_EQ(flow.status, 0) << flow.err;
    EXPECT_TRUE(flow.json["pages"].array().empty()) << "the flow has pages of its own only with a flow header";

    // A flow header: the flow's first page as tall as the head, its figure floating there (mode 6), the body box
    // below it inside the margin; nothing of it in the paginated layout.
    const DrawnPackage headed(dir,
                              "<object type=\"application/x-folians+flowhead\"><img src=\"images/cell.png\" width=\"100\" "
                              "height=\"50\"/></object><p>Text</p>",
                              "html body { -folians-head-height: 200pt; margin: 10pt 20pt 0pt 30pt }");
    // From here on the package on disk is the one with the flow header. It took the place of the
    // earlier chapter and sheet, so the runs for those had to come first.
    const ToolRun head = run(headed.read("flow"));
    ASSERT_EQ(head.status, 0) << head.err;
    ASSERT_EQ(head.json["pages"].array().size(), 1u);
    const OBValue& first = head.json["pages"].array()[0];
    EXPECT_EQ(numbers(first["size"]), (std::vector<double>{768, 200}));
    // The left edge is the left margin, 30. The top is the head's 200 plus the top margin of 10.
    // The width is 768 - 30 - 20 = 718. The height is 0.
    EXPECT_EQ(numbers(first["bodyBoxes"].array().at(0)), (std::vector<double>{30, 210, 718, 0}));
    ASSERT_EQ(head.json["drawables"].array().size(), 1u);
    EXPECT_EQ(head.json["drawables"].array()[0]["mode"].intValue(), 6);
    EXPECT_EQ(numbers(head.json["drawables"].array()[0]["frame"]), (std::vector<double>{0, 0, 100, 50}));
    const ToolRun page = run(headed.read("paginated"));
    ASSERT_EQ(page.status, 0) << page.err;
    EXPECT_TRUE(page.json["drawables"].array().empty());
}

// Each case puts one oversized or misdirected piece between two ordinary paragraphs. The read must
// succeed, name the problem in its log and still reach the second paragraph.
TEST_F(FoliansTextbook, ReadReadsOnPastHostileInputsWithALogLine) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    std::string deep;
    // The closing tags below match these one for one, so the document is well formed and its depth
    // alone is out of the ordinary.
    for (int i = 0; i < 100000; ++i) deep += "<svg:g>";
    deep += "<svg:rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 100000; ++i) deep += "</svg:g>";
    const std::string slashes = [] {
        // 9 << 20 is 9437184 bytes, below the ten million. The last case adds another 1 << 20, or
        // 1048576, and reaches 10485760, which is above. Every second character becomes a slash,
        // so the path has millions of one-letter parts.
        std::string path(9u << 20, 'a');  // just inside the XML reader's ten million bytes of an attribute
        for (size_t i = 1; i < path.size(); i += 2) path[i] = '/';
        return path;
    }();
    struct Case {
        const char* name;
        std::string body;
        const char* logged;
    };
    // Each case names a phrase that its log line must contain, so a read that gets through for
    // another reason does not count.
    const Case cases[] = {
        {"a span of a hundred million columns", "<table><tr><td colspan=\"100000000\">A</td><td>B</td></tr></table>",
         "A table is cut"},
        {"a picture outside the package", "<p><img src=\"../../../etc/passwd\"/></p>", "leaves the package"},
        {"a picture path of nine megabytes", "<p><img src=\"" + slashes + "\"/></p>", "names no entry"},
        {"frame art outside its bundle", "<p><img class=\"framed\" src=\"images/cell.png\"/></p>", "leaves its bundle"},
        {"a group nested past the reader's depth", "<svg:svg width=\"9\" height=\"9\">" + deep + "</svg:svg>",
         "nested deeper than"},
        {"a picture path past the XML reader's bound (emptied)",
         "<p><img src=\"" + slashes + slashes.substr(0, 1u << 20) + "\"/></p>", "attribute values of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawnPackage package(dir, "<p>Before</p>" + c.body + "<p>After</p>",
                                   "img.framed { -folians-stroke: frame \"frames/Oak\" 1 }");
        fs::create_directories(package.book / "OPS/frames/Oak/art");
        // The picture is copied to a place inside the frame's bundle and to one just outside it.
        // Both files exist, so the second is turned down for where it is and not because it is
        // missing. Overwriting is needed because each case uses the same package folder again.
        fs::copy_file(package.book / "OPS/images/cell.png", package.book / "OPS/frames/Oak/art/c.png", fs::copy_options::overwrite_existing);
        fs::copy_file(package.book / "OPS/images/cell.png", package.book / "OPS/frames/x.png", fs::copy_options::overwrite_existing);
        std::ofstream(package.book / "OPS/frames/Oak/index.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>corner</key><string>art/c.png</string>"
               "<key>up</key><string>../x.png</string></dict></plist>";
        const ToolRun r = run(package.read("paginated"));
        // Messages are cut to 400 bytes, as the log could be very long in just the cases that fail
        // here.
        EXPECT_EQ(r.status, 0) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err.substr(0, 400);
        // The log must not repeat the input: a line that quoted the nine-megabyte path would go
        // far past this limit.
        EXPECT_LT(r.err.size(), 4000u) << "log lines of a bounded size";
        EXPECT_NE(r.json["storages"].array().at(0)["text"].string().find("After"), std::string::npos) << "the read goes on";
        // Only the frame case has art to look at. The index names one picture inside the bundle,
        // which loads, and one that climbs out of it, which does not.
        if (std::string_view(c.logged) == "leaves its bundle") {
            const OBValue& art = r.json["drawables"].array().at(0)["style"]["stroke"]["art"];
            EXPECT_TRUE(art["corner"].boolValue());
            EXPECT_FALSE(art["up"].boolValue());
            // A missing key could read as false as well, so this makes sure that the picture was
            // listed and marked as not loaded.
            EXPECT_TRUE(art["up"].isBool());
        }
    }
}

// Every word of a real English text stems as the reference Snowball stemmer stems it.
TEST_F(FoliansTextbook, StemsTheWordsOfARealTextAsTheReferenceStemmerDoes) {
    const char* text = "/usr/share/common-licenses/GPL-3";
    // The text and the Python package are not on every machine. The test is then skipped and not
    // failed, and the reason names both.
    if (!fs::exists(text) || std::system("/usr/bin/python3 -c 'import snowballstemmer' 2>/dev/null") != 0)
        GTEST_SKIP() << "needs " << text << " and python3-snowballstemmer";
    // The script writes two files: the words, one to a line, which become the tool's input, and
    // the answer expected for each. The word is printed as it stands in the text, and only the
    // copy that is stemmed is lowercased, as the tool does it. Words are runs of ASCII letters, so
    // both sides split the text alike.
    const std::string oracle =
        "/usr/bin/python3 -c 'import re,sys,snowballstemmer\n"
        "s = snowballstemmer.stemmer(\"english\")\n"
        "words = re.findall(r\"[A-Za-z]+\", open(sys.argv[1]).read())\n"
        "open(sys.argv[2], \"w\").write(\"\\n\".join(words) + \"\\n\")\n"
        "sys.stdout.write(\"\".join(w + \"\\t\" + s.stemWord(w.lower()) + \"\\n\" for w in words))' " +
        std::string(text) + " " + at("words") + " > " + at("expected");
    ASSERT_EQ(std::system(oracle.c_str()), 0);
    // Does not go through run(), since that has no input redirection and reads the output as JSON,
    // while this command prints plain lines.
    const std::string command = FOLIANS_TEXTBOOK_TOOL " stem < " + at("words") + " > " + at("stdout") + " 2> " + at("stderr");
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string expected = OBData::dataWithContentsOfFile(at("expected"))->toString();
    const std::string got = OBData::dataWithContentsOfFile(at("stdout"))->toString();
    // Makes sure the sample has more than 5000 words; two empty files would otherwise agree.
    EXPECT_GT(std::count(expected.begin(), expected.end(), '\n'), 5000);
    std::istringstream e(expected), g(got);
    std::string el, gl;
    int line = 0, differing = 0;
    while (std::getline(e, el)) {
        ++line;
        // When the tool's output ends early, the empty string stands in, so each missing line
        // counts as a difference.
        if (!std::getline(g, gl)) gl.clear();
        // All differences are counted, but only the first five are printed, which keeps a general
        // failure readable.
        if (el != gl && ++differing <= 5) ADD_FAILURE() << "line " << line << ": expected '" << el << "', got '" << gl << "'";
    }
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(std::getline(g, gl)) << "more lines than words";
}

namespace {

// Six widget objects for the listing test: a frame, a gallery of two items, a web widget whose
// path holds an encoded space, another whose encoded dots climb out of the package, a 3D model,
// and a type the reader does not take. The test finds them by position, so a change of order here
// has to be followed there.
const char* const kWidgetsBody =
    "<p>Widgets</p>"
    "<object type=\"application/x-folians+widget\" data-widget-type=\"frame\"><img src=\"images/cell.png\" width=\"40\" height=\"20\"/>"
    "</object>"
    "<object type=\"application/x-folians+widget\" data-widget-type=\"gallery\">"
    "<div data-widget-object-type=\"gallery-item\"><img src=\"images/cell.png\" data-widget-object-type=\"gallery-fullscreen\"/></div>"
    "<div data-widget-object-type=\"gallery-item\"><img src=\"images/cell.png\" data-widget-object-type=\"gallery-fullscreen\"/></div>"
    "</object>"
    "<object type=\"application/x-folians+widget\" data-widget-type=\"html\" data-bundle-path=\"w/Lab%20One.wdgt\" "
    "data-starting-file=\"index.html\"></object>"
    "<object type=\"application/x-folians+widget\" data-widget-type=\"html\" data-bundle-path=\"%2e%2e/%2e%2e/etc\"></object>"
    "<object type=\"application/x-folians+widget\" data-widget-type=\"3D\" data-bundle-path=\"s/cell.dae\"></object>"
    "<object type=\"application/x-folians+widget\" data-widget-type=\"movie\"><p>unread</p></object>";

}  // namespace

// The widgets must be listed in document order in both layouts. The unknown "movie" type appears
// in neither list, and its inner paragraph must not turn up in the text either.
TEST_F(FoliansTextbook, ReadListsTheWidgetsOfEachLayout) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    const DrawnPackage package(dir, kWidgetsBody);
    struct Case {
        const char* layout;
        std::vector<std::string> types;
    } cases[] = {
        {"paginated", {"frame", "gallery", "html", "html", "3D"}},
        {"flow", {"gallery", "html", "html", "3D"}},  // a frame is the paginated body's only
    };
    for (const Case& c : cases) {
        const ToolRun r = run(package.read(c.layout));
        ASSERT_EQ(r.status, 0) << r.err;
        std::vector<std::string> types;
        for (const OBValue& w : r.json["widgets"].array()) types.push_back(w["type"].string());
        EXPECT_EQ(types, c.types) << c.layout;
        const OBArray& widgets = r.json["widgets"].array();
        ASSERT_EQ(widgets.size(), c.types.size()) << c.layout;
        // The paginated list starts with the frame, which moves the others up by one, so positions
        // are counted from the gallery.
        const size_t gallery = c.types[0] == "frame" ? 1 : 0;
        EXPECT_EQ(widgets[gallery]["class"].string(), "HXWGalleryInfo");
        EXPECT_EQ(widgets[gallery]["items"].intValue(), 2);
        // The path is decoded, so %20 becomes a space, and the starting file is joined to the
        // bundle. The result is relative to the package.
        EXPECT_EQ(widgets[gallery + 1]["bundle"].string(), "OPS/w/Lab One.wdgt/index.html");
        // Decoded, this path is ../../etc. The widget stays in the list, but without a bundle.
        EXPECT_TRUE(widgets[gallery + 2]["bundle"].isNull()) << "a bundle path that climbs out opens nothing";
        // The class is the general one for drawables, so "3D" was told from what stands on the
        // stage.
        EXPECT_EQ(widgets[gallery + 3]["class"].string(), "HXWDrawablesWidgetInfo");
        EXPECT_NE(r.err.find("Widget bundle"), std::string::npos) << "the refusal is logged";
        EXPECT_EQ(r.json["storages"].array().at(0)["text"].string().find("unread"), std::string::npos);
    }
}

// What a hostile book does inside its widgets reads on, bounded, with the importer's log lines.
TEST_F(FoliansTextbook, ReadBoundsAHostileBooksWidgets) {
    ASSERT_EQ(run("fixture " + at("pkg") + " --content").status, 0);
    std::string answers;
    // A hundred thousand answers to a single question, far above the limit of 1000 that the checks
    // below expect.
    for (int i = 0; i < 100000; ++i) answers += "<div data-widget-object-type=\"review-text\"><p>a</p></div>";
    const DrawnPackage package(
        dir, "<object type=\"application/x-folians+widget\" data-widget-type=\"review\"><div "
             "data-widget-object-type=\"multiple-choice-question\">" + answers + "</div></object>"
             "<object type=\"application/x-folians+widget\" data-widget-type=\"gallery\">"
             "<div data-widget-object-type=\"gallery-item\" data-gallery-item-fullscreen-crop-rect=\"nan nan 1e999 5\">"
             "<img src=\"images/cell.png\" data-widget-object-type=\"gallery-fullscreen\"/></div></object>"
             "<object type=\"application/x-folians+widget\" data-widget-type=\"showdeck\" "
             "data-stage-geometry=\"affineGeometry(nan, 10, 1, 0, 0, 1, inf, 0)\" data-bundle-path=\"..%2F..%2F..%2Froot\"></object>"
             "<p>after</p>");
    const ToolRun r = run(package.read("paginated"));
    ASSERT_EQ(r.status, 0) << r.err;
    const OBArray& widgets = r.json["widgets"].array();
    ASSERT_EQ(widgets.size(), 3u);
    // The answers past the limit are dropped, while the question and its first 1000 stay.
    EXPECT_EQ(widgets[0]["items"].intValue(), 1000);
    // The crop rectangle of NaN and overflowing numbers does not cost the gallery its item.
    EXPECT_EQ(widgets[1]["items"].intValue(), 1);
    // Here the slashes are encoded: %2F decodes to "/", which makes the path ../../../root.
    EXPECT_TRUE(widgets[2]["bundle"].isNull());
    EXPECT_NE(r.err.find("Answers past the first 1000"), std::string::npos) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find("Widget bundle"), std::string::npos);
    EXPECT_NE(r.json["storages"].array().at(0)["text"].string().find("after"), std::string::npos);
}

// Checks what the fixture says about its glossary against what the glossary command reads back,
// entry by entry, from the folder and from the archive. This command takes the archive without an
// extra option.
TEST_F(FoliansTextbook, TheFixturesGlossaryEntriesReadTheirPagesFromAFolderOrAZip) {
    const ToolRun fixture = run("fixture " + at("pkg") + " --zip");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    const std::vector<OBValue>& glossary = fixture.json["glossary"].array();
    ASSERT_EQ(glossary.size(), 2u);
    EXPECT_EQ(fixture.json["cover"]["width"].intValue(), 60);
    for (const std::string& package : {at("pkg") + "/book.folians", at("pkg") + "/book.folians.zip"}) {
        SCOPED_TRACE(package);
        const ToolRun entries = run("glossary " + package);
        ASSERT_EQ(entries.status, 0) << entries.err;
        ASSERT_EQ(entries.json["entries"].array().size(), 2u);
        // Glossary paths are printed with a leading slash, unlike the chapter entries.
        EXPECT_EQ(entries.json["entries"].array()[1]["path"].string(), "/OPS/glossary/t2.xhtml");
        for (const OBValue& term : glossary) {
            // The term is quoted for the shell, so one with a space in it stays a single argument.
            const ToolRun entry = run("glossary " + package + " '" + term["term"].string() + "'");
            ASSERT_EQ(entry.status, 0) << entry.err;
            EXPECT_EQ(entry.json["entry"]["header"].string(), term["term"].string());
            EXPECT_EQ(entry.json["entry"]["definition"].string(), term["definition"].string());
        }
        // A word the glossary does not have is a failed lookup, status 1, and the message repeats
        // the word.
        const ToolRun missing = run("glossary " + package + " cytoplasm");
        EXPECT_EQ(missing.status, 1);
        EXPECT_NE(missing.err.find("no entry 'cytoplasm'"), std::string::npos) << missing.err;
    }
}

namespace {

// Keeps the order of the list and any repeated type, so comparing the result also checks order and
// number.
std::vector<std::string> typesOf(const OBValue& widgets) {
    std::vector<std::string> types;
    for (const OBValue& w : widgets.array()) types.push_back(w["type"].string());
    return types;
}

}  // namespace

// The whole fixture: each chapter's widgets, as the fixture lists them, are read in both layouts (a frame is the
// paginated layout's only), their bundles inside the package.
TEST_F(FoliansTextbook, TheWholeFixtureReadsEveryWidgetInItsChapterInBothLayouts) {
    // The fixture's own listing is the expectation here, so a widget added to the fixture is
    // checked without a change to the loop.
    const ToolRun fixture = run("fixture " + at("pkg"));
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    EXPECT_EQ(fixture.json["author"].string(), "Ada Wren");
    const OBArray& chapters = fixture.json["chapters"].array();
    ASSERT_EQ(chapters.size(), 2u);
    std::set<std::string> kinds;
    for (const OBValue& chapter : chapters) {
        std::vector<std::string> listed;
        for (const OBValue& type : chapter["widgets"].array()) listed.push_back(type.string());
        // A set over both chapters, because neither is expected to hold all the kinds by itself.
        kinds.insert(listed.begin(), listed.end());
        for (const char* layout : {"paginated", "flow"}) {
            SCOPED_TRACE(chapter["entry"].string() + " " + layout);
            const ToolRun r = run("read " + at("pkg") + "/book.folians --entry " + chapter["entry"].string() + " --layout " + layout);
            ASSERT_EQ(r.status, 0) << r.err;
            std::vector<std::string> expected = listed;
            if (std::string(layout) == "flow") std::erase(expected, "frame");
            EXPECT_EQ(typesOf(r.json["widgets"]), expected);
            for (const OBValue& w : r.json["widgets"].array()) {
                // Kinds without a data bundle print null and have no path to check.
                if (!w["bundle"].isString()) continue;
                // Searching backwards from position 0 can match nowhere but at the start, so this
                // is a test for a prefix.
                EXPECT_EQ(w["bundle"].string().rfind("OPS/widgets/", 0), 0u) << w["bundle"].string();
            }
        }
    }
    EXPECT_EQ(kinds.size(), 8u) << "the eight widget kinds";
    const ToolRun genes = run("read " + at("pkg") + "/book.folians --entry OPS/genes.xhtml");
    ASSERT_EQ(genes.status, 0) << genes.err;
    EXPECT_EQ(genes.json["widgets"].array().at(0)["items"].intValue(), 2);
    EXPECT_EQ(genes.json["widgets"].array().at(1)["bundle"].string(), "OPS/widgets/deck.key");
}

// The hostile fixture reads on with the importer's log lines, and no bundle is outside the package.
TEST_F(FoliansTextbook, TheHostileFixtureReadsWithLogLinesAndNoBundleOutside) {
    // Both chapters of the fixture are read in both layouts, four reads in all, each of which must
    // succeed and leave its log lines.
    ASSERT_EQ(run("fixture " + at("pkg") + " --hostile").status, 0);
    EXPECT_EQ(run("fixture " + at("other") + " --hostile --content").status, 2);
    struct Case {
        const char* entry;
        const char* logged;
    } cases[] = {{"OPS/cells.xhtml", "Answers past the first 1000"}, {"OPS/genes.xhtml", "Widget bundle"}};
    for (const Case& c : cases)
        for (const char* layout : {"paginated", "flow"}) {
            SCOPED_TRACE(std::string(c.entry) + " " + layout);
            const ToolRun r = run("read " + at("pkg") + "/book.folians --entry " + c.entry + " --layout " + layout);
            ASSERT_EQ(r.status, 0) << r.err.substr(0, 2000);
            EXPECT_NE(r.err.find(c.logged), std::string::npos) << r.err.substr(0, 2000);
            EXPECT_NE(r.err.find("Widget bundle"), std::string::npos) << "every widget chapter climbs out once";
            // The loop below would pass on an empty list, so there must be at least one widget to
            // look at.
            EXPECT_FALSE(r.json["widgets"].array().empty());
            for (const OBValue& w : r.json["widgets"].array()) EXPECT_TRUE(w["bundle"].isNull()) << w["type"].string();
        }
}

// The EPUB variant of the whole fixture reads its four widget kinds, anchored in the text, into its one flow body.
TEST_F(FoliansTextbook, TheEpubFixtureReadsItsFourWidgetKindsIntoOneFlowBody) {
    // In this variant the one chapter has a single body, the flow. Asking for the other layout is
    // an error and does not give an empty answer.
    const ToolRun fixture = run("fixture " + at("pkg") + " --epub");
    ASSERT_EQ(fixture.status, 0) << fixture.err;
    const OBValue& chapter = fixture.json["chapters"].array().at(0);
    std::vector<std::string> listed;
    for (const OBValue& type : chapter["widgets"].array()) listed.push_back(type.string());
    EXPECT_EQ(listed, (std::vector<std::string>{"gallery", "frame", "html", "viewport"}));
    const std::string package = at("pkg") + "/book.epub";
    const ToolRun r = run("read " + package + " --entry " + chapter["entry"].string() + " --layout flow");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.json["bodies"].intValue(), 1);
    // The frame is listed here although this is the flow layout; the rule in the tests above that
    // leaves frames out of the flow does not hold for this variant.
    EXPECT_EQ(typesOf(r.json["widgets"]), listed);
    EXPECT_EQ(r.json["widgets"].array().at(0)["items"].intValue(), 2);
    EXPECT_EQ(r.json["widgets"].array().at(2)["bundle"].string(), "OPS/widgets/Lab.wdgt");
    EXPECT_NE(r.json["storages"].array().at(0)["text"].string().find("After the widgets."), std::string::npos);
    // No layout is given, so the default, paginated, is asked for and turned down with status 1.
    const ToolRun paginated = run("read " + package + " --entry " + chapter["entry"].string());
    EXPECT_EQ(paginated.status, 1);
    EXPECT_NE(paginated.err.find("flow layout only"), std::string::npos) << paginated.err;
}
