// A textbook package the test writes, its annotations made by ux-render through the book's annotation
// controller, then the notes screen over the book: the sidebar counts each chapter's notes, the passage is drawn
// in its highlight colour with its note; an annotation the tool cannot make is one line and status 1.

#include "tools/ux-render/UXRenderTextbookTest.h"

#include "platform/frameworks/vxcommoncore/DXAnnotationTheme.h"
#include "platform/ui/UXColor.h"

#include <cmath>

namespace {

// Fixture that writes a small two-chapter package and runs the tool on its notes screen; the tests
// then read the printed line, the image and the captured output of the latest run.
class UXRenderTextbookNotes : public UXRenderTextbookTest {
protected:
    UXRenderTextbookNotes() : UXRenderTextbookTest("ux-render-textbook-notes-") {}

    // The passages the tests mark each occur in one chapter only, so an annotation can't land in
    // the wrong one. The file name has to match the "package" key of the trees below.
    std::string writeBook() {
        textbookfixture::Package p;
        p.title = "Biology";
        p.chapters = {{"Cells", "OPS/cells.xhtml", {}, 1, "<p>Every living thing is made of cells and their membranes.</p>"},
                      {"Genes", "OPS/genes.xhtml", {}, 1, "<p>Genes are carried on chromosomes inside the nucleus.</p>"}};
        return textbookfixture::write(p, at("Biology.folians"));
    }
    // Hides the base's render, so a test that needs other keys, such as "chapter" or "search",
    // calls that one by its qualified name. The argument is spliced in as raw JSON, which lets the
    // failure cases pass an object where a list belongs.
    int render(const std::string& annotations) {
        return UXRenderTextbookTest::render(R"({"package": "Biology.folians", "screen": "notes", "annotations": )" + annotations + "}");
    }
};

}  // namespace

// Counts, title and note come from the printed line; the bar's colour and the passage's text are
// checked in the image's pixels.
TEST_F(UXRenderTextbookNotes, TheNotesScreenDrawsThePassageBesideItsHighlightColour) {
    writeBook();
    // With no "chapter" key the screen opens at the first annotation's chapter, so two annotations
    // are made but one row is expected.
    ASSERT_EQ(render(R"([{"chapter": 1, "text": "made of cells", "style": 3, "note": "All of them"},
                         {"chapter": 2, "text": "chromosomes", "style": 1}])"),
              0)
        << read("stderr");
    ASSERT_TRUE(image);
    EXPECT_EQ(line["screen"].string(), "notes") << read("stdout");
    EXPECT_EQ(line["title"].string(), "My Notes");
    EXPECT_EQ(line["rows"].longLongValue(), 1) << "chapter 1's note";
    const OBArray& chapters = line["chapters"].array();
    // One row for "All Chapters" and one for each of the two chapters; the total of 2 comes first,
    // then 1 and 1.
    ASSERT_EQ(chapters.size(), 3u) << read("stdout");
    EXPECT_EQ(chapters[0]["count"].longLongValue(), 2) << "all chapters";
    EXPECT_EQ(chapters[1]["count"].longLongValue(), 1);
    EXPECT_EQ(chapters[2]["count"].longLongValue(), 1);
    const OBArray& highlights = line["highlights"].array();
    ASSERT_EQ(highlights.size(), 1u) << read("stdout");
    EXPECT_EQ(highlights[0]["note"].string(), "All of them");

    // Components run from 0 to 1 and are blended over white as c * a + (1 - a): 0.5 at alpha 0.8
    // gives 0.6, which is 153 of 255.
    GFFloat r = 0, g = 0, b = 0, a = 0;
    // Asked for the same style 3 as the first annotation, so the expected colour follows the theme
    // instead of being written out here.
    Ref<DXAnnotationTheme> theme = DXAnnotationTheme::themeForAnnotationStyle_pageTheme_isUnderline(3, 4, false);
    ASSERT_TRUE(theme && theme->notesSidebarBarColor() && theme->notesSidebarBarColor()->getRed_green_blue_alpha(&r, &g, &b, &a));
    // Drawn over the white row.
    const int er = int(std::lround(255 * (r * a + (1 - a)))), eg = int(std::lround(255 * (g * a + (1 - a)))),
              eb = int(std::lround(255 * (b * a + (1 - a))));
    // The row's colour bar shows the highlight's colour; the passage beside it is drawn as the book sets it.
    const OBArray& bar = highlights[0]["bar"].array();
    // Frames are printed as x, y, width, height, so index 3 is the bar's height.
    ASSERT_EQ(bar.size(), 4u);
    ASSERT_GT(bar[3].doubleValue(), 4);
    size_t coloured = 0, points = 0;
    // Printed frames are rounded to whole points, so the middle column and a one-point inset at
    // top and bottom keep the samples off the bar's edges.
    const double barX = bar[0].doubleValue() + bar[2].doubleValue() / 2;
    for (double y = bar[1].doubleValue() + 1; y < bar[1].doubleValue() + bar[3].doubleValue() - 1; y += 2, ++points) {
        // Window points index the image directly, which relies on one pixel per point.
        const GFPixel p = image->pixelAt(size_t(barX), size_t(y));
        coloured += std::abs(int(p.red) - er) < 24 && std::abs(int(p.green) - eg) < 24 && std::abs(int(p.blue) - eb) < 24;
    }
    // Three samples, at 1, 3 and 5 points down, need a bar more than 6 points high.
    EXPECT_GT(points, 2u);
    // A strict majority without division: of 10 samples 6 must match, since 5 * 2 is not greater
    // than 10.
    EXPECT_GT(coloured * 2, points) << "the colour bar in the style's colour (" << er << ", " << eg << ", " << eb << "): " << coloured << " of " << points;
    const OBArray& f = highlights[0]["frame"].array();
    ASSERT_EQ(f.size(), 4u);
    size_t dark = 0;
    for (double y = f[1].doubleValue(); y < f[1].doubleValue() + f[3].doubleValue(); y += 1)
        for (double x = f[0].doubleValue(); x < f[0].doubleValue() + f[2].doubleValue(); x += 1) {
            const GFPixel p = image->pixelAt(size_t(x), size_t(y));
            // White sums to 765 and a pixel under 200 is close to black, so enough of them show
            // that glyphs were drawn and not just an empty row.
            dark += int(p.red) + int(p.green) + int(p.blue) < 200;
        }
    EXPECT_GT(dark, 20u) << "the passage's text";
}

