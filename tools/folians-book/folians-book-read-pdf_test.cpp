/*
 * Runs the folians-book programs on PDFs and judges them from outside, by exit status, JSON
 * output, error text and the PNG painted. Most books are fixtures written into the test's
 * temporary folder; the comparison with poppler takes manuals installed on the machine and is
 * skipped without them. Single pages go through the read() helper, while drive scripts and the
 * runs of copied programs call runTool directly. Status 0 is success, 1 a run that failed and 2 a
 * usage error. Output files have fixed names within a test, so a picture has to be read before the
 * next run paints over it.
 */
#include "tools/folians-book/FoliansBookTesting.h"

#include "platform/draw/GFImage.h"
#include "platform/pdf/testing/GFPDFFixtureWriter.h"
#include "platform/pdf/testing/GFPDFRealDocuments.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

using foliansbooktest::json;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;
using foliansbooktest::correlation;
using foliansbooktest::inkedShare;
using foliansbooktest::largestDifference;
using foliansbooktest::reduced;

// A fresh object for each test, so no test sees files another left. root is declared before tmp,
// whose initialiser uses it.
class FoliansBookReadPdf : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    // Writes the named fixture anew at each call and answers its path. A failed write is recorded
    // but the path is still answered, so the run that follows is likely to fail as well.
    std::string fixture(const std::string& name) {
        const std::string path = tmp + "/" + name + ".pdf";
        EXPECT_TRUE(GFPDFFixtureWriter::writeFixture(name, path));
        return path;
    }
    // The book is put in single quotes, so its path must hold none; args goes in as it stands, and
    // callers quote the paths inside it themselves.
    ToolRun read(const std::string& book, const std::string& args) {
        return runTool(FOLIANS_BOOK_TOOL, "read '" + book + "' " + args, tmp, "read");
    }
    // Answers what the command printed, or an empty string when it failed, so failure and no
    // output look alike to the caller. The redirections are added at the end and cover only the
    // last command of a list; pass one command at a time.
    std::string shell(const std::string& command) {
        const std::string out = tmp + "/shell.out";
        if (std::system((command + " > " + out + " 2>/dev/null").c_str()) != 0) return {};
        return foliansbooktest::read(out);
    }
};

// The first count words joined by single blanks, whatever stood between them: three words of "a
// b\nc d" give "a b c". A shorter text gives all its words.
std::string words(const std::string& text, size_t count) {
    std::istringstream in(text);
    std::string word, out;
    for (size_t i = 0; i < count && in >> word; ++i) out += (out.empty() ? "" : " ") + word;
    return out;
}

// With no limit on the count this keeps every word and only evens out the blanks, so a phrase from
// words() can be found even where the other text breaks the line.
std::string foldBlanks(const std::string& text) { return words(text, SIZE_MAX); }

}  // namespace

