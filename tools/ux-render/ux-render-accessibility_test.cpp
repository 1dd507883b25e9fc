/*
 * Runs the tool on small JSON trees and checks its exit code, the lines it prints and, for the
 * canvas, the pixels it draws. The fixture writes the shared trees and images, and jsonLines turns
 * standard output into values that are looked up by position. The elements come first in reading
 * order, followed by the focused ones and whatever the later steps print. Adding an element to a
 * tree therefore shifts the indices and counts its tests expect.
 */
#include "tools/ux-render/UXRenderToolTest.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

// SetUp writes the images and screen.json before each test; the table page is written only by the
// tests that call for it.
class UXRenderAccessibility : public UXRenderToolTest {
protected:
    UXRenderAccessibility() : UXRenderToolTest("ux-render-ax-") {}
    void SetUp() override {
        UXRenderToolTest::SetUp();
        // The names are part of the test: the buttons have no title, so "RVA_Preview_N.png" has to
        // be spoken as "Preview" and "RVA_Delete_glyph.png" as "Delete".
        for (const char* name : {"RVA_Preview_N.png", "RVA_Delete_glyph.png"}) {
            Ref<GFImage> art = GFImage::makeByDrawing({24, 24}, 1, true, [](GFContext& c) { c.fillRect({{4, 4}, {16, 16}}); });
            // A fatal failure inside SetUp keeps the test body from running, so no test goes on
            // without its images.
            ASSERT_TRUE(art->writeToFile(at(name), GFImageFileType::PNG));
        }
        // Two image-only engine buttons, a blank label and a canvas.
        std::ofstream(at("screen.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
            {"class": "UXButton", "frame": [10, 10, 44, 44], "image": "RVA_Preview_N.png"},
            {"class": "UXButton", "frame": [60, 10, 44, 44], "image": "RVA_Delete_glyph.png"},
            {"frame": [10, 60, 200, 30], "text": "   "},
            {"class": "RVDCanvasView", "frame": [0, 100, 320, 300], "infos": []}]})";
    }
    // A textbook page: a 3 x 3 table with a header row and checkbox cells, a text box and the equation x/2.
    void writeTablePage() const {
        Ref<GFImage> picture = GFImage::makeByDrawing({60, 40}, 1, false, [](GFContext& c) { c.fillRect({{10, 5}, {40, 30}}); });
        // A fatal assertion leaves only this helper, not the test that called it; the test is
        // still marked as failed.
        ASSERT_TRUE(picture->writeToFile(at("x-over-2.png"), GFImageFileType::PNG));
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the tool runs. The header row is one of the three rows, which makes nine
        // cells, and with the text box and the equation eleven elements.
        std::ofstream(at("page.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
            {"class": "RVDCanvasView", "frame": [0, 0, 375, 600], "infos": [
                {"frame": [20, 20, 300, 90], "table": {"name": "Supplies", "rows": 3, "columns": 3, "headerRows": 1,
                 "cells": [["Item", "Done", "Note"],
                           ["Pens", {"value": true, "format": "checkbox"}, "blue"],
                           ["Ink", {"value": false, "format": "checkbox"}, "black"]]}},
                {"textBox": "Halve the amount", "frame": [20, 200, 300, 40]},
                {"frame": [20, 300, 60, 40], "equation": {"image": "x-over-2.png",
                 "mathml": "<math xmlns='http://www.w3.org/1998/Math/MathML'><mfrac><mi>x</mi><mn>2</mn></mfrac></math>"}}]}]})";
    }
    // The JSON objects of standard output, one a line.
    std::vector<OBValue> jsonLines() const {
        // Keeps the printed order, so index i is the i-th line. It suits runs with --json, since
        // each line is parsed as one JSON document.
        std::vector<OBValue> out;
        std::istringstream lines(read("stdout"));
        for (std::string line; std::getline(lines, line);)
            out.push_back(OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(line), 0, nullptr));
        return out;
    }
};

}  // namespace

