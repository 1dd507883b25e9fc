// folians-book read with the screen reader: the page as one element, the reader's named buttons, and the
// scroll gesture turning the page (or failing on the last one).
#include "tools/folians-book/FoliansBookTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

using foliansbooktest::jsonLines;
using foliansbooktest::runTool;
using foliansbooktest::ToolRun;

// Shifted as a uint64_t because a shift by 48 would overflow a plain int; the tests cast the
// printed traits back to uint64_t before masking.
constexpr uint64_t kBookContentTrait = uint64_t(1) << 48;
constexpr uint64_t kButtonTrait = 1;

// The body goes in unescaped, so it must be well-formed XHTML by itself.
std::string chapter(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c</title></head>"
           "<body>" + body + "</body></html>\n";
}

// Each test gets a fresh object, hence its own device root and book. root is declared first
// because the initialisers of tmp and book call it.
class FoliansBookReadAccessibility : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    std::string tmp = root.makeFolder("/work/tmp");
    std::string book = root.makeFolder("/work/book");
    // Numbers the runs, so a test that runs the tool several times gives each run a name of its
    // own.
    int runs = 0;

    // Each chapter holds one short paragraph, so the tests can count on one page a chapter:
    // chapter 2 is page 2 of 3. Its image and link stand in the middle of the sentence, which lets
    // a test check the order in which they are spoken.
    void SetUp() override {
        foliansbooktest::writeFiles(
            book, {{"mimetype", "application/epub+zip"},
                   {"META-INF/container.xml", foliansbooktest::kContainerXML},
                   {"OEBPS/content.opf",
                    foliansbooktest::packageOPF("read-ax", "Spoken",
                                                "<item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                                "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
                                                "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/>",
                                                "<itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/>")},
                   {"OEBPS/ch1.xhtml", chapter("<p>The first page of the book.</p>")},
                   {"OEBPS/ch2.xhtml",
                    chapter("<p>Second page begins here, beside <img alt=\"a red kite\" "
                            "src=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==\"/> "
                            "and a <a href=\"ch3.xhtml\">link to the third</a> to follow.</p>")},
                   {"OEBPS/ch3.xhtml", chapter("<p>The third and last page.</p>")}});
    }
    // A failed run is only recorded, and whatever lines it printed are still answered, so callers
    // check that there are some before they take front() or back(). Runs meant to fail call
    // runTool directly instead.
    std::vector<OBValue> read(const std::string& args) {
        ToolRun r = runTool(FOLIANS_BOOK_TOOL, "read '" + book + "' --width 320 --height 480 " + args, tmp, "r" + std::to_string(runs++));
        EXPECT_EQ(r.status, 0) << r.err;
        return jsonLines(r);
    }
    // The output mixes page, element and notification lines, told apart by the keys they carry.
    // The lines kept stay in the order printed.
    static std::vector<OBValue> withKey(const std::vector<OBValue>& lines, const char* key) {
        std::vector<OBValue> out;
        std::copy_if(lines.begin(), lines.end(), std::back_inserter(out), [&](const OBValue& l) { return !l[key].isNull(); });
        return out;
    }
    static std::vector<OBValue> elements(const std::vector<OBValue>& lines) { return withKey(lines, "traits"); }
    static std::vector<std::string> spoken(const std::vector<OBValue>& lines) {
        std::vector<std::string> out;
        for (const OBValue& l : withKey(lines, "notification")) out.push_back(l["text"].string());
        return out;
    }
};

}  // namespace

// Page 2 must come out as a single element whose label runs through the text, the image's
// alternative text and the link.
TEST_F(FoliansBookReadAccessibility, ThePageIsOneElementNamingItsImageAndLinkInPlaceAndTheButtonsHaveNames) {
    const std::vector<OBValue> lines = read("--page 2 --accessibility --json");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front()["page"].longLongValue(), 2);
    std::vector<OBValue> pages, buttons;
    for (const OBValue& e : elements(lines)) {
        const uint64_t traits = uint64_t(e["traits"].longLongValue());
        // The page's trait is tested first, so an element carrying both traits counts as a page
        // and not as a button.
        if (traits & kBookContentTrait) pages.push_back(e);
        else if (traits & kButtonTrait) buttons.push_back(e);
    }
    ASSERT_EQ(pages.size(), 1u) << "one element for the page";
    const std::string label = pages.front()["label"].string();
    // rfind from position 0 can match only at the start, so this checks that the label begins with
    // the page's first words.
    EXPECT_EQ(label.rfind("Second page begins here", 0), 0u) << label;
    const size_t kite = label.find("a red kite"), link = label.find("link to the third");
    EXPECT_NE(kite, std::string::npos) << label;
    // Needed beside the order check below: a missing link gives npos, the largest size_t, and the
    // image would then still seem to come before it.
    EXPECT_NE(link, std::string::npos) << label;
    EXPECT_LT(kite, link) << "in place, in reading order: " << label;
    ASSERT_FALSE(buttons.empty());
    for (const OBValue& b : buttons) EXPECT_FALSE(b["label"].string().empty()) << b["frame"].array().size();
}

