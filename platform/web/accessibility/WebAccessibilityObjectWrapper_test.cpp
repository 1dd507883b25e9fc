/*
 * Puts the wrapper, its text markers and a DOM range's box through two kinds of page: a chapter
 * parsed out of a zipped book, which has no layout, and a small page laid out under test metrics,
 * where frames, hits and lines have exact numbers. Many questions go through obSend with a
 * selector, so the registered names are exercised along with the answers. The tests that read a
 * page hold its document in a Ref while they ask, since wrappers and markers hold their nodes
 * weakly. Two tests change state beyond their own page, a preference and a method of the wrapper
 * class, and reset it before they check results.
 */
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityValidationTesting.h"
#include "platform/web/accessibility/WebAccessibilityTestBook.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMDocumentBuilder.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/layout/LayoutGeometry.h"
#include "platform/web/layout/LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A book chapter as an EPUB holds it: XHTML with a head, a heading, running text over inline markup,
// an image, a link and a script the reader never speaks.
constexpr std::string_view chapter = R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<head><title>Chapter One</title><style>p { margin: 0 }</style></head>
<body>
  <h1 id="c1">Chapter One</h1>
  <p id="p1">It was a <em>bright</em> cold day.</p>
  <img src="clock.png" alt="A clock striking thirteen"/>
  <p><a id="next" href="chapter2.xhtml">Next chapter</a></p>
  <script>var unread = 1;</script>
</body>
</html>)";

// The chapter as a reader opens it: out of a zipped book, through its container and package.
Ref<DOMDocument> load() {
    // The book is a local, so its folder is deleted on return; the document outlives it because
    // the entry's text has been read and parsed by then.
    WebAccessibilityTestBook book{std::string(chapter)};
    Ref<DOMDocument> d = book.firstChapter();
    // An ASSERT can't be used in a function that returns a value, so a caller that can't go on
    // without the document asserts again.
    EXPECT_TRUE(d);
    return d;
}

// Follows nextMarkerForMarker from the page's first marker and cuts one word at each stop: from
// the marker's offset to the next blank, or to the end of that node's text when no blank follows,
// as with "bright" alone inside its em.
std::vector<std::string> words(WebAccessibilityObjectWrapper* page) {
    std::vector<std::string> out;
    Ref<WebAccessibilityTextMarker> at = page->startTextMarker();
    // The guard ends the walk after 100 words, so a marker that failed to advance would show up as
    // a wrong list and not as a hang.
    for (int guard = 0; at && guard < 100; ++guard) {
        Ref<WebAccessibilityTextMarker> next = page->nextMarkerForMarker(at.get());
        Ref<DOMNode> node = at->liveNode();
        // substr throws when the offset is past the end, so a marker's offset has to lie within
        // its own node's text.
        const std::string text = node->textContent().substr(size_t(at->offset()));
        out.push_back(text.substr(0, text.find_first_of(" \n\t")));
        at = next;
    }
    return out;
}

}  // namespace