TEST_F(UXRenderAccessibility, ImageOnlyButtonsSpeakTheirNamesAndTheBlankLabelIsNoElement) {
    ASSERT_EQ(run("--accessibility --json " + at("out.png") + " " + at("screen.json")), 0) << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    // Guards the two indexed reads below. The count is a lower bound, and the loop checks whatever
    // else is printed.
    ASSERT_GE(lines.size(), 2u) << read("stdout");
    EXPECT_EQ(lines[0]["label"].stringValue(), "Preview") << read("stdout");
    EXPECT_EQ(lines[1]["label"].stringValue(), "Delete");
    for (const OBValue& line : lines) {
        EXPECT_TRUE(line.isDictionary()) << read("stdout");
        for (const char* key : {"label", "value", "hint", "traits", "frame", "actions"}) EXPECT_TRUE(line.dictionary().contains(key)) << key;
        // The search gives npos for an empty label as well as for one of spaces alone, so both the
        // three-space label and an unlabelled element would fail here.
        EXPECT_NE(line["label"].stringValue().find_first_not_of(' '), std::string::npos) << "no blank element";
    }
    EXPECT_EQ(lines[0]["frame"].array().size(), 4u);
}

// Covers the plain text form first, then the JSON form with an activation, then the refusal of
// --swipe on its own.
TEST_F(UXRenderAccessibility, ASwipeLandsOnTheSecondButtonAndActivatingItReportsItsNotifications) {
    ASSERT_EQ(run("--accessibility --swipe 1 " + at("out.png") + " " + at("screen.json")), 0) << read("stderr");
    std::string out = read("stdout");
    EXPECT_NE(out.find("focused: Preview "), std::string::npos) << out;
    // The last "focused: " has to start where "focused: Delete " does, which shows that the walk
    // stopped on the second button and printed nothing focused after it.
    EXPECT_EQ(out.rfind("focused: "), out.find("focused: Delete ")) << "the last focused is the second button\n" << out;

    ASSERT_EQ(run("--accessibility --swipe 0 --activate --json " + at("out.png") + " " + at("screen.json")), 0)
        << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    // Two elements, one line for --swipe 0 and one for the element read again make 4; a posted
    // notification would add a fifth.
    ASSERT_EQ(lines.size(), 4u) << "two buttons, the focused first one, nothing its activation posted, and it again\n"
                                << read("stdout");
    EXPECT_EQ(lines.back()["label"].stringValue(), "Preview");

    // Exit code 2 is for options that do not go together, as against 1 for a run that fails.
    EXPECT_EQ(run("--swipe 1 " + at("out.png") + " " + at("screen.json")), 2);
    EXPECT_NE(read("stderr").find("go with --accessibility"), std::string::npos) << read("stderr");
}

TEST_F(UXRenderAccessibility, TheEnginesPageControlBesideAScrollViewSpeaksItsPage) {
    std::ofstream(at("paged.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"class": "UXScrollView", "frame": [0, 0, 320, 200], "pages": 3},
        {"class": "RVKPageControl", "frame": [0, 200, 320, 37], "pages": 3, "page": 1}]})";
    ASSERT_EQ(run("--accessibility --json " + at("out.png") + " " + at("paged.json")), 0) << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    // The tree's page 1 counts from 0 and is spoken from 1, hence "page 2 of 3". Any element may
    // carry the value; the test does not say which.
    const bool spoken = std::any_of(lines.begin(), lines.end(), [](const OBValue& l) { return l["value"].stringValue() == "page 2 of 3"; });
    EXPECT_TRUE(spoken) << read("stdout");
}