TEST_F(FoliansBookReadPdf, PrintsThePageItsTextAndWhereItIsDrawn) {
    const std::string book = fixture("outline");
    ToolRun r = read(book, "--page 3 --png '" + tmp + "/p3.png'");
    ASSERT_EQ(r.status, 0) << r.err;
    OBValue page = json(r.out);
    EXPECT_EQ(page["ordinal"].longLongValue(), 0);
    // The offset counts from 0 and the page from 1, so page 3 has offset 2.
    EXPECT_EQ(page["pageOffset"].longLongValue(), 2);
    EXPECT_EQ(page["page"].longLongValue(), 3);
    EXPECT_NE(page["text"].string().find("Another fox is found here"), std::string::npos);
    ASSERT_EQ(page["pageFrame"].array().size(), 4u);
    // A letter page fitted into 768 × 1024: the whole width, centred.
    EXPECT_NEAR(page["pageFrame"][2].doubleValue(), 768, 0.5);
    // The width is what limits the fit: 768 wide needs 768 × 792 / 612, about 994, of the 1024
    // points of height, while the full height would need about 791 of width.
    EXPECT_NEAR(page["pageFrame"][3].doubleValue(), 768 * 792.0 / 612.0, 0.5);
    EXPECT_TRUE(GFImage::makeWithContentsOfFile(tmp + "/p3.png"));
    EXPECT_TRUE(page["partial"].isNull());

    // Pages without a usable box (absurd numbers, not four numbers) are drawn nowhere: a frame of zeros, never
    // an infinite one; the page whose crop box is empty takes its media box.
    const std::string boxes = fixture("hostile-boxes");
    for (int p : {1, 2, 3}) {
        ToolRun r = read(boxes, "--page " + std::to_string(p) + " --png '" + tmp + "/box.png'");
        ASSERT_EQ(r.status, 0) << p << ": " << r.err;
        const OBValue frame = json(r.out)["pageFrame"];
        ASSERT_EQ(frame.array().size(), 4u) << r.out;
        // Page 1 is the one that falls back to its media box and fills the width; pages 2 and 3
        // have no usable box and expect zeros. All three still succeed and paint their PNG.
        EXPECT_NEAR(frame[2].doubleValue(), p == 1 ? 768 : 0, 0.5) << r.out;
        EXPECT_NEAR(frame[3].doubleValue(), p == 1 ? 768 * 792.0 / 612.0 : 0, 0.5) << r.out;
    }

    // A page whose text the PDF layer refused says so and why, never reading as an empty page.
    ToolRun refused = read(fixture("glyph-flood"), "--page 1");
    // The refusal is told in the output and not by the exit status, which stays 0.
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(json(refused.out)["text"].string(), "");
    EXPECT_TRUE(json(refused.out)["partial"].boolValue()) << refused.out;
    EXPECT_NE(json(refused.out)["reason"].string().find("too many characters"), std::string::npos) << refused.out;

    // Page 5 is a valid argument and fails only once the book is open and known to have 4 pages,
    // hence status 1; a missing --page is caught while the arguments are parsed, hence 2.
    struct Case {
        std::string args;
        int status;
        std::string error;
    } cases[] = {
        {"--page 5", 1, "4 pages"},
        {"", 2, "--page"},
    };
    for (const Case& c : cases) {
        ToolRun bad = read(book, c.args);
        EXPECT_EQ(bad.status, c.status) << c.args;
        EXPECT_NE(bad.err.find(c.error), std::string::npos) << bad.err;
    }
}

