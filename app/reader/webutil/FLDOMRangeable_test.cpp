/*
 * Checks that nodes and ranges survive the trip to a stored location and back, and that damaged or
 * outdated locations give nothing rather than a wrong place. Most tests load a small chapter into
 * a web view, build paths or CFIs by hand or from its nodes, and compare what they resolve to.
 * Paths are tried first, then whole EPUB locations, CFI locations and the report for a view
 * without a document. The last test repeats the round trip over whole books when they are
 * installed on the machine.
 */
#include "app/reader/webutil/FLDOMRangeable.h"

#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubBook.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/dom/DOMText.h"
#include <cstdio>
#include <filesystem>

namespace {

// The body's child nodes are h1 (1), the comment (2), p (3), div (4) and p (5); path indexes count
// all of them. CFI steps count elements alone, so the first p is index 3 in a path but step /4 in
// a CFI. The processing instruction and the ruby text add further node kinds and nesting.
const char* kChapter =
    "<h1 id=\"top\" class=\"title main\">Title</h1><!-- note --><p>One <em>two</em> three<?pi x?></p>"
    "<div class=\"box\"><p>Nested <a href=\"#top\"><span>deep</span></a> text</p><p id=\"last\">End</p></div>"
    "<p><ruby>漢<rt>かん</rt>字<rt>じ</rt></ruby> tail</p>";

OBDictionary entry(std::initializer_list<std::pair<const std::string, OBValue>> values) { return OBDictionary(values); }

}  // namespace

TEST(FLDOMRangeable, PathsRoundTripOnEveryNodeOfAChapter) {
    const std::string chapters[] = {xhtmlChapter(kChapter), fixtureChapter("F1-reflowable/OEBPS/text/ch1.xhtml"),
                                    fixtureChapter("F5-japanese-rtl/item/xhtml/p-001.xhtml")};
    for (const std::string& chapter : chapters) {
        Ref<UXWebView> view = webViewShowing(chapter);
        DOMDocument* document = documentOf(view.get());
        ASSERT_TRUE(document && document->body());
        size_t checked = 0;
        // The walk visits every node below the body, comments and processing instructions
        // included, and each must be found again by its own path.
        for (DOMNode* n = document->body()->firstChild(); n; n = n->traverseNext(document->body()), ++checked)
            EXPECT_EQ(nodeForPath(view.get(), locationPath(n)), n) << n->nodeName();
        // Guards against a chapter that loaded nearly empty, where the loop would pass without
        // testing much.
        EXPECT_GT(checked, 2u);
    }
}

TEST(FLDOMRangeable, PathOfATextNodeNamesItsParagraphAndIndex) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p id=\"a\" class=\"c\"><b>x</b><i>y</i>text</p>"));
    // The third child, after b and i, is the text node, hence index 3 below.
    DOMNode* text = documentOf(view.get())->getElementById("a")->childAt(2);
    const OBArray path = locationPath(text);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0]["tagName"].string(), "p");
    EXPECT_EQ(path[0]["id"].string(), "a");
    EXPECT_EQ(path[0]["className"].string(), "c");
    EXPECT_EQ(path[0]["index"].longLongValue(), 1);
    // A text node has no tag, id or class to record, so its entry holds the index alone.
    EXPECT_EQ(path[1].dictionary().size(), 1u);
    EXPECT_EQ(path[1]["index"].longLongValue(), 3);
    EXPECT_TRUE(locationPath(nullptr).empty());
}