// A page drawn by the engine read top to bottom: an image with a description, a titled movie and a selected red
// shape whose knobs read in the grid order; a swipe up on the lower right knob resizes the shape.
TEST_F(UXRenderAccessibility, ACanvasReadsTopToBottomAndASwipeOnAKnobResizesItsShape) {
    Ref<GFImage> art = GFImage::makeByDrawing({40, 40}, 1, true, [](GFContext& c) { c.fillRect({{0, 0}, {40, 40}}); });
    ASSERT_TRUE(art->writeToFile(at("lighthouse.png"), GFImageFileType::PNG));
    // These bytes are no playable movie; the test asks only that the title be spoken.
    std::ofstream(at("harbour.mp4")) << "movie bytes";
    // The shape is selected so that its knobs become elements, and it is the only red thing in the
    // tree, so red pixels measure its area. It is twice as wide as it is high, which gives the
    // uneven step checked further down.
    std::ofstream(at("canvas.json")) << R"({"backgroundColor": "#FFFFFF", "subviews": [
        {"class": "RVDCanvasView", "frame": [0, 0, 375, 600], "infos": [
            {"image": "lighthouse.png", "frame": [20, 20, 80, 80], "description": "A lighthouse at night"},
            {"movie": {"file": "harbour.mp4", "title": "Harbour at dawn"}, "frame": [20, 140, 160, 90]},
            {"shape": "rect", "frame": [20, 280, 200, 100], "fill": "#FF0000", "selected": true},
            {"text": "Read the guide online", "frame": [20, 450, 300, 60],
             "links": [{"range": [9, 5], "url": "https://example.org/guide"}]}]}]})";
    // Counts pixels within 8 of pure red in the picture as it is on disk now, and gives 0 if it
    // cannot be read. With --scale 1 a pixel is a point, so counts compare directly with areas.
    auto redPixels = [this] {
        Ref<GFImage> picture = GFImage::makeWithContentsOfFile(at("out.png"));
        size_t red = 0;
        for (size_t y = 0; picture && y < picture->height(); ++y)
            for (size_t x = 0; x < picture->width(); ++x)
                if (picture->pixelAt(x, y).isNear({255, 0, 0, 255}, 8)) ++red;
        return red;
    };
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("canvas.json")), 0) << read("stderr");
    // Has to be taken here, because the second run writes over out.png.
    const size_t redBefore = redPixels();
    std::vector<OBValue> lines = jsonLines();
    ASSERT_GE(lines.size(), 10u) << read("stdout");
    EXPECT_EQ(lines[0]["label"].stringValue(), "A lighthouse at night");
    EXPECT_NE(lines[1]["label"].stringValue().find("Harbour at dawn"), std::string::npos) << lines[1]["label"].stringValue();
    const char* places[] = {"upper left", "upper middle", "upper right", "middle left", "middle right", "lower left", "lower middle", "lower right"};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NE(lines[2 + i]["label"].stringValue().find(places[i]), std::string::npos) << lines[2 + i]["label"].stringValue();
        // Bit 12 of the traits; an element carrying it is one the increment step can act on.
        EXPECT_EQ(lines[2 + i]["traits"].longLongValue() & 0x1000, 0x1000) << "adjustable";
    }
    // Compares top edges. An element may start up to 100 higher than the one before it, which
    // leaves room for neighbours that overlap.
    for (size_t i = 1; i < lines.size(); ++i)  // top to bottom
        EXPECT_GE(lines[i]["frame"].array()[1].doubleValue(), lines[i - 1]["frame"].array()[1].doubleValue() - 100) << i;
    const OBValue knob = lines[9];
    // The text box steps back: its text is one element, carrying its links, and each link is one more.
    auto lineWith = [&lines](const char* key, const char* words) {
        auto found = std::find_if(lines.begin(), lines.end(), [&](const OBValue& l) { return l[key].stringValue() == words; });
        return found == lines.end() ? OBValue() : *found;
    };
    const OBValue box = lineWith("value", "Read the guide online");
    ASSERT_TRUE(box.isDictionary()) << read("stdout");
    ASSERT_EQ(box["links"].array().size(), 1u);
    const OBValue& boxLink = box["links"].array()[0];
    EXPECT_EQ(boxLink["range"].array()[0].longLongValue(), 9);
    EXPECT_EQ(boxLink["range"].array()[1].longLongValue(), 5);
    EXPECT_EQ(boxLink["url"].stringValue(), "https://example.org/guide");
    const OBValue link = lineWith("label", "guide");
    ASSERT_TRUE(link.isDictionary()) << read("stdout");
    EXPECT_EQ(link["traits"].longLongValue() & 0x2, 0x2) << "the link trait";
    const OBArray& boxFrame = box["frame"].array();
    const OBArray& linkFrame = link["frame"].array();
    // The link has to lie strictly inside the box from left to right, as words stand on both sides
    // of it, while its top may meet the box's top.
    EXPECT_GT(linkFrame[0].doubleValue(), boxFrame[0].doubleValue()) << "over \"guide\", inside the box";
    EXPECT_LT(linkFrame[0].doubleValue() + linkFrame[2].doubleValue(), boxFrame[0].doubleValue() + boxFrame[2].doubleValue());
    EXPECT_GE(linkFrame[1].doubleValue(), boxFrame[1].doubleValue());

    ASSERT_EQ(run("--scale 1 --accessibility --json --swipe 9 --increment 1 " + at("out.png") + " " + at("canvas.json")), 0)
        << read("stderr");
    lines = jsonLines();
    const size_t steps = lines.size();
    ASSERT_GE(steps, 3u) << read("stdout");
    // The focused knob, then the step: the knob's line again and what it posted.
    size_t stepped = 0;
    // The knob's label turns up in the listing, in the focused line and again after the step.
    // Keeping the last match picks the one read after the step.
    for (size_t i = 0; i < steps; ++i)
        if (lines[i]["label"].stringValue() == knob["label"].stringValue()) stepped = i;
    // Zero would mean that no line matched, since the knob is not the first element.
    ASSERT_GT(stepped, 0u);
    const OBArray& before = knob["frame"].array();
    const OBArray& after = lines[stepped]["frame"].array();
    // One step takes the shape from 200 x 100 to 210 x 105, so its lower right corner moves by 10
    // and 5. The red area grows by 22050 - 20000 = 2050 pixels.
    EXPECT_EQ(after[0].doubleValue() - before[0].doubleValue(), 10) << read("stdout");
    EXPECT_EQ(after[1].doubleValue() - before[1].doubleValue(), 5);
    EXPECT_NE(read("stdout").find("UXAccessibilityLayoutChangedNotification"), std::string::npos);
    // The picture is drawn after the step: the shape is 210 x 105 now (its knobs, drawn over its edges, hide a
    // little of it, less than one knob's area either way).
    EXPECT_NEAR(double(redPixels()) - double(redBefore), 210.0 * 105 - 200.0 * 100, 100) << redBefore;
}