TEST_F(FoliansBookReadPdf, AProtectedCopyOpensWithItsPasswordAndNotWithout) {
    const std::string book = fixture("password");
    struct Case {
        std::string args;
        int status;
    } cases[] = {
        {"", 1},
        {"--password wrong", 1},
        {"--password '" + std::string(GFPDFFixtureWriter::userPassword) + "'", 0},
    };
    // A missing password and a bad one both end the read in unlock(), which cancels since the tool
    // cannot ask again; each has its own message, and both contain "password".
    for (const Case& c : cases) {
        ToolRun r = read(book, "--page 1 " + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        if (c.status != 0) {
            EXPECT_NE(r.err.find("password"), std::string::npos) << r.err;
            // The bad password is itself the word "wrong", so finding it in the error would mean
            // the password was printed. The tool's own messages must therefore avoid that word, or
            // this check fails.
            EXPECT_EQ(r.err.find("wrong"), std::string::npos);  // a password given never shows
        } else {
            EXPECT_NE(json(r.out)["text"].string().find("page 1"), std::string::npos) << r.out;
        }
    }
}

// Real manuals: each sampled page as the reader draws it against the platform's own renderer of the file,
// and its first words against the platform's text of the page.
TEST_F(FoliansBookReadPdf, RealManualsLookAndReadAsPdftoppmAndPdftotextSeeThem) {
    if (shell("command -v pdftoppm pdftotext pdfinfo").empty()) GTEST_SKIP() << "poppler-utils is not installed";
    const GFPDFRealDocuments::Found real = GFPDFRealDocuments::installed(tmp);
    for (const std::string& missing : real.missing) std::printf("skipped (not installed): %s\n", missing.c_str());
    // Counts the pages compared, so that a machine without any manual reports a skip at the end
    // instead of a pass that looked at nothing.
    size_t checked = 0;
    for (const std::string& book : real.paths) {
        const std::string info = shell("pdfinfo '" + book + "'");
        const size_t at = info.find("Pages:");
        ASSERT_NE(at, std::string::npos) << book;
        // Skips the six characters of "Pages:"; stoll then passes over the blanks and stops after
        // the digits.
        const int64_t pages = std::stoll(info.substr(at + 6));
        // The first, second, middle and last page: 1, 2, 6 and 12 of a book of 12. A short book
        // repeats some, as 1, 2, 1, 2 for two pages.
        for (int64_t p : std::vector<int64_t>{1, 2, (pages + 1) / 2, pages}) {
            const std::string png = tmp + "/read.png";
            ToolRun r = read(book, "--page " + std::to_string(p) + " --png '" + png + "'");
            ASSERT_EQ(r.status, 0) << book << " page " << p << ": " << r.err;
            OBValue page = json(r.out);
            const OBValue& f = page["pageFrame"];
            // The frame is rounded to whole numbers and used as pixel positions in the painted
            // window.
            const size_t x = size_t(std::lround(f[0].doubleValue())), y = size_t(std::lround(f[1].doubleValue()));
            const size_t w = size_t(std::lround(f[2].doubleValue())), h = size_t(std::lround(f[3].doubleValue()));
            Ref<GFImage> drawn = GFImage::makeWithContentsOfFile(png);
            ASSERT_TRUE(drawn);
            // The reader opens with its bars over the page: what lies between them is compared.
            const foliansbooktest::ClearRows clear = foliansbooktest::rowsClearOfBars(page["controls"], y, h);
            // Fails when the bars leave half the page or less to compare, as a thin strip would
            // prove little.
            ASSERT_GT(clear.height, h / 2) << r.out;
            const std::vector<double> ours = reduced(*drawn, x, clear.top, w, clear.height);
            auto theirs = [&](int64_t n) {
                const std::string prefix = tmp + "/poppler";
                // Scaled to exactly the size the reader drew the page at, so both pictures cover
                // the same rows and columns.
                shell("pdftoppm -f " + std::to_string(n) + " -l " + std::to_string(n) + " -scale-to-x " + std::to_string(w) +
                      " -scale-to-y " + std::to_string(h) + " -png -singlefile '" + book + "' '" + prefix + "'");
                Ref<GFImage> image = GFImage::makeWithContentsOfFile(prefix + ".png");
                // This picture holds the page alone while ours holds the whole window, so the
                // column starts at 0 and the row loses the page's top: with the page at y 15,
                // window row 60 is row 45 here. An image that does not load gives no values.
                return image ? reduced(*image, 0, clear.top - y, w, clear.height) : std::vector<double>();
            };
            const std::vector<double> reference = theirs(p);
            // Correlation says little about a page that is nearly one colour, so such a page is
            // held to a bound on its largest difference instead, and the comparison with its
            // neighbour is left out.
            if (inkedShare(reference) < 0.02) {
                // A blank or nearly blank page (a licence notice, a page left empty): the same few marks.
                EXPECT_LT(largestDifference(ours, reference), 96) << book << " page " << p << " (next to no ink)";
                std::printf("%s page %lld: next to no ink, largest difference %.0f\n", book.c_str(), (long long)p,
                            largestDifference(ours, reference));
                ++checked;
                continue;
            }
            const double same = correlation(ours, reference);
            EXPECT_GE(same, 0.85) << book << " page " << p;
            // The next page, or the previous one for the last page. A book of one page gives 0,
            // which the condition below turns away.
            const int64_t neighbour = p < pages ? p + 1 : p - 1;
            if (neighbour >= 1 && neighbour != p) {
                const double other = correlation(ours, theirs(neighbour));
                // A high match alone could come from a layout that all pages share. The right page
                // must win clearly: at 0.95 for it, the neighbour has to stay below 0.85.
                EXPECT_LT(other, same - 0.1) << book << " page " << p << " against " << neighbour;
                std::printf("%s page %lld: %.3f, against page %lld: %.3f\n", book.c_str(), (long long)p, same,
                            (long long)neighbour, other);
            }
            const std::string first = words(page["text"].string(), 3);
            const std::string text = foldBlanks(shell("pdftotext -f " + std::to_string(p) + " -l " + std::to_string(p) +
                                                      " -enc UTF-8 '" + book + "' -"));
            // A page without text has no words to look for, and an empty string would be found in
            // any text.
            if (!first.empty()) {
                EXPECT_NE(text.find(first), std::string::npos) << book << " page " << p << ": " << first;
            }
            ++checked;
        }
    }
    if (checked == 0) GTEST_SKIP() << "no real manual is installed";
}

TEST_F(FoliansBookReadPdf, DriveStepsTurnSearchSelectAndStoreAHighlightAsAPdfLocation) {
    const std::string book = fixture("outline");
    // Six steps from page 1, each printing one line: right to 2, scrub to 3, left to 2, the search
    // back to 1, then the hold that selects and the menu that highlights. The hold's points lie on
    // page 1, so it relies on the search having turned there.
    ToolRun r = runTool(FOLIANS_BOOK_TOOL,
                        "drive '" + book + "' --annotations '" + tmp + "/notes.sqlite' key right scrub 3 key left search fox "
                        "hold 90,110 200,110 menu highlight",
                        tmp, "drive");
    ASSERT_EQ(r.status, 0) << r.err;
    // Checked apart from the status, so an assertion that is printed without ending the tool still
    // fails the test.
    EXPECT_EQ(r.err.find("Assertion"), std::string::npos) << r.err;
    std::vector<OBValue> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(json(line));
    ASSERT_EQ(lines.size(), 6u) << r.out;
    EXPECT_EQ(lines[0]["page"].longLongValue(), 2);
    EXPECT_EQ(lines[1]["page"].longLongValue(), 3);  // the scrubber turned once it rested
    EXPECT_EQ(lines[2]["page"].longLongValue(), 2);
    EXPECT_EQ(lines[3]["page"].longLongValue(), 1);  // the first match, on page 1
    ASSERT_EQ(lines[3]["searchHighlights"].array().size(), 1u);
    // The search was typed "fox" and the page's own spelling comes back, so the match ignores case
    // and reports the text found.
    EXPECT_EQ(lines[3]["searchHighlights"][0].string(), "Fox");
    EXPECT_EQ(lines[4]["selection"].string(), "The quick brown");
    ASSERT_EQ(lines[5]["highlights"].array().size(), 1u);
    EXPECT_EQ(lines[5]["highlights"][0]["text"].string(), "The quick brown");
    EXPECT_EQ(lines[5]["highlights"][0]["location"].string(), "FLPdfLocation");

    // The keys are the reader's own key commands: before the first page nothing turns, space goes on.
    ToolRun keys = runTool(FOLIANS_BOOK_TOOL, "drive '" + book + "' key left key space", tmp, "keys");
    ASSERT_EQ(keys.status, 0) << keys.err;
    std::istringstream keyLines(keys.out);
    std::vector<int64_t> pages;
    for (std::string line; std::getline(keyLines, line);) pages.push_back(json(line)["page"].longLongValue());
    // The left key on page 1 still prints its line with page 1; space then reaches 2.
    EXPECT_EQ(pages, (std::vector<int64_t>{1, 2})) << keys.out;

    // A tap on the first page's link to page 2 turns there a moment later.
    ToolRun link = runTool(FOLIANS_BOOK_TOOL, "drive '" + fixture("annotations") + "' tap 170,243", tmp, "link");
    ASSERT_EQ(link.status, 0) << link.err;
    EXPECT_EQ(json(link.out)["page"].longLongValue(), 2) << link.out;
}

// With the screen reader the page is one element read line by line, and the scroll gesture's next and previous
// pages turn the book and speak the page reached.
TEST_F(FoliansBookReadPdf, WithTheScreenReaderThePageReadsLineByLineAndAScrollTurnsIt) {
    const std::string book = fixture("pages-4");
    struct Case {
        int64_t from;
        const char* scroll;
        int64_t to;
    } cases[] = {{2, "next", 3}, {2, "previous", 1}, {4, "next", 4}};
    // The third case scrolls on from the last of four pages: the page stays 4, and "page 4" is
    // still expected to be spoken.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " " + c.scroll);
        ToolRun r = read(book, "--page " + std::to_string(c.from) + " --accessibility --json --scroll " + c.scroll);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<OBValue> lines = foliansbooktest::jsonLines(r);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front()["page"].longLongValue(), c.from);
        std::vector<OBValue> pages;
        std::string spoken;
        for (const OBValue& l : lines) {
            // Only an element that reads running text carries "lines", which tells the page from
            // the buttons.
            if (l["lines"].isArray()) pages.push_back(l);
            // A later page-scrolled text replaces an earlier one, so the last one spoken is
            // compared.
            if (l["notification"].string() == "UXAccessibilityPageScrolledNotification") spoken = l["text"].string();
        }
        ASSERT_EQ(pages.size(), 1u) << "one element for the page";
        std::string read;
        for (const OBValue& line : pages.front()["lines"].array()) read += (read.empty() ? "" : "\n") + line.string();
        // Joined by line breaks, the element's lines must give the page's text exactly, with none
        // lost, repeated or out of order. This holds only for a page of at most kTextLimit (4096)
        // bytes, as cutText shortens the printed text beyond that.
        EXPECT_EQ(read, lines.front()["text"].string());
        // With a single line the comparison above would hold without showing that the text is
        // split at all.
        EXPECT_GE(pages.front()["lines"].array().size(), 2u);
        EXPECT_EQ(spoken, "page " + std::to_string(c.to));
        EXPECT_EQ(lines.back()["page"].longLongValue(), c.to);
    }
    ToolRun usage = read(book, "--page 1 --scroll next");
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("go with --accessibility"), std::string::npos) << usage.err;
}

