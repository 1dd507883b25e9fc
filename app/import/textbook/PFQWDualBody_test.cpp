/*
 * These tests read a one-chapter document with a style sheet of page masters and inspect the pages
 * that the end of `body` leaves behind. They follow the reader's steps: which flows give body
 * boxes, what a box takes from its slot, how boxes and floating drawables are ordered, and which
 * characters and inline drawables fall to each page. The last one checks the flag on the flow
 * page, which depends on the book's orientation lock. Most results come from the read itself; one
 * test changes the page cache afterwards and calls the box step directly.
 */
#include "app/import/textbook/PFQWDualBody.h"

#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWPlacementTesting.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXModelBodyTextInfo.h"
#include "app/textbook/model/HXModelFlowPageInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"
#include "platform/frameworks/rvreading/styles/RVWPColumns.h"
#include "platform/frameworks/rvreading/styles/RVWPPadding.h"

#include <gtest/gtest.h>

namespace {

using pfqwtest::ContentRead;

// The sheet is linked from the head as "c.css" and served from the document's own file list, so
// the name must be the same in both places.
ContentRead readPages(const std::string& css, const std::string& body, Ref<OBObject> book = nullptr) {
    return ContentRead(
        ContentRead::Document{pfqwtest::xhtml(pfqwtest::linkedSheet("c.css"), body), {{"c.css", css}}, std::move(book)});
}

std::vector<Ref<HXModelPageInfo>> pagesOf(const ContentRead& read) {
    return read.state->paginatedState()->contentNodeBody()->pages();
}

GFRect frameOf(const RVDInfo* info) { return {info->geometry()->position(), info->geometry()->size()}; }

// The slots are listed as a then b, but b has the lower z-index. Flow order and stacking order
// therefore differ, and a test can tell which of them it sees. The text has no enclosing page
// rule; each test puts it inside one.
const std::string kSlots = "::slot(a) { left: 10pt; top: 20pt; width: 100pt; height: 50pt; z-index: 2 }"
                           "::slot(b) { left: 200pt; top: 0pt; width: 30pt; height: 40pt; z-index: 1 }";

// Boxes follow the order of the slot ids in the flow. "f(b, nowhere)" still gives b its box, while
// "f(a), g(b)" gives none although both slots exist, since only a page with exactly one flow is
// filled.
TEST(PFQWDualBody, APagesOneFlowGetsABodyBoxPerSlot) {
    struct Case {
        const char* name;
        std::string flows;
        size_t flowCount;
        std::vector<GFRect> boxes;
    } cases[] = {
        {"one flow of two slots", "f(a, b)", 1, {{{10, 20}, {100, 50}}, {{200, 0}, {30, 40}}}},
        {"a slot the page lacks is skipped", "f(b, nowhere)", 1, {{{200, 0}, {30, 40}}}},
        {"two flows", "f(a), g(b)", 2, {}},
        {"positioned slots and no flow", "a, b", 0, {}},
    };
    for (const Case& c : cases) {
        ContentRead read = readPages("@page ::nth-instance { width: 400pt; height: 300pt; " + kSlots +
                                         " -folians-positioned-slots: " + c.flows + "; }",
                                     "<p>a</p>");
        // Has to stop the test on failure, because the first page is indexed below.
        ASSERT_EQ(pagesOf(read).size(), 1u) << c.name;
        auto* cache = dynamic_cast<PFSPageCache*>(read.state->paginatedState()->pageCache().get());
        // Confirms how the sheet was parsed, so that a missing box can be traced to the number of
        // flows and not to a master that was read differently.
        EXPECT_EQ(cache->pageWithIndex(0)->flows().size(), c.flowCount) << c.name;
        const std::vector<Ref<HXModelBodyTextInfo>> boxes = pagesOf(read)[0]->modelBodyInfos();
        ASSERT_EQ(boxes.size(), c.boxes.size()) << c.name;
        for (size_t i = 0; i < boxes.size(); ++i) EXPECT_EQ(frameOf(boxes[i].get()), c.boxes[i]) << c.name << " box " << i;
    }
}

// The sheet lists slots without a flow, so the read itself makes no box and the cache can be
// changed freely. The method is then called again on the finished state.
TEST(PFQWDualBody, AFlowOfItsNameAloneGivesNoBodyBox) {
    // Style sheets write no such flow; a page cache may hold one.
    ContentRead read = readPages("@page ::nth-instance { " + kSlots + " -folians-positioned-slots: a, b; }", "<p>a</p>");
    auto* cache = dynamic_cast<PFSPageCache*>(read.state->paginatedState()->pageCache().get());
    // The flow has one item, its name, so there are no slot ids to visit and the answer is false.
    cache->pageWithIndex(0)->addFlow({"f"});
    EXPECT_FALSE(PFQWDualBody::createBodiesWithContentState(read.state.get()));
    EXPECT_TRUE(pagesOf(read).at(0)->modelBodyInfos().empty());
    // This flow does name an existing slot, yet it is the second one on the page, and a page with
    // two flows is passed over.
    cache->pageWithIndex(0)->addFlow({"b", "g"});
    EXPECT_FALSE(PFQWDualBody::createBodiesWithContentState(read.state.get())) << "two flows";
}

// Slot a declares columns, padding and alignment; slot b declares none of them. The property
// numbers are those the reader writes: 148 for columns, 145 for padding and 149 for vertical
// alignment.
TEST(PFQWDualBody, ABodyBoxTakesItsSlotsColumnsPaddingAndAlignment) {
    ContentRead read = readPages(
        "@page ::nth-instance { width: 400pt; height: 300pt;"
        " ::slot(a) { width: 100pt; height: 50pt; -folians-column-count: 2; padding: 5pt; vertical-align: bottom }"
        " ::slot(b) { width: 100pt; height: 50pt } -folians-positioned-slots: f(a, b); }",
        "<p>a</p>");
    const std::vector<Ref<HXModelBodyTextInfo>> boxes = pagesOf(read).at(0)->modelBodyInfos();
    ASSERT_EQ(boxes.size(), 2u);
    RVWPColumnStyle* styled = boxes[0]->columnStyle();
    ASSERT_TRUE(styled);
    EXPECT_EQ(styled->name(), "Body a Column Style");
    EXPECT_TRUE(styled->isVariation());
    auto columns = styled->valueForProperty(148).objectAs<RVWPColumns>();
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->columnCount(), 2u);
    auto padding = styled->valueForProperty(145).objectAs<RVWPPadding>();
    ASSERT_TRUE(padding) << "the slot's padding is the column padding";
    EXPECT_EQ(padding->top(), 5);
    // The padding must appear under 145 and nowhere near it: property 146 stays unset.
    EXPECT_FALSE(styled->containsProperty(146));
    // "bottom" maps to 2; the slot without the property gives 0 below.
    EXPECT_EQ(styled->intValueForProperty(149), 2);
    RVWPColumnStyle* plain = boxes[1]->columnStyle();
    ASSERT_TRUE(plain);
    // Absent entries matter here: a slot that declares no columns or padding must not override
    // them with empty values.
    EXPECT_FALSE(plain->containsProperty(148));
    EXPECT_FALSE(plain->containsProperty(145));
    EXPECT_EQ(plain->intValueForProperty(149), 0);
}