// A textbook page's table, text box and formula for the screen reader: the table's nine cells row by row with
// their texts (a checkbox in words), the text box as its text, the fraction as a math element; a body cell
// reached by swiping is selected by activating it.
TEST_F(UXRenderAccessibility, ATableATextBoxAndAnEquationReadAsCellsTextAndMath) {
    writeTablePage();
    // The shift by 42 needs a 64-bit operand, as a plain int is too narrow for it.
    constexpr int64_t kSelected = 1 << 3, kMath = int64_t(1) << 42;
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("page.json")), 0) << read("stderr");
    std::vector<OBValue> lines = jsonLines();
    // Nine cells, the text and the equation. The exact count also shows that neither the table nor
    // the text box adds a line for itself.
    ASSERT_EQ(lines.size(), 11u) << read("stdout");
    const char* values[] = {"Item", "Done", "Note", "Pens", "checked", "blue", "Ink", "unchecked", "black"};
    for (size_t i = 0; i < 9; ++i) EXPECT_EQ(lines[i]["value"].stringValue(), values[i]) << i << " " << read("stdout");
    EXPECT_NE(lines[4]["value"].stringValue(), "1") << "a checkbox is spoken as a word";
    EXPECT_EQ(lines[9]["value"].stringValue(), "Halve the amount") << "the text box steps back for its text";
    // This and the references taken from it point into lines, so they must not be used once lines
    // is filled again below.
    const OBValue& equation = lines[10];
    EXPECT_EQ(equation["traits"].longLongValue() & kMath, kMath) << read("stdout");
    EXPECT_FALSE(lines[9].dictionary().contains("math"));
    const OBValue& math = equation["math"];
    EXPECT_EQ(math["AXMType"].stringValue(), "Row") << read("stdout");
    // The structure is a row holding one fraction: Term1 is the x above the bar and Term2 the 2
    // below it.
    const OBValue& fraction = math["AXMChildren"][0];
    EXPECT_EQ(fraction["AXMType"].stringValue(), "Fraction");
    EXPECT_EQ(fraction["Term1"]["AXMContent"].stringValue(), "x");
    EXPECT_EQ(fraction["Term1"]["AXMFontStyle"].stringValue(), "StyleItalic");
    EXPECT_EQ(fraction["Term2"]["AXMContent"].stringValue(), "2");

    // Swiping from the first element to the fourth cell ("Pens"), then activating it.
    ASSERT_EQ(run("--scale 1 --accessibility --json --swipe 3 --activate " + at("out.png") + " " + at("page.json")), 0)
        << read("stderr");
    lines = jsonLines();
    ASSERT_GE(lines.size(), 16u) << read("stdout");
    EXPECT_EQ(lines[14]["value"].stringValue(), "Pens") << read("stdout");
    // Unselected while merely focused, so the trait found on the last line can only have come with
    // the activation.
    EXPECT_EQ(lines[14]["traits"].longLongValue() & kSelected, 0);
    EXPECT_EQ(lines.back()["value"].stringValue(), "Pens") << read("stdout");
    EXPECT_EQ(lines.back()["traits"].longLongValue() & kSelected, kSelected) << "selected after its activation";
}