TEST_F(FoliansBookReadAccessibility, AScrollLeftTurnsForwardAndSpeaksThePageAndTheLastPageRefuses) {
    struct Case {
        int64_t from, to;
        const char* spokenPart;
    };
    // A scroll left from page 2 reaches page 3 and speaks "3 of 3"; from page 3 there is nothing
    // further, so the failure is spoken and the page stays 3.
    const Case cases[] = {{2, 3, "3 of 3"}, {3, 3, "AXPageScrollFailed"}};
    for (const Case& c : cases) {
        const std::vector<OBValue> lines = read("--page " + std::to_string(c.from) + " --accessibility --json --scroll left");
        const std::vector<std::string> said = spoken(lines);
        // Other announcements may be spoken too, so it is enough that one of them holds the
        // expected part.
        EXPECT_TRUE(std::any_of(said.begin(), said.end(), [&](const std::string& s) { return s.find(c.spokenPart) != std::string::npos; }))
            << c.from << ": " << (said.empty() ? "nothing" : said.front());
        ASSERT_FALSE(lines.empty());
        // The page reached is printed after the scroll's notifications, so it is the last line;
        // the first one tells the page the reader opened on.
        EXPECT_EQ(lines.back()["page"].longLongValue(), c.to) << c.from;
    }
}

TEST_F(FoliansBookReadAccessibility, TheScreenReadersOptionsGoWithAccessibility) {
    for (const char* option : {"--scroll left", "--appearance"}) {
        // Run without --accessibility on purpose: the options are refused as a usage error, status
        // 2.
        ToolRun r = runTool(FOLIANS_BOOK_TOOL, "read '" + book + "' --page 1 " + option, tmp, "usage" + std::to_string(runs++));
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_NE(r.err.find("go with --accessibility"), std::string::npos) << r.err;
    }
}

// The chrome (its buttons, the page number and the adjustable scrubber) and, with --appearance, the
// appearance popover: its size buttons named, its brightness slider named, adjustable and valued.
TEST_F(FoliansBookReadAccessibility, TheChromeAndTheAppearancePopoversControlsAreNamedAndValued) {
    constexpr uint64_t kAdjustableTrait = uint64_t(1) << 12;
    const std::vector<OBValue> lines = read("--page 2 --accessibility --json --appearance");
    std::map<std::string, OBValue> byLabel;
    // emplace keeps the first element of each label, and the reader's elements are printed before
    // the popover's, so where both use a label the reader's is the one checked.
    for (const OBValue& e : elements(lines)) byLabel.emplace(e["label"].string(), e);
    for (const char* name : {"Library", "Contents", "Appearance", "Search", "Bookmark", "Decrease font size", "Increase font size"}) {
        // Asserted before the lookup below, since operator[] on a missing name would insert an
        // empty value and hide what is wrong.
        ASSERT_TRUE(byLabel.count(name)) << name;
        EXPECT_TRUE(uint64_t(byLabel[name]["traits"].longLongValue()) & kButtonTrait) << name;
    }
    ASSERT_TRUE(byLabel.count("Page number"));
    EXPECT_EQ(byLabel["Page number"]["value"].string(), "2 of 3");
    ASSERT_TRUE(byLabel.count("Page scrubber"));
    EXPECT_TRUE(uint64_t(byLabel["Page scrubber"]["traits"].longLongValue()) & kAdjustableTrait);
    // The base popover's getter names its slider too ("Brightness slider"); whichever name was put last is read.
    auto slider = std::find_if(byLabel.begin(), byLabel.end(), [](const auto& e) {
        // The label's start alone is not enough: the trait makes sure it is the slider and not
        // some other control named for brightness.
        return e.first.rfind("Brightness", 0) == 0 && (uint64_t(e.second["traits"].longLongValue()) & kAdjustableTrait);
    });
    ASSERT_NE(slider, byLabel.end()) << "an adjustable brightness slider";
    const std::string brightness = slider->second["value"].string();
    // Must stop the test here, as back() on an empty string is undefined.
    ASSERT_FALSE(brightness.empty());
    EXPECT_EQ(brightness.back(), '%') << brightness;
}

TEST_F(FoliansBookReadAccessibility, EveryElementListsItsActionsAndAnActionNoElementOffersFailsTheTool) {
    const std::vector<OBValue> lines = read("--page 1 --accessibility --json");
    ASSERT_FALSE(elements(lines).empty());
    // An element without custom actions is expected to print an empty array, not to leave the key
    // out.
    for (const OBValue& e : elements(lines)) EXPECT_TRUE(e["actions"].isArray()) << e["label"].stringValue();
    ToolRun r = runTool(FOLIANS_BOOK_TOOL, "read '" + book + "' --width 320 --height 480 --page 1 --accessibility --json --action 'No such action'",
                        tmp, "action");
    // Status 1 is a run that started and failed, here because no element performed the action; the
    // same option without --accessibility is a usage error, status 2, below.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("performed no action \"No such action\""), std::string::npos) << r.err;
    ToolRun usage = runTool(FOLIANS_BOOK_TOOL, "read '" + book + "' --page 1 --action Play", tmp, "action-usage");
    EXPECT_EQ(usage.status, 2);
}