TEST(FLDOMRangeable, PathsThatDoNotFitLeadNowhere) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kChapter));
    const OBValue h1 = OBValue(entry({{"tagName", "h1"}, {"index", 1}}));
    // One entry more than the limit. The length is tested before any step is followed.
    OBArray tooLong(FLNodePathMaximumSteps + 1, OBValue(entry({{"index", 1}})));
    struct Case { const char* what; OBArray path; };
    // Each path breaks one rule. In "class differs" the h1 has the class "title main", so "title"
    // alone is not enough. In "tag on a text node" the paragraph is found, but its first child is
    // the text "One ", which cannot be an em. In "step below a text node" the second entry reaches
    // the text "Title", and the third has nothing to step into.
    const Case cases[] = {
        {"index past the children", {OBValue(entry({{"index", 40}}))}},
        {"index zero", {OBValue(entry({{"index", 0}}))}},
        {"negative index", {OBValue(entry({{"index", -1}}))}},
        {"fractional index", {OBValue(entry({{"index", 1.5}}))}},
        {"index missing", {OBValue(entry({{"tagName", "h1"}}))}},
        {"tag differs", {OBValue(entry({{"tagName", "h2"}, {"index", 1}}))}},
        {"class differs", {OBValue(entry({{"tagName", "h1"}, {"className", "title"}, {"index", 1}}))}},
        {"tag on a text node", {OBValue(entry({{"tagName", "p"}, {"index", 3}})), OBValue(entry({{"tagName", "em"}, {"index", 1}}))}},
        {"step below a text node", {h1, OBValue(entry({{"index", 1}})), OBValue(entry({{"index", 1}}))}},
        {"more than the longest path", tooLong},
    };
    for (const Case& c : cases) EXPECT_EQ(nodeForPath(view.get(), c.path), nullptr) << c.what;
    // The h1 entry used in the failing cases does resolve by itself, so those cases fail for the
    // reason they name.
    EXPECT_EQ(nodeForPath(view.get(), OBArray{h1}), documentOf(view.get())->body()->firstChild());
}

TEST(FLDOMRangeable, IdsAnchorThePathFromTheLastOneThatStillExists) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kChapter));
    DOMDocument* document = documentOf(view.get());
    DOMNode* endText = document->getElementById("last")->firstChild();
    OBArray path = locationPath(endText);
    // The entries are the div, the paragraph with the id "last" and its text.
    ASSERT_EQ(path.size(), 3u);
    // Renumbered siblings before the anchor do not matter: the id finds the paragraph.
    path[0].mutableDictionary().set("index", OBValue(99));
    // The changed entry belongs to the div, above the anchor. The search finds "last" at the
    // second entry, so just the third, the text, is walked by index.
    EXPECT_EQ(nodeForPath(view.get(), path), endText);
    // An id that is gone falls back to an earlier one, then to the body.
    OBArray gone = {OBValue(entry({{"tagName", "h1"}, {"id", "top"}, {"index", 1}})),
                    OBValue(entry({{"tagName", "p"}, {"id", "vanished"}, {"index", 1}}))};
    EXPECT_EQ(nodeForPath(view.get(), gone), nullptr);  // the h1's first child is text, not a p
    // Without a tag the entry fits any node, so index 1 below the anchored h1 now reaches its
    // text.
    gone[1] = OBValue(entry({{"id", "vanished"}, {"index", 1}}));
    EXPECT_EQ(nodeForPath(view.get(), gone), document->getElementById("top")->firstChild());
    // An id whose element has another tag than the entry says is not trusted.
    const OBArray wrongTag = {OBValue(entry({{"tagName", "div"}, {"id", "last"}, {"index", 1}}))};
    // With the id refused, the path starts at the body, whose first child is the h1 and not a div.
    EXPECT_EQ(nodeForPath(view.get(), wrongTag), nullptr);
}