TEST(WebAccessibilityObjectWrapper, AChapterReadsWithRolesTextAndWordMarkers) {
    Ref<DOMDocument> document = load();
    ASSERT_TRUE(document);
    Ref<WebAccessibilityObjectWrapper> page = WebAccessibilityObjectWrapper::wrapperForNode(document.get());
    EXPECT_EQ(page->role(), "WebArea");
    EXPECT_EQ(WebAccessibilityObjectWrapper::wrapperForNode(document.get()).get(), page.get()) << "one per node";

    Ref<WebAccessibilityObjectWrapper> body = WebAccessibilityObjectWrapper::wrapperForNode(document->body());
    std::vector<std::string> roles, labels;
    for (const Ref<OBObject>& c : obSend<std::vector<Ref<OBObject>>>(body.get(), obSel("accessibilityElements"))) {
        roles.push_back(obSend<std::string>(c.get(), obSel("accessibilityRole")));
        labels.push_back(obSend<std::string>(c.get(), obSel("accessibilityLabel")));
    }
    // The body holds five elements with blank text between them; the script and the blanks are
    // dropped, which leaves four.
    EXPECT_EQ(roles, (std::vector<std::string>{"Heading", "Paragraph", "Image", "Paragraph"}));
    // The label joins three text runs, "It was a ", "bright" and " cold day.", across the em.
    EXPECT_EQ(labels[1], "It was a bright cold day.");
    EXPECT_EQ(labels[2], "A clock striking thirteen");
    Ref<WebAccessibilityObjectWrapper> link = WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("next"));
    EXPECT_EQ(obSend<uint64_t>(link.get(), obSel("accessibilityTraits")), UXAccessibilityTraitLink);
    std::string followed;
    // The handler writes through a reference to a local, so it must be set before the link is
    // activated and no link may be activated once the local is gone.
    document->setLinkHandler([&](DOMElement*, const std::string& url, const std::string&, DOMEvent*) { followed = url; });
    EXPECT_TRUE(obSend<bool>(link.get(), obSel("_accessibilityActivate")));
    // The relative href resolves against the chapter's own address, which is made from its entry
    // name: "chapter2.xhtml" takes the place of "chapter1.xhtml" under OEBPS/Text.
    EXPECT_EQ(followed, "book://test/OEBPS/Text/chapter2.xhtml") << "followed as a tap follows it";

    // Word by word through inline markup; the head and the script are never read.
    EXPECT_EQ(words(page.get()), (std::vector<std::string>{"Chapter", "One", "It", "was", "a", "bright", "cold",
                                                           "day.", "Next", "chapter"}));
    Ref<WebAccessibilityTextMarker> it = WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("p1"))
                                             ->startTextMarker();
    // Four steps on from "It": "was", "a", "bright", "cold". The temporary Refs live to the end of
    // the full statement, so the raw pointers passed inwards stay valid.
    Ref<WebAccessibilityTextMarker> cold = page->nextMarkerForMarker(page->nextMarkerForMarker(
        page->nextMarkerForMarker(page->nextMarkerForMarker(it.get()).get()).get()).get());
    // The second marker stands before "cold", so that word is left out, and so is the blank in
    // front of it.
    EXPECT_EQ(page->stringForTextMarkers({it, cold}), "It was a bright");
    EXPECT_EQ(page->stringForTextMarkers({cold, it}), "") << "out of order";

    // The page's pieces in order, the image as its wrapper; the object at a marker in the link is the link.
    OBValue pieces = page->arrayOfTextForTextMarkers(body->textMarkerRange());
    ASSERT_TRUE(pieces.isArray());
    std::vector<std::string> read;
    // A piece is either a string or an object; objects are written as their role in brackets so
    // that one list can show both kinds in order.
    for (const OBValue& p : pieces.array())
        read.push_back(p.isString() ? p.string() : "[" + obSend<std::string>(p.objectPointer(), obSel("accessibilityRole")) + "]");
    // The em splits the first paragraph into three runs, and each piece loses the blanks at its
    // ends.
    EXPECT_EQ(read, (std::vector<std::string>{"Chapter One", "It was a", "bright", "cold day.", "[Image]", "Next chapter"}));
    // Null, not an empty array, is the answer here, which is why the pieces above are checked with
    // isArray before they are walked.
    EXPECT_TRUE(page->arrayOfTextForTextMarkers({cold, it}).isNull());
    Ref<WebAccessibilityTextMarker> inLink = link->startTextMarker();
    EXPECT_EQ(page->objectForTextMarker(inLink.get()).get(), link.get());
}

// Goes through two stages in a fixed order: first the node is detached while a Ref still holds it,
// then that Ref is dropped and the node is freed.
TEST(WebAccessibilityObjectWrapper, AMarkerToARemovedNodeAnswersNone) {
    Ref<DOMDocument> document = load();
    ASSERT_TRUE(document);
    Ref<WebAccessibilityObjectWrapper> paragraph =
        WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById("p1"));
    Ref<WebAccessibilityTextMarker> marker = paragraph->startTextMarker();
    ASSERT_TRUE(marker);

    // Taken out but still held: out of its document, so none.
    Ref<DOMNode> removed = document->body()->removeChild(document->getElementById("p1"));
    // The weak reference can still be locked at this point; the marker answers none because the
    // document no longer contains the node.
    EXPECT_FALSE(marker->liveNode());
    EXPECT_FALSE(paragraph->nextMarkerForMarker(marker.get()));
    // The same marker twice is never out of order, so the empty text comes from the missing node
    // alone.
    EXPECT_EQ(paragraph->stringForTextMarkers({marker, marker}), "");
    // Freed: the wrapper and the marker hold it weakly and answer none.
    removed = nullptr;
    EXPECT_FALSE(paragraph->node());
    EXPECT_EQ(paragraph->label(), "");
    EXPECT_FALSE(marker->liveNode());
}