TEST_F(UXRenderTextbookNotes, AnAnnotationItCannotMakeIsOneLineAndStatusOne) {
    writeBook();
    // Each message is a fragment looked for anywhere in the error output, so text around it
    // doesn't matter.
    struct Case {
        const char* annotations;
        const char* message;
    } cases[] = {
        {R"([{"chapter": 3, "text": "cells"}])", "chapter 3 is past the book's 2 chapters"},
        {R"([{"chapter": 1, "text": "ribosomes"}])", "chapter 1 has no text \"ribosomes\""},
        {R"([{"chapter": 1, "text": "cells", "style": 9}])", "an annotation's style is a whole number from 1 to 6"},
        {R"([{"text": "cells"}])", "an annotation's chapter is a whole number from 1"},
        {R"({"chapter": 1})", "a textbook's annotations are a list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.annotations);
        EXPECT_EQ(render(c.annotations), 1);
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}

// Four runs over the same two notes: all chapters, a search within them, a chapter given by
// number, and a chapter the book doesn't have.
TEST_F(UXRenderTextbookNotes, AllChaptersListsEachChaptersNotesUnderItsHeadingAndASearchKeepsTheMatches) {
    writeBook();
    // "pairs" occurs in the second note alone, in neither passage nor the other note, so the
    // search below can match just one row.
    const std::string notes = R"([{"chapter": 1, "text": "made of cells", "style": 3, "note": "membranes too"},
                                  {"chapter": 2, "text": "chromosomes", "style": 1, "note": "in pairs"}])";
    ASSERT_EQ(UXRenderTextbookTest::render(R"({"package": "Biology.folians", "screen": "notes", "chapter": "all", "annotations": )" +
                                           notes + "}"),
              0)
        << read("stderr");
    // The printed count leaves out the table's last section, so 2 is one note from each chapter.
    EXPECT_EQ(line["rows"].longLongValue(), 2) << read("stdout");
    const OBArray& sections = line["sections"].array();
    ASSERT_EQ(sections.size(), 2u) << read("stdout");
    EXPECT_EQ(sections[0].string(), "Cells");
    EXPECT_EQ(sections[1].string(), "Genes");
    // Highlights are listed only for visible cells whose passage has been drawn, so both rows must
    // be on screen at once.
    EXPECT_EQ(line["highlights"].array().size(), 2u) << "both passages drawn";

    ASSERT_EQ(UXRenderTextbookTest::render(R"({"package": "Biology.folians", "screen": "notes", "chapter": "all", "search": "pairs",)"
                                           R"( "annotations": )" + notes + "}"),
              0)
        << read("stderr");
    EXPECT_EQ(line["search"].string(), "pairs");
    EXPECT_EQ(line["rows"].longLongValue(), 1) << "only the matching note: " << read("stdout");
    ASSERT_EQ(line["highlights"].array().size(), 1u);
    EXPECT_EQ(line["highlights"].array()[0]["note"].string(), "in pairs");

    // The number overrides the first annotation's chapter, which would have opened chapter 1 and
    // shown "membranes too".
    ASSERT_EQ(UXRenderTextbookTest::render(R"({"package": "Biology.folians", "screen": "notes", "chapter": 2, "annotations": )" + notes + "}"), 0)
        << read("stderr");
    EXPECT_EQ(line["rows"].longLongValue(), 1);
    EXPECT_EQ(line["highlights"].array()[0]["note"].string(), "in pairs") << "chapter 2's";
    // The annotations are valid here; it is the screen's own chapter, past the end of the book,
    // that ends the run with status 1.
    EXPECT_EQ(UXRenderTextbookTest::render(R"({"package": "Biology.folians", "screen": "notes", "chapter": 7, "annotations": )" + notes + "}"), 1);
}