TEST(FLDOMRangeable, DocumentWithoutABodyStartsAtItsRoot) {
    Ref<UXWebView> view = webViewShowing(
        "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"><g><rect/></g></svg>");
    DOMDocument* document = documentOf(view.get());
    DOMNode* rect = document->documentElement()->firstChild()->firstChild();
    // There is no body here, so an empty path names the root.
    EXPECT_EQ(nodeForPath(view.get(), {}), document->documentElement());
    // The first entry stands for the svg root itself, the second for g and the third for rect.
    // Under a body the first entry would already be a child.
    EXPECT_EQ(nodeForPath(view.get(), {OBValue(entry({{"tagName", "svg"}, {"index", 1}})), OBValue(entry({{"index", 1}})),
                                       OBValue(entry({{"index", 1}}))}),
              rect);
    EXPECT_EQ(nodeForPath(view.get(), {OBValue(entry({{"tagName", "html"}, {"index", 1}}))}), nullptr);
}

TEST(FLDOMRangeable, EpubLocationsGiveTheirRangeBack) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kChapter));
    DOMDocument* document = documentOf(view.get());
    Ref<DOMRange> range = document->createRange();
    // The sibling before "last" is the paragraph in the same div, and its first child is the text
    // "Nested ". The range therefore starts and ends in different paragraphs.
    DOMNode* nested = document->getElementById("last")->previousSibling()->firstChild();
    range->setStart_offset(nested, 2);
    range->setEnd_offset(document->getElementById("last")->firstChild(), 3);
    Ref<FLEpubLocation> location = locationForRange_inOrdinal(range.get(), 4);
    EXPECT_EQ(location->ordinal(), 4);
    EXPECT_EQ(location->startOffset(), 2);
    Ref<DOMRange> back = DOMRangeInWebView(location.get(), view.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->startContainer(), nested);
    EXPECT_EQ(back->endOffset(), 3u);
    // The same conversion has to be reachable by selector, which shows that the registration has
    // run for this class.
    EXPECT_TRUE(obRespondsToSelector(location.get(), obSel("DOMRangeInWebView:")));
    EXPECT_TRUE(obSend<Ref<DOMRange>>(location.get(), obSel("DOMRangeInWebView:"), view.get()));

    // An end offset past its node, and a path that leads nowhere, give none.
    Ref<FLEpubLocation> past = FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(
        4, location->startPath(), 0, location->endPath(), 4);
    // The text "End" has three characters: offset 3 is its end and still valid, 4 is not.
    EXPECT_EQ(DOMRangeInWebView(past.get(), view.get()), nullptr);
    Ref<FLEpubLocation> nowhere = FLEpubLocation::makeWithOrdinal_startPath_startOffset_endPath_endOffset(
        4, {OBValue(entry({{"index", 77}}))}, 0, location->endPath(), 0);
    // The end path is good, but one end that cannot be found is enough to lose the range.
    EXPECT_EQ(DOMRangeInWebView(nowhere.get(), view.get()), nullptr);

    // A location of one node is collapsed; the extended range takes one character more.
    Ref<FLEpubLocation> point = locationForNode_inOrdinal(document->getElementById("last")->firstChild(), 4);
    Ref<DOMRange> extended = extendedDOMRangeInWebView(point.get(), view.get());
    ASSERT_TRUE(extended);
    // The point lies before the "E" of "End", so one character more takes in just that letter.
    EXPECT_EQ(extended->text(), "E");
}

TEST(FLDOMRangeable, CFILocationsResolveInTheDocument) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter(kChapter));
    struct Case { const char* cfi; const char* text; };
    // In the first case, after the "!", /4 is the body and the next /4 its second element child,
    // the paragraph. /1:0 is the start of "One ", and /3:3 lies three characters into " three",
    // the text after the em. In the second case /6 counts to the div, which lacks the id "last",
    // so the paragraph with that id is taken. The third is a point and gives an empty range.
    const Case cases[] = {
        {"epubcfi(/6/4[c1]!/4/4,/1:0,/3:3)", "One two th"},        // body's second element child, the paragraph
        {"epubcfi(/6/4!/4/6[last],/1:0,/1:2)", "En"},               // the id wins over a miscounted step
        {"epubcfi(/6/4!/4/2[top]/1:1)", ""},
    };
    for (const Case& c : cases) {
        Ref<FLEpubCFILocation> location = FLEpubCFILocation::locationForCFI_error(c.cfi, nullptr);
        ASSERT_TRUE(location) << c.cfi;
        Ref<DOMRange> range = DOMRangeInWebView(location.get(), view.get());
        ASSERT_TRUE(range) << c.cfi;
        EXPECT_EQ(range->text(), c.text) << c.cfi;
    }
    Ref<FLEpubCFILocation> point = FLEpubCFILocation::locationForCFI_error("epubcfi(/6/4!/4/2[top]/1:1)", nullptr);
    Ref<DOMRange> extended = extendedDOMRangeInWebView(point.get(), view.get());
    // The point lies after the "T" of "Title".
    EXPECT_EQ(extended->text(), "i");
    // The first asks for a twentieth element child of the body, the second for character 99 of
    // "Title", and the third for a step below a text position.
    for (const char* bad : {"epubcfi(/6/4!/4/40/1:0)", "epubcfi(/6/4!/4/2/1:99)", "epubcfi(/6/4!/4/2/1/2)"})
        EXPECT_EQ(DOMRangeInWebView(FLEpubCFILocation::locationForCFI_error(bad, nullptr).get(), view.get()), nullptr) << bad;
}