TEST(WebAccessibilityObjectWrapper, TheAppsValidationRowsForTheWrapperPass) {
    auto defaults = OBUserDefaults::makeWithSuiteName(std::string(UXAccessibilityPreferenceDomain));
    // Has to be on before the run starts, as the run's reports are what the test reads.
    defaults->setBool(true, "ReportValidationErrors");
    using C = UXValidationCheck;
    std::vector<std::string> reports = UXValidationRun::run({
        {C::Own, "WebAccessibilityObjectWrapper", "nextMarkerForMarker:"},
        {C::Own, "WebAccessibilityObjectWrapper", "_accessibilityActivate"},
        {C::Own, "WebAccessibilityObjectWrapper", "accessibilityPostProcessHitTest:"},
        {C::Own, "DOMRange", "boundingBox"},
    });
    // The setting lives in a named suite outside this test, so it is switched off again before the
    // result is judged.
    defaults->setBool(false, "ReportValidationErrors");
    EXPECT_TRUE(reports.empty()) << (reports.empty() ? "" : reports[0]);
}

namespace {

// Under the test metrics a unit is 8 px wide and a line 20 px tall: the paragraph's 100 px hold
// two four-letter words a line.
struct LaidOutPage {
    // "aaaa bbbb" is 9 units, 72 px, and fits in 100 px; a third word makes 14 units, 112 px, and
    // does not. The lines are therefore "aaaa bbbb", "cccc dddd" and "eeee", at y 20, 40 and 60
    // under the 20 px heading.
    Ref<DOMDocument> document = layoutTestPage(std::string(kLayoutOneParagraph) + " h1, p { margin: 0; font-size: 16px }"
                                               " p { width: 100px }",
                                               "<h1 id='h'>Title</h1><p id='p'>aaaa bbbb cccc dddd <a id='a' href='x'>eeee</a></p>");
    // Members are made in the order they are declared, so the document must stay above the layout
    // made from it. The wrappers are never handed the layout; holding it here keeps it alive while
    // they answer.
    Ref<LayoutGeometry> geometry = LayoutGeometry::make(document.get(), {}, GFSize{300, 400});
    Ref<WebAccessibilityObjectWrapper> page = WebAccessibilityObjectWrapper::wrapperForNode(document.get());
    Ref<WebAccessibilityObjectWrapper> wrapper(const char* id) {
        return WebAccessibilityObjectWrapper::wrapperForNode(document->getElementById(id));
    }
};

}  // namespace

TEST(WebAccessibilityObjectWrapper, FramesAndHitTestsComeFromTheLayout) {
    LaidOutPage laid;
    EXPECT_TRUE(GFRectEqualToRect(laid.wrapper("h")->frame(), GFRectMake(0, 0, 300, 20)));
    // Starts below the 20 px heading and is three lines of 20 px tall, with the width its style
    // sets.
    EXPECT_TRUE(GFRectEqualToRect(laid.wrapper("p")->frame(), GFRectMake(0, 20, 100, 60)));
    // The link's inline box: ascent to descent on the paragraph's third line.
    EXPECT_TRUE(GFRectEqualToRect(obSend<GFRect>(laid.wrapper("a").get(), obSel("accessibilityFrame")), GFRectMake(0, 62, 32, 16)));

    // The paragraph covers x 0 to 100 and y 20 to 80. A hit on y 45 is on its second line, yet the
    // label is the whole text node's, not that line's; y 70 falls in the link's box, and the last
    // point is clear of all content.
    struct Case {
        GFPoint point;
        std::string role, label;
    } cases[] = {
        {{4, 10}, "Heading", "Title"},               // the heading reads whole, not its text
        {{20, 45}, "StaticText", "aaaa bbbb cccc dddd"},
        {{10, 70}, "Link", "eeee"},
        {{250, 300}, "WebArea", ""},  // nothing there: the page itself
    };
    for (const Case& c : cases) {
        Ref<OBObject> hit = obSend<Ref<OBObject>>(laid.page.get(), obSel("accessibilityPostProcessHitTest:"), c.point);
        ASSERT_TRUE(hit);
        EXPECT_EQ(obSend<std::string>(hit.get(), obSel("accessibilityRole")), c.role) << c.point.x << "," << c.point.y;
        EXPECT_EQ(obSend<std::string>(hit.get(), obSel("accessibilityLabel")), c.label);
    }
    // A hit outside the asking wrapper's node answers the wrapper itself.
    EXPECT_EQ(laid.wrapper("h")->postProcessHitTest({20, 45}).get(), laid.wrapper("h").get());

    // The DOM range's box: "cccc" on the paragraph's second line.
    Ref<DOMRange> range = laid.document->createRange();
    DOMNode* text = laid.document->getElementById("p")->firstChild();
    // In "aaaa bbbb cccc dddd " the third word takes offsets 10 to 13, and the end offset is
    // exclusive.
    range->setStart_offset(text, 10);
    range->setEnd_offset(text, 14);
    // The word starts its line, so x is 0. The height is the full 20 px line, unlike the link's 16
    // px frame above.
    EXPECT_TRUE(GFRectEqualToRect(obSend<GFRect>(range.get(), obSel("boundingBox")), GFRectMake(0, 40, 32, 20)));
}