// Both slots refer to the same hint file and differ in the part they ask for. Slot a's 1 + 2 = 3
// stays within the file, while slot b's 2 + 5 = 7 goes past it and leaves the box without hints.
TEST(PFQWDualBody, ABodyBoxTakesItsSlotsPartOfTheHintFile) {
    // The link carries the paginated media, matching the paginated storage that body boxes look
    // their hints up with.
    const std::string head = pfqwtest::linkedSheet("c.css") + "<link type=\"application/x-folians+linehints\" href=\"h.plist\" media=\"" +
                             pfqwtest::kPaginatedMedia + "\"/>";
    const std::string css = "@page ::nth-instance { ::slot(a) { width: 10pt; -folians-line-hints: box p h 1 2 }"
                            " ::slot(b) { width: 10pt; -folians-line-hints: box p h 2 5 } -folians-positioned-slots: f(a, b); }";
    ContentRead read(ContentRead::Document{
        pfqwtest::xhtml(head, "<p>a</p>"),
        {{"c.css", css}, {"h.plist", pfqwtest::hintFile(1, 3)}}, nullptr});
    const std::vector<Ref<HXModelBodyTextInfo>> boxes = pagesOf(read).at(0)->modelBodyInfos();
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_TRUE(boxes[0]->lineHints());
    EXPECT_EQ(boxes[0]->lineHints()->count(), 2u);
    EXPECT_FALSE(boxes[1]->lineHints()) << "hints past the file's";
}

// The image is placed in slot a while the body is being read; the boxes for a and b are made when
// it ends. Figure and box a share z-index 2, so the order between them shows that equal indexes
// keep the order of placement.
TEST(PFQWDualBody, APagesZOrderIsItsTextThenItsDrawablesByZIndex) {
    ContentRead read = readPages("@page ::nth-instance { width: 400pt; height: 300pt; " + kSlots +
                                     " -folians-positioned-slots: f(a, b); }",
                                 "<p>x</p><img style=\"-folians-slot: a\"/>");
    const Ref<HXModelPageInfo> page = pagesOf(read).at(0);
    const std::vector<Ref<HXModelBodyTextInfo>> boxes = page->modelBodyInfos();
    ASSERT_EQ(boxes.size(), 2u);
    ASSERT_EQ(page->floatingDrawables().size(), 1u);
    const std::vector<Ref<OBObject>> order = pfqwtest::zOrderOf(page.get());
    // Four entries: the body storage, two body boxes and one figure. The flow is f(a, b), so
    // boxes[0] is a and boxes[1] is b.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0].get(), read.state->paginatedState()->contentNodeBody()->bodyStorage().get());
    EXPECT_EQ(order[1].get(), boxes[1].get()) << "z-index 1";
    EXPECT_EQ(order[2].get(), page->floatingDrawables()[0].get()) << "z-index 2, placed first";
    EXPECT_EQ(order[3].get(), boxes[0].get()) << "z-index 2, its box made at the body's end";
}