TEST(FLDOMRangeable, AWebViewWithoutADocumentIsReported) {
    OBAssertionCapture capture;
    Ref<UXWebView> empty = UXWebView::makeWithFrame(GFRect{{0, 0}, {10, 10}});
    // No page was loaded, so there is no document. Even the empty path, which would otherwise name
    // the body, gives none.
    EXPECT_EQ(nodeForPath(empty.get(), {}), nullptr);
    // Exactly one report: the check stops the call before the path is looked at.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("document"), std::string::npos);
}

TEST(FLDOMRangeable, PathsAndCFIsRoundTripInRealBooks) {
    const char* books[] = {"/usr/share/doc/live-manual/epub/live-manual.en.epub", "/usr/share/doc/live-manual/epub/live-manual.ja.epub",
                           "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"};
    size_t checkedBooks = 0;
    for (const char* path : books) {
        // A book that is not installed is skipped and does not fail the test.
        if (!std::filesystem::exists(path)) {
            std::printf("skipped: %s is not installed\n", path);
            continue;
        }
        std::optional<FLEpubBook> book = FLEpubBook::read(path, nullptr, nullptr);
        Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(path, nullptr);
        ASSERT_TRUE(book && folder) << path;
        size_t nodes = 0;
        for (const FLEpubDocumentEntry* entry : book->spineDocuments()) {
            std::optional<OBData> bytes = folder->readFile(entry->href, nullptr);
            ASSERT_TRUE(bytes) << entry->href;
            Ref<UXWebView> view = webViewShowing(std::string(reinterpret_cast<const char*>(bytes->bytes()), bytes->length()));
            DOMDocument* document = documentOf(view.get());
            ASSERT_TRUE(document && document->body()) << entry->href;
            for (DOMNode* n = document->body()->firstChild(); n; n = n->traverseNext(document->body()), ++nodes) {
                ASSERT_EQ(nodeForPath(view.get(), locationPath(n)), n) << entry->href;
                // Paths are checked for every node, CFIs for the text nodes alone.
                if (n->nodeType() != DOM_TEXT_NODE) continue;
                Ref<DOMRange> range = document->createRange();
                range->selectNodeContents(n);
                Ref<FLEpubCFILocation> cfi = locationForDOMRange_inSpine(range.get(), 6, entry->ordinal, entry->manifestId);
                ASSERT_TRUE(cfi) << entry->href;
                Ref<DOMRange> back = DOMRangeInWebView(cfi.get(), view.get());
                ASSERT_TRUE(back) << cfi->cfi();
                // The texts are compared, not the containers. Where a comment splits a text, a
                // boundary at the seam has the same CFI on both sides and comes back as the end of
                // the earlier node.
                EXPECT_EQ(back->text(), range->text()) << cfi->cfi();
            }
        }
        // Keeps a book whose chapters were read as nearly empty from passing unnoticed.
        EXPECT_GT(nodes, 100u) << path;
        ++checkedBooks;
    }
    if (!checkedBooks) std::printf("skipped: no real book is installed\n");
}