// The PDF commands run in folians-book-pdf, which holds them whole: beside folians-book alone (no reader program)
// they answer as the reader program does, byte for byte, while a PDF read with the screen reader, a command given
// the textbook plug-in's --textbook and any other book's command still ask for folians-book-reader.
TEST_F(FoliansBookReadPdf, PdfCommandsRunInThePdfProgramAsInTheReaderProgram) {
    const std::string tool = FOLIANS_BOOK_TOOL, bin = tool.substr(0, tool.find_last_of('/'));
    // Only two programs are copied here, so a command handed to folians-book-reader cannot succeed
    // unnoticed.
    const std::string alone = root.makeFolder("/work/alone");
    for (const char* program : {"folians-book", "folians-book-pdf"})
        ASSERT_EQ(std::system(("cp '" + bin + "/" + program + "' '" + alone + "/'").c_str()), 0) << program;
    // The libraries' resources stay with the build's programs.
    const std::string inAlone = "VYN_BUNDLES_DIR='" + bin + "' " + alone + "/folians-book";
    const std::string book = fixture("outline");
    // Includes a read that fails, so error text and status are compared as well as output; png
    // marks the cases that paint a picture.
    struct Case {
        const char* name;
        std::string args;
        bool png;
    } cases[] = {
        {"read", "read '" + book + "' --page 3 --png '" + tmp + "/page.png'", true},
        {"landscape night", "read '" + book + "' --page 2 --width 1024 --height 768 --theme night --png '" + tmp + "/page.png'", true},
        {"past the end", "read '" + book + "' --page 99", false},
        {"drive", "drive '" + book + "' --annotations '" + tmp + "/notes.sqlite' key right search fox png '" + tmp + "/page.png'", true},
        {"info", "info '" + book + "'", false},
        {"paginate", "paginate '" + book + "'", false},
    };
    int runs = 0;
    // Each run in a device of its own: paginate's second run would answer from the first one's records.
    auto ownDevice = [&] { return "VYN_ROOT='" + root.makeFolder("/work/device-" + std::to_string(runs++)) + "' "; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun small = runTool(ownDevice() + inAlone, c.args, tmp, "small");
        // Read into memory now, because the second run paints to the same path.
        const std::string smallPng = c.png ? foliansbooktest::read(tmp + "/page.png") : std::string();
        // Both runs must start without an annotation store, so it goes after each. In the cases
        // that make none the removal fails, which does not matter.
        std::remove((tmp + "/notes.sqlite").c_str());
        ToolRun whole = runTool(ownDevice() + bin + "/folians-book-reader", c.args, tmp, "whole");
        std::remove((tmp + "/notes.sqlite").c_str());
        EXPECT_EQ(small.status, whole.status) << small.err;
        EXPECT_EQ(small.out, whole.out);
        EXPECT_EQ(small.err, whole.err);
        if (c.png) {
            // Without this, two pictures read as empty would count as equal.
            EXPECT_FALSE(smallPng.empty());
            // Compared inside EXPECT_TRUE so that a failure does not print the bytes of both
            // pictures.
            EXPECT_TRUE(smallPng == foliansbooktest::read(tmp + "/page.png")) << "the PNG differs";
        }
    }
    const std::string dir = tmp + "/thumbs";
    ToolRun thumbnails = runTool(inAlone, "thumbnails '" + book + "' --size 60,80 --dir '" + dir + "'", tmp, "thumbs");
    ASSERT_EQ(thumbnails.status, 0) << thumbnails.err;
    // One file for each of the fixture's four pages.
    EXPECT_EQ(json(thumbnails.out)["files"].count(), 4u) << thumbnails.out;

    // Each of these must be handed to the reader program, which is absent here, so the launch
    // fails with status 1. For --accessibility this also shows that folians-book chooses the
    // program first: folians-book-pdf itself would answer with a usage error. The EPUB named last
    // is never written, so the choice does not depend on its being there.
    for (const std::string& args : {"read '" + book + "' --page 1 --accessibility", "info '" + book + "' --textbook",
                                    "open '" + book + "' --chapter 0",
                                    "thumbnails '" + tmp + "/book.epub' --size 60,80 --dir '" + dir + "'"}) {
        ToolRun r = runTool(inAlone, args, tmp, "reader");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("cannot start " + alone + "/folians-book-reader"), std::string::npos) << args << ": " << r.err;
    }
}