// The relative page of each inline drawable in the paginated text, in text order.
std::vector<uint64_t> drawablePages(const ContentRead& read) {
    std::vector<uint64_t> pages;
    RVWPStorage* text = read.paginated();
    text->enumerateAttachmentsInTextRange_usingBlock(text->range(), [&](RVWPAttachment* attachment, uint64_t) {
        if (auto* drawable = dynamic_cast<RVWPDrawableAttachment*>(attachment))
            pages.push_back(read.state->paginatedState()->contentNodeBody()->relativePageIndexForInfo(drawable->drawable().get()));
    });
    return pages;
}

// Page starts come from the layout hints in the text, and each end is the next start or the text
// length. Inline drawables are checked too, since the same pass gives them their pages.
TEST(PFQWDualBody, PagesGetTheTextFromTheirStartToTheNextPagesStart) {
    const std::string pageBreak = "<a style=\"-folians-layout-hint: page\"></a>";
    // The value a page reports for its start and end when no range was written to it.
    constexpr uint64_t kNone = PFXHtmlDocMediaState::kNotFound;
    // Two page rules give two pages, so each case lists two ranges.
    const std::string twoPages = "@page ::nth-instance { width: 10pt } @page ::nth-instance { width: 10pt }";
    struct Case {
        const char* name;
        std::string body;
        std::vector<std::pair<uint64_t, uint64_t>> ranges;
        std::vector<uint64_t> drawablePages;
    } cases[] = {
        {"two starts", pageBreak + "<p>ab</p>" + pageBreak + "<p>cd</p>", {{0, 2}, {2, 5}}, {}},
        {"a drawable at a page's first character is on that page",
         "<p>" + pageBreak + "a<img/>b" + pageBreak + "<img/>c<img/></p>", {{0, 3}, {3, 6}}, {0, 1, 1}},
        {"a drawable before the first start is on page 0", "<p><img/>a" + pageBreak + "b" + pageBreak + "c</p>",
         {{2, 3}, {3, 4}}, {0}},
        {"no starts leave the pages without ranges", "<p>a<img/></p>", {{kNone, kNone}, {kNone, kNone}}, {0}},
    };
    for (const Case& c : cases) {
        // In the first case the text is "ab¶cd", 5 characters, and the second start is recorded at
        // 2, so the paragraph mark counts to page 1. In the second, drawables sit at 1, 3 and 5
        // with starts 0 and 3, which gives pages 0, 1 and 1. In the third, the drawable at 0 goes
        // to page 0 although that page's range begins at 2.
        ContentRead read = readPages(twoPages, c.body);
        const std::vector<Ref<HXModelPageInfo>> pages = pagesOf(read);
        ASSERT_EQ(pages.size(), c.ranges.size()) << c.name;
        for (size_t i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pages[i]->pageStartCharIndex(), c.ranges[i].first) << c.name << " page " << i;
            EXPECT_EQ(pages[i]->pageEndCharIndex(), c.ranges[i].second) << c.name << " page " << i;
        }
        EXPECT_EQ(drawablePages(read), c.drawablePages) << c.name;
    }
}

// A null lock leaves the key out of the summary, which the tests use for a book open to either
// orientation.
Ref<OBObject> bookLocked(const char* lock) {
    OBDictionary summary;
    if (lock) summary.set("book-info-orientation-lock", OBValue(lock));
    return HXBookDescription::makeWithAsset_summary(nullptr, std::move(summary));
}

// False is reached in two ways: without boxes the reader writes false, while for the locked book
// it writes nothing and the page keeps its initial value, even though boxes were made.
TEST(PFQWDualBody, TheFlowPageOfABookWithoutOrientationLockKnowsWhetherBodyTextFlows) {
    const std::string withBoxes = "@page ::nth-instance { " + kSlots + " -folians-positioned-slots: f(a, b); }";
    const std::string withoutBoxes = "@page ::nth-instance { " + kSlots + " -folians-positioned-slots: a, b; }";
    struct Case {
        const char* name;
        std::string css;
        Ref<OBObject> book;
        bool hasBodyFlow;
    } cases[] = {
        {"body boxes", withBoxes, bookLocked(nullptr), true},
        {"no body boxes", withoutBoxes, bookLocked(nullptr), false},
        {"a locked book's page is left", withBoxes, bookLocked("landscape-only"), false},
    };
    for (const Case& c : cases) {
        ContentRead read = readPages(c.css, "<object type=\"application/x-folians+flowhead\"></object><p>a</p>", c.book);
        // The reader sets the flag only on a flow page of this class, so the cast is checked
        // before the flag is read.
        auto* page = dynamic_cast<HXModelFlowPageInfo*>(read.state->flowState()->pageAtRelativeIndex(0).get());
        ASSERT_TRUE(page) << c.name;
        EXPECT_EQ(page->hasBodyFlow(), c.hasBodyFlow) << c.name;
    }
}

}  // namespace