TEST_F(UXRenderAccessibility, EquationsAndTextBoxesAreReadAndBadOnesRefused) {
    // Wraps the given infos in one canvas and replaces tree.json, so each call starts a fresh
    // tree.
    auto write = [this](const std::string& infos) {
        std::ofstream(at("tree.json")) << R"({"subviews": [{"class": "RVDCanvasView", "frame": [0, 0, 375, 400], "infos": [)" << infos
                                       << "]}]}";
    };
    // A TeX equation is still an element with the math trait, with no structure to offer.
    write(R"({"frame": [20, 20, 80, 40], "equation": {"mathml": "\\frac{x}{2}"}},
             {"frame": [20, 100, 200, 40], "textBox": "Boxed words"}, {"frame": [20, 200, 200, 40], "text": "Shaped words"})");
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("tree.json")), 0) << read("stderr");
    const std::vector<OBValue> lines = jsonLines();
    ASSERT_EQ(lines.size(), 3u) << read("stdout");
    // Compared as a whole, not masked: the equation has the math trait and no other.
    EXPECT_EQ(lines[0]["traits"].longLongValue(), int64_t(1) << 42);
    EXPECT_FALSE(lines[0].dictionary().contains("math")) << "no MathML, no math";
    EXPECT_EQ(lines[1]["value"].stringValue(), "Boxed words");
    EXPECT_EQ(lines[2]["value"].stringValue(), "Shaped words");

    // One info the tool has to refuse, with a part of the message it must give.
    struct Case {
        const char* info;
        const char* message;
    };
    // Each case breaks one rule: no MathML, an image that is no string, an image file that does
    // not exist, and no frame.
    for (const Case& c : {Case{R"({"frame": [0, 0, 10, 10], "equation": {}})", "needs its \"mathml\""},
                          Case{R"({"frame": [0, 0, 10, 10], "equation": {"mathml": "<math/>", "image": 3}})", "image is a file name"},
                          Case{R"({"frame": [0, 0, 10, 10], "equation": {"mathml": "<math/>", "image": "gone.png"}})", "cannot read"},
                          Case{R"({"equation": {"mathml": "<math/>"}})", "needs a frame"}}) {
        write(c.info);
        // Run without --accessibility, so the refusal belongs to reading the tree and not to the
        // screen reader. Any code but 0 will do.
        EXPECT_NE(run(at("out.png") + " " + at("tree.json")), 0) << c.info;
        EXPECT_NE(read("stderr").find(c.message), std::string::npos) << read("stderr");
    }
}