TEST(WebAccessibilityObjectWrapper, MarkersAtPointsAndTheirLinesAndTheNodesRange) {
    LaidOutPage laid;
    // y 45 is on the second line, which begins at offset 10. x 17 is nearest the boundary at 16
    // px, two units in, hence offset 12.
    Ref<WebAccessibilityTextMarker> at = laid.page->markerForPoint({17, 45});
    ASSERT_TRUE(at);
    EXPECT_EQ(at->offset(), 12) << "the boundary nearest x 17 on the second line";
    Ref<WebAccessibilityTextMarker> start = laid.page->lineStartMarker(at.get());
    Ref<WebAccessibilityTextMarker> end = laid.page->lineEndMarker(at.get());
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->offset(), 10);
    EXPECT_EQ(laid.page->stringForTextMarkers({start, end}), "cccc dddd");

    std::vector<Ref<OBObject>> whole = laid.wrapper("p")->textMarkerRange();
    ASSERT_EQ(whole.size(), 2u);
    // The range runs on from the paragraph's own text into the link's text node.
    EXPECT_EQ(laid.page->stringForTextMarkers(whole), "aaaa bbbb cccc dddd eeee");
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(laid.wrapper("h").get(), obSel("_accessibilityTextMarkerRange")).size(), 2u);

    // Without a layout there is no position at a point and no line.
    Ref<DOMDocument> bare = load();
    Ref<WebAccessibilityObjectWrapper> barePage = WebAccessibilityObjectWrapper::wrapperForNode(bare.get());
    EXPECT_FALSE(barePage->markerForPoint({10, 10}));
    // The start marker needs no layout, as the word walk over the same chapter shows, so the
    // missing answer is about the line.
    EXPECT_FALSE(barePage->lineStartMarker(barePage->startTextMarker().get()));
    EXPECT_TRUE(GFRectIsEmpty(barePage->frame()));
}

TEST(WebAccessibilityObjectWrapper, ACategorysReplacementIsHeardFromTheWrappersOwnQuestions) {
    LaidOutPage laid;
    OBClass* wrapperClass = obClassOf<WebAccessibilityObjectWrapper>();
    const OBSel role = obSel("accessibilityRole");
    // Replaces the method on the class, so it changes the role of every wrapper until the returned
    // implementation is put back.
    const OBImp* original = wrapperClass->replaceMethod(
        role, obImpFromClosure(std::function<std::string(OBObject*)>([](OBObject*) { return std::string("Heading"); })));
    Ref<WebAccessibilityObjectWrapper> paragraph = laid.wrapper("p");
    const uint64_t traits = paragraph->traits();
    const bool element = paragraph->isElement();
    // Put back before the checks, with the answers already in locals, so that the replacement
    // doesn't reach other tests.
    wrapperClass->replaceMethod(role, original);
    EXPECT_EQ(traits, UXAccessibilityTraitHeader);
    EXPECT_TRUE(element) << "a heading with text is read";
    // The same wrapper answers afresh after the restore, so traits must not be remembered from the
    // replaced role.
    EXPECT_EQ(paragraph->traits(), UXAccessibilityTraitNone);
}