// With "ReportValidationErrors" on, the page's table, text box and equation name nothing the engine lacks: no
// validation line names the classes and members they are read through, and every word they speak is in the
// strings table. (Charts, table editing and the editor's own screens are not in this program.)
TEST_F(UXRenderAccessibility, ReadingTheTablePageReportsNothingMissingOfWhatItUses) {
    writeTablePage();
    // The preference file has to be in place before the tool starts.
    const auto preferences = dir / "root/var/mobile/Library/Preferences";
    std::filesystem::create_directories(preferences);
    std::ofstream(preferences / "com.orivane.Accessibility.plist")
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
           R"(<key>ReportValidationErrors</key><true/></dict></plist>)";
    ASSERT_EQ(run("--scale 1 --accessibility --json " + at("out.png") + " " + at("page.json")), 0) << read("stderr");
    std::vector<std::string> reports;
    std::istringstream err(read("stderr"));
    for (std::string line; std::getline(err, line);)
        if (line.find("RVAccessibility validation error") != std::string::npos) reports.push_back(line);
    // Without this the loop below would pass on an empty list, and a preference that was not read
    // would look like a page with nothing missing.
    ASSERT_FALSE(reports.empty()) << "the preference is read: the absent chart classes are reported";
    // Matched as substrings. The space after "RVTCell" and "RVWPRep" keeps longer names that
    // merely begin that way from matching. The last entry is a piece of a message, not a class
    // name.
    const char* used[] = {"RVTCell ", "RVTCellRegion", "RVTTableSelection", "RVTEditingState", "RVTMasterLayout",
                          "RVTConfiguration", "RVTTableStylePreset", "RVTTableInfo", "RVTTableRep", "RVTTableModel",
                          "RVTWPTableInfo", "RVWPEquationRep", "RVWPEquationInfo", "RVWPTextMagnifierRenderer",
                          "RVWPShapeRep", "RVWPShapeInfo", "RVWPParagraphStyle", "RVWPListStyle", "RVWPColumn",
                          "RVWPRep ", "RVDTextInputResponder", "RVKSegmentedControl", "RVDShadowSwatch",
                          "RVKAVPlayerController", "UXMenuController", "UXInputSetHostView", "could not be found"};
    for (const std::string& line : reports)
        for (const char* name : used) EXPECT_EQ(line.find(name), std::string::npos) << line;
}

TEST_F(UXRenderAccessibility, AnActionTheFocusedElementDoesNotOfferFailsTheTool) {
    // The quotes keep the two words together as one action name. The button is focused but does
    // not offer the action, which ends the run with 1, whereas the option without --accessibility
    // below ends it with 2.
    EXPECT_EQ(run("--accessibility --swipe 0 --action 'Toggle playback' " + at("out.png") + " " + at("screen.json")), 1);
    EXPECT_NE(read("stderr").find("performed no action \"Toggle playback\""), std::string::npos) << read("stderr");
    EXPECT_EQ(run("--action Play " + at("out.png") + " " + at("screen.json")), 2);
    EXPECT_NE(read("stderr").find("go with --accessibility"), std::string::npos) << read("stderr");
}
