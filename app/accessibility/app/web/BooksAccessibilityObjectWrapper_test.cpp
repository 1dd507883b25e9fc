/*
 * Checks the book wrapper category against a running reader. The fixture installs the wrapper and
 * DOM node categories once for the suite, writes a three-chapter EPUB, opens it and records the
 * notifications posted. Most tests show the book, take the page's root element and send it the
 * selectors a screen reader would, then compare the label, cache, page, selection or
 * announcements. Others load a plain web view, to see what happens outside a book. Page turns and
 * speech arrive later, so those tests run the pump before they look.
 */
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/VXAccessibilityRelease.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/web/BooksDOMNodeAccessibility.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "app/reader/epub/FLEpubReaderTesting.h"
#include "app/reader/epub/FLHTMLContentViewController.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/shell/controls/FLScrubberControl.h"
#include "app/reader/shell/controls/FLZoomingScrollView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/ui/accessibility/UXAccessibilityDriver.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper+BookReading.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/accessibility/WebAccessibilityTextMarker.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/web/view/WebViewTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Nearly twice the 1024 character limit on descriptions, so the cut shows.
const std::string longAlt(2000, 'x');

// A chapter as a book holds it: headings of every kind, a link to the next chapter, images with and
// without descriptions, a note and a passage in another language.
std::string pageChapter() {
    // The tests depend on this exact text. The link follows the fifth word of its paragraph, the
    // h7 has no level to announce, the div takes its level from aria-level, i2 has no description,
    // and p4 is broken over indented lines to show how white space is read.
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\"><head><title>C</title></head><body>"
           "<h1 id=\"t\">The Lighthouse</h1>"
           "<p id=\"p1\">The keeper climbed the stair <a id=\"l1\" href=\"ch2.xhtml\">to the lamp</a> at dusk.</p>"
           "<img id=\"i1\" src=\"lamp.png\" alt=\"image of a brass lamp\"/>"
           "<p id=\"p2\">After the lamp came the sea.</p>"
           "<img id=\"i2\" src=\"plain.png\"/>"
           "<p id=\"p3\">Then the storm.</p>"
           "<h7 role=\"heading\" id=\"h7\">Odd heading</h7>"
           "<div role=\"heading\" aria-level=\"2\" id=\"a2\">Aria heading</div>"
           "<p lang=\"fr\" id=\"fr\">Bonjour la mer.</p>"
           "<img id=\"i3\" src=\"long.png\" alt=\"" + longAlt + "\"/>"
           "<p id=\"p4\">\n      It runs on i386\n      only.\n    </p><p><a href=\"#o86\">86</a> Why our own?</p>"
           "<p id=\"end\">The end of the page.</p></body></html>\n";
}

std::string plainChapter(const std::string& text, int paragraphs) {
    std::string body;
    // The number makes each paragraph different, and the count decides how many pages the chapter
    // fills.
    for (int i = 0; i < paragraphs; ++i)
        body += "<p>" + text + " " + std::to_string(i) + " goes on over the page with words enough to fill a few lines of it.</p>";
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>C</title></head><body>" + body +
           "</body></html>\n";
}

// The book's page numbers as its pagination gives them, each chapter's pages one after another, and
// back from a number to its place (what page turns by number need).
class TNumberedPagination : public epubreadertest::TPairedPagination {
public:
    // Finds the chapter whose run of pages holds the number. If the chapters start at pages 1, 2
    // and 3 with counts {1, 1, 5}, page 4 lies in ordinal 2 at offset 1.
    Ref<FLLocation> pageLocationForPageNumber(int64_t page) {
        for (int64_t ordinal = 0; ordinal < int64_t(counts.size()); ++ordinal) {
            const int64_t first = pageNumberForDocumentOrdinal(ordinal);
            if (page >= first && page < first + counts[size_t(ordinal)])
                return FLPageLocation::makeWithOrdinal_andOffset(ordinal, page - first);
        }
        // A number before the first page or after the last has no place, so the location is empty.
        return {};
    }
    static Ref<TNumberedPagination> make() {
        // The static makes the registration happen once per process, however many paginations are
        // made. The base's make runs first and its result is dropped, so the base is set up before
        // the derived class is defined on top of it.
        static bool once = [] {
            epubreadertest::TPairedPagination::make();
            OBRegistry::shared()
                .def<TNumberedPagination, epubreadertest::TPairedPagination>("TNumberedPagination")
                .exposed("pageLocationForPageNumber:", &TNumberedPagination::pageLocationForPageNumber);
            return true;
        }();
        (void)once;
        return adopt(new TNumberedPagination());
    }
};

// A chapter that opens with a picture: its page starts at the image.
std::string mapChapter() {
    // The book is written without map.png, so the inline width and height give the picture its box
    // at the top of the page.
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>M</title></head><body>"
           "<img id=\"map\" src=\"map.png\" alt=\"A map of the coast\" style=\"display: block; width: 200px; height: 150px\"/>"
           "<p>The second chapter begins below the map.</p></body></html>\n";
}

class BooksAccessibilityObjectWrapperTest : public epubreadertest::ReaderFixture {
protected:
    // Installing changes the platform's classes for the whole process and is not undone here, so
    // every test in the suite runs with both categories in place.
    static void SetUpTestSuite() {
        RVAccessibilityValidationCapture::setPreferences(false, false);
        FLAccessibilitySetStartupConstants();  // the start-up's step that sets the book-content trait
        VXAccessibilityInstallSafeCategory(BooksAccessibilityObjectWrapperName);
        VXAccessibilityInstallSafeCategory(BooksDOMNodeAccessibilityName);
    }
    void SetUp() override {
        ReaderFixture::SetUp();
        // Keeps each notification with its argument as plain text, in the order posted. The
        // observer captures this, so it must be removed before the fixture goes.
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            heard.push_back({n, UXAccessibilityAttributedString::plainText(argument)});
        });
    }
    void TearDown() override {
        // Comes before the base's teardown, so nothing posted while the reader closes reaches the
        // observer.
        UXAccessibility::removeObserver(token);
        ReaderFixture::TearDown();
    }

    // Writes a new three-chapter book and opens it. The spine gives the chapters ordinals 0, 1 and
    // 2, which the tests wait for after a jump or a followed link.
    Ref<DXBookInfo> book(int longParagraphs = 40) {
        const std::string opf =
            "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\" unique-identifier=\"uid\">"
            "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier id=\"uid\">urn:uuid:axweb-" +
            std::to_string(++bookSerial()) + "</dc:identifier><dc:title>Lamps</dc:title><dc:language>en</dc:language></metadata>"
            "<manifest><item id=\"c1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"c2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
            "<item id=\"c3\" href=\"ch3.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
            "<spine><itemref idref=\"c1\"/><itemref idref=\"c2\"/><itemref idref=\"c3\"/></spine></package>\n";
        // The serial was raised while the package text was built, so it must be read after that
        // for the folder and the identifier to carry the same number.
        const std::string folder = bookdbtest::writeBook(
            db.root.path() + "/books/lamps" + std::to_string(bookSerial()) + ".epub",
            {{"OEBPS/content.opf", opf},
             {"OEBPS/ch1.xhtml", pageChapter()},
             {"OEBPS/ch2.xhtml", mapChapter()},
             {"OEBPS/ch3.xhtml", plainChapter("The long chapter", longParagraphs)}});
        return db.open(folder);
    }

    FLWebView* pageView() {
        auto* html = dynamic_cast<FLHTMLContentViewController*>(content());
        // Null while the reader shows something other than an HTML page, which makes pageRoot null
        // too.
        return html ? html->webView() : nullptr;
    }
    // The page's root element, as the platform lists it under the page's web view.
    Ref<OBObject> pageRoot() {
        FLWebView* view = pageView();
        // Takes the same element the category finds as a page root, so tests can compare the two
        // by pointer.
        return view ? obSend<Ref<OBObject>>(view->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0)) : nullptr;
    }
    Ref<WebAccessibilityObjectWrapper> wrapperOf(const char* id) {
        // The rotor test compares these by pointer, so it relies on the platform giving one
        // wrapper per node.
        return WebAccessibilityObjectWrapper::wrapperForNode(pageView()->mainFrameDocument()->getElementById(id));
    }
    std::vector<std::string> heardOf(UXAccessibilityNotifications n) {
        std::vector<std::string> out;
        for (auto& h : heard)
            if (h.first == n) out.push_back(h.second);
        return out;
    }

    std::vector<std::pair<UXAccessibilityNotifications, std::string>> heard;
    uint64_t token = 0;
};

}  // namespace

TEST_F(BooksAccessibilityObjectWrapperTest, APageIsOneElementThatReadsItsTextWithImagesLinksAndHeadingsNamedInPlace) {
    show(book().get());
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    // The root is an element because its container is the document view; the link checked below is
    // in the same book but deeper, so it is not.
    EXPECT_TRUE(obSend<bool>(root.get(), obSel("isAccessibilityElement")));
    EXPECT_TRUE(obSend<uint64_t>(root.get(), obSel("accessibilityTraits")) & (uint64_t(1) << 48)) << "book content";
    EXPECT_FALSE(obSend<bool>(wrapperOf("l1").get(), obSel("isAccessibilityElement"))) << "everything inside is hidden";
    // A page root reports the frame of the whole web view, not that of its document.
    EXPECT_TRUE(GFRectEqualToRect(obSend<GFRect>(root.get(), obSel("accessibilityFrame")), UXAccessibility::frame(pageView())));

    const std::string label = UXAccessibility::label(root.get());
    // Finding the text at position 0 with rfind means the label starts with it; the other tests
    // use the same form.
    EXPECT_EQ(label.rfind("The Lighthouse, heading level 1 ", 0), 0u) << label;
    // Most parts include the neighbouring words, so they check where a name is inserted as well as
    // its wording. The description "image of a brass lamp" is read as "Image, of a brass lamp",
    // without saying image twice.
    for (const char* part : {"the stair to the lamp, Link at dusk.", "Image, of a brass lamp", "After the lamp came the sea.",
                             "Odd heading, Heading Aria", "Aria heading, heading level 2 Bonjour", "Bonjour la mer.",
                             "It runs on i386 only. 86, Link Why our own?"})
        EXPECT_NE(label.find(part), std::string::npos) << part << " in " << label;
    // The document's own line breaks and indentation read as the page shows them (an image's name stands on its own line).
    for (const char* raw : {"  ", "\n ", " \n", "\n\n"}) EXPECT_EQ(label.find(raw), std::string::npos) << label;
    // An image with no description adds nothing; a very long one is cut.
    EXPECT_EQ(label.find("plain"), std::string::npos);
    // Together the two checks fix the cut exactly: a run of 1024 letters is there and a run of
    // 1025 is not.
    EXPECT_NE(label.find("Image, " + std::string(kBooksAXMaximumAltText, 'x')), std::string::npos);
    EXPECT_EQ(label.find(std::string(kBooksAXMaximumAltText + 1, 'x')), std::string::npos);

    // The passage marks the inserted names in a lower pitch and the French in its language.
    OBValue passage = obSend<OBValue>(root.get(), obSel("_accessibilityRetrievePageContent"));
    auto attributed = passage.objectAs<UXAccessibilityAttributedString>();
    ASSERT_TRUE(attributed);
    const std::string text = attributed->string();
    // Attributes are indexed in UTF-16 units while find counts bytes, so the offsets are converted
    // first.
    const int64_t link = int64_t(obUTF16Offset(text, text.find(", Link ")));
    const int64_t french = int64_t(obUTF16Offset(text, text.find("Bonjour")));
    // Two units past the match skip the comma and the space and land on the L of "Link". Index 0
    // is the book's own text and has no pitch mark.
    EXPECT_TRUE(attributed->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), link + 2).boolValue());
    EXPECT_TRUE(attributed->attributeAtIndex(std::string(UXAccessibilityTokenLowPitch), 0).isNull());
    EXPECT_EQ(attributed->attributeAtIndex(std::string(UXAccessibilityTokenLanguage), french).stringValue(), "fr");
    EXPECT_EQ(obSend<std::string>(root.get(), obSel("accessibilityLanguage")), "en");

    // Read again at the same scroll offset: the stored range, not a new probe.
    OBValue stored = _AXGetData(pageView(), "StoredDOMRange");
    // The range was stored on the web view when the label was first read.
    ASSERT_TRUE(stored.objectAs<DOMRange>());
    (void)UXAccessibility::label(root.get());
    // The same pointer after a second reading shows that the range object was used again; a new
    // probe would have stored another one.
    EXPECT_EQ(_AXGetData(pageView(), "StoredDOMRange").objectPointer(), stored.objectPointer());
}

TEST_F(BooksAccessibilityObjectWrapperTest, TheCacheKeysByTheStringItselfAndFlagsKeepTheirFirstAnswer) {
    // A plain object will do, since the cache needs nothing from a wrapper.
    Ref<OBObject> object = adopt(new OBObject());
    _AXSetData(object.get(), "InBookContent-1", OBValue(true));
    _AXSetData(object.get(), "InPictureBookContent-1", OBValue(false));
    // This key is built at run time and so has another address than the literal used to store it;
    // finding the entry shows that keys are compared by content.
    EXPECT_TRUE(_AXGetData(object.get(), std::string("InBookContent-") + "1").boolValue()) << "equal strings share a slot";
    EXPECT_FALSE(_AXGetData(object.get(), "InPictureBookContent-1").boolValue()) << "different keys never do";
    EXPECT_TRUE(_AXGetData(object.get(), "AXIsInUpsell").isNull());

    // A wrapper outside any book keeps the platform's answers, and its flags are cached once.
    Ref<UXWebView> plain = loadedTestWebView({300, 200}, "<html><body><p>Store page</p></body></html>");
    Ref<OBObject> root = obSend<Ref<OBObject>>(plain->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0));
    // This is the only flag asked for. With no paginated view above the root, computing it also
    // stores the picture book and store flags, and the check on the key below finds the first of
    // them.
    EXPECT_FALSE(obSend<bool>(root.get(), obSel("_accessibilityIsInBookContent")));
    const std::string key = obSend<std::string>(root.get(), obSel("_accessibilityInPictureBookContentKey"));
    EXPECT_EQ(key.rfind("InPictureBookContent-", 0), 0u);
    EXPECT_FALSE(_AXGetData(root.get(), key).isNull()) << "computed with the book-content flag";
    EXPECT_EQ(obSend<uint64_t>(root.get(), obSel("accessibilityTraits")) & (uint64_t(1) << 48), 0u);
}

TEST_F(BooksAccessibilityObjectWrapperTest, ScrollsTurnPagesAndSpeakWhereTheReaderIsAndTheLastPageFails) {
    // Page numbers as the book's pagination gives them: the two short chapters a page each.
    Ref<TNumberedPagination> pagination = TNumberedPagination::make();
    FLFlowingBookViewController::initialize();
    // The factory ignores the book and returns this one pagination, so the test can fill in its
    // counts after the reader is open.
    FLBookViewController::setPaginationControllerFactory([pagination](DXBookInfo*) { return Ref<OBObject>(pagination); });
    show(book().get());
    reader->jumpToLocation_animated(FLLocation::makeWithOrdinal(2).get(), false);
    waitForOrdinal(2);
    const int64_t pages = content()->totalPages();
    // With more than two pages in the third chapter the book has at least five, so page 4 exists
    // and is not the last.
    ASSERT_GT(pages, 2);
    // The third chapter's count is known only once it has been laid out, so the numbers are set
    // after the jump. The reader and the scrubber must be given the same total of 2 + pages.
    pagination->counts = {1, 1, pages};
    reader->setPageCount(2 + pages);
    reader->scrubber()->setPageCount(2 + pages);
    // Pages 1 and 2 are the two short chapters, so page 3 is the first page of the long one.
    reader->turnToPageNumber_animated(3, false);
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    const OBRange before = reader->currentPages();
    ASSERT_EQ(before.location, 3u);
    heard.clear();
    // The answer is true although no page turns, so the gesture counts as handled.
    EXPECT_TRUE(obSend<bool>(root.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionUp)));
    EXPECT_TRUE(obSend<bool>(root.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionDown)));
    EXPECT_TRUE(heardOf(UXAccessibilityPageScrolledNotification).empty()) << "up and down do nothing";

    EXPECT_TRUE(obSend<bool>(root.get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionLeft)));
    // The status is posted after the turn, not during the call, so the pump runs until it is
    // heard.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !heardOf(UXAccessibilityPageScrolledNotification).empty(); }));
    EXPECT_EQ(reader->currentPages().location, 4u) << "left turns forward";
    const std::string status = heardOf(UXAccessibilityPageScrolledNotification)[0];
    EXPECT_EQ(status.rfind("page 4 of " + std::to_string(2 + pages), 0), 0u) << status;

    // From the last page a forward turn posts only the failure and stays.
    reader->turnToPageNumber_animated(2 + pages, false);
    // The jump must have finished before the list is cleared, or its own notices could mix with
    // those of the failed turn.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return int64_t(reader->currentPages().location) == 2 + pages; }))
        << reader->currentPages().location << " of " << pages;
    heard.clear();
    // The root is fetched again after the jump. A failed turn also returns true; the failure shows
    // in the notification alone.
    EXPECT_TRUE(obSend<bool>(pageRoot().get(), obSel("accessibilityScroll:"), int64_t(UXAccessibilityScrollDirectionNext)));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !heardOf(UXAccessibilityPageScrolledNotification).empty(); }));
    // Comparing the whole list shows that a single notice was posted, with no page status beside
    // it.
    EXPECT_EQ(heardOf(UXAccessibilityPageScrolledNotification), (std::vector<std::string>{"AXPageScrollFailed"}));
    EXPECT_EQ(int64_t(reader->currentPages().location), 2 + pages);
    FLFlowingBookViewController::initialize();
}

TEST_F(BooksAccessibilityObjectWrapperTest, RotorsListTheVisibleLinksAndHeadingsOnEveryRelease) {
    show(book().get());
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    // The order of the titles sets the indexes used below: 0 for links, 1 for notes, 2 for
    // headings.
    EXPECT_EQ(obSend<std::vector<std::string>>(root.get(), obSel("accessibilityCustomRotorTitles")),
              (std::vector<std::string>{"Links", "Notes", "Headings"}));
    for (VXAccessibilityRelease release : {VXAccessibilityRelease::V, VXAccessibilityRelease::U}) {
        // The release applies until the end of each pass, so both ways of building the lists are
        // tried on the same page.
        VXAccessibilityReleaseScope scope(release);
        OBValue links = obSend<OBValue>(root.get(), obSel("_accessibilityAllCustomRotorItemsAtIndex:"), int64_t(0));
        ASSERT_TRUE(links.isArray());
        // Asks for at least one, since the lists hold what is visible and that depends on the
        // layout.
        ASSERT_GE(links.count(), 1u);
        EXPECT_EQ(links[0].objectPointer(), wrapperOf("l1").get());
        OBValue headings = obSend<OBValue>(root.get(), obSel("_accessibilityAllCustomRotorItemsAtIndex:"), int64_t(2));
        ASSERT_TRUE(headings.isArray());
        ASSERT_GE(headings.count(), 1u);
        EXPECT_EQ(headings[0].objectPointer(), wrapperOf("t").get());
        EXPECT_TRUE(obSend<OBValue>(root.get(), obSel("_accessibilityAllCustomRotorItemsAtIndex:"), int64_t(1)).isArray())
            << "the notes of the page (none here)";
    }
    // An index past the last rotor gives null, unlike the notes rotor, which exists and gives an
    // empty array.
    EXPECT_TRUE(obSend<OBValue>(root.get(), obSel("_accessibilityAllCustomRotorItemsAtIndex:"), int64_t(3)).isNull());
    // The two links are "to the lamp" and "86". Two takes the plural and one the singular, and
    // notes, of which there are none, are left out.
    EXPECT_EQ(obSend<std::string>(root.get(), obSel("_axPageScrollString")), "2 links, 1 heading");
}

TEST_F(BooksAccessibilityObjectWrapperTest, ActivatingFollowsALinkThroughTheReaderOrSpeaksTheWord) {
    show(book().get());
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    auto* page = static_cast<WebAccessibilityObjectWrapper*>(root.get());
    // Must come before the first word context is set, as the later calls leave one behind.
    EXPECT_FALSE(obSend<bool>(root.get(), obSel("accessibilityActivate"))) << "no word context: the platform's answer";

    // On a word: it becomes the selection and is spoken, whichever way the release shows the commands.
    Ref<WebAccessibilityTextMarker> keeper = page->nextMarkerForMarker(wrapperOf("p1")->startTextMarker().get());
    struct Case {
        VXAccessibilityRelease release;
        OBRange context;
        const char* word;
    } cases[] = {{VXAccessibilityRelease::V, {0, 1}, "keeper"}, {VXAccessibilityRelease::P, {1, 1}, "climbed"}};
    // Both cases use the same marker. Location 0 means the word at the marker, "keeper"; location
    // 1 means the next word, "climbed".
    for (const Case& c : cases) {
        VXAccessibilityReleaseScope scope(c.release);
        obSend<void>(root.get(), obSel("_accessibilitySetCurrentWordInPageContext:"), WebAccessibilityWordContext(keeper.get(), c.context));
        // Without this the second case would find the first case's word at index 0.
        heard.clear();
        EXPECT_TRUE(obSend<bool>(root.get(), obSel("accessibilityActivate")));
        EXPECT_EQ(pageView()->browserView()->selectedDOMRange()->text(), c.word);
        OBTestPump::runFor(0.25);  // the word is spoken a quarter of a second later
        ASSERT_TRUE(OBTestPump::runUntil([&] { return !heardOf(UXAccessibilityAnnouncementNotification).empty(); }));
        EXPECT_EQ(heardOf(UXAccessibilityAnnouncementNotification)[0], c.word);
    }

    // The word before the link: the link is followed through the reader, to the next chapter of the book.
    Ref<WebAccessibilityTextMarker> stair = wrapperOf("p1")->startTextMarker();
    // Four steps from "The" pass "keeper", "climbed" and "the" and end on "stair", the last word
    // before the link.
    for (int i = 0; i < 4; ++i) stair = page->nextMarkerForMarker(stair.get());
    obSend<void>(root.get(), obSel("_accessibilitySetCurrentWordInPageContext:"), WebAccessibilityWordContext(stair.get(), {0, 1}));
    EXPECT_TRUE(obSend<bool>(root.get(), obSel("accessibilityActivate")));
    // The link leads to ch2.xhtml, which is ordinal 1 in the spine.
    waitForOrdinal(1);

    // That chapter's first visible object is a picture: the page's range starts at it.
    Ref<OBObject> next = pageRoot();
    // The root is asked for again because the next chapter has its own document; the old root
    // belongs to the first one.
    ASSERT_TRUE(next);
    const std::string label = UXAccessibility::label(next.get());
    EXPECT_EQ(label.rfind("Image, A map of the coast\nThe second chapter begins", 0), 0u) << label;
    auto stored = _AXGetData(pageView(), "StoredDOMRange").objectAs<DOMRange>();
    ASSERT_TRUE(stored);
    // The range starts at the image element itself, not at the text below it, so the picture is
    // part of the passage.
    EXPECT_EQ(stored->startContainer(), pageView()->mainFrameDocument()->getElementById("map"));
}

// The screen reader's words rotor on the page hands over the word's place: a double tap selects the word it is on.
TEST_F(BooksAccessibilityObjectWrapperTest, TheReadersWordIsTheOneADoubleTapSelects) {
    show(book().get());
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::make();
    driver->focus(root.get());
    // Two steps leave the first word, so activation cannot pass merely by selecting the start of
    // the page.
    ASSERT_TRUE(driver->focusNextWord() && driver->focusNextWord());
    EXPECT_TRUE(driver->activate());
    // Compares with the word the driver says it is on, so the check is that the two agree and does
    // not rest on a fixed word.
    EXPECT_EQ(pageView()->browserView()->selectedDOMRange()->text(), driver->currentWord());
    // Gives up the driver's hold on the page before the reader closes.
    driver->focus(nullptr);
}

// A book page's wrapper leaves the reader's bookkeeping a little later, so a page turn does not lose the place.
TEST_F(BooksAccessibilityObjectWrapperTest, ABookPageUnregistersLater) {
    show(book().get());
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    // More than a check: asking stores the flag, and unregistering only reads stored flags.
    // Without it the wrapper could leave at once, and the next expectation would fail.
    ASSERT_TRUE(obSend<bool>(root.get(), obSel("_accessibilityIsInBookContent"))) << "as the reader found when it read the page";
    Ref<UXAccessibilityDriver> driver = UXAccessibilityDriver::make();
    driver->focus(root.get());
    obSend<void>(root.get(), obSel("_accessibilityUnregister"));
    EXPECT_EQ(driver->focusedElement(), root.get()) << "still the reader's place";
    // Just past the 1.5 second delay, so the postponed unregistering has run.
    OBTestPump::runFor(1.6);
    EXPECT_EQ(driver->focusedElement(), nullptr);
}

TEST_F(BooksAccessibilityObjectWrapperTest, MarkerDataIsNilOnlyWhenEveryByteIsZero) {
    Ref<UXWebView> plain = loadedTestWebView({300, 200}, "<html><body><p>x</p></body></html>");
    Ref<OBObject> root = obSend<Ref<OBObject>>(plain->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0));
    // Sixteen zero bytes are nil and a single 1 among three bytes is not. Empty data, a string and
    // a null value hold no marker and count as nil as well.
    struct Case {
        OBValue data;
        bool nil;
    } cases[] = {{OBValue(OBData(std::vector<uint8_t>(16, 0))), true}, {OBValue(OBData(std::vector<uint8_t>{0, 0, 1})), false},
                 {OBValue(OBData()), true}, {OBValue(std::string("text")), true}, {OBValue(), true}};
    for (const Case& c : cases)
        EXPECT_EQ(obSend<bool>(root.get(), obSel("_accessibilityIsTextMarkerNil:"), c.data), c.nil) << c.data.description();
}

TEST_F(BooksAccessibilityObjectWrapperTest, ZoomStepsAreAOneTwentiethOfTheWayToThreeAndTheLevelIsSpoken) {
    Ref<FLZoomingScrollView> zooming = FLZoomingScrollView::make(GFRectMake(0, 0, 300, 300));
    zooming->setMinimumZoomScale(1);
    zooming->setMaximumZoomScale(3);
    Ref<UXWebView> page = loadedTestWebView({300, 300}, "<html><body><p>A picture page</p></body></html>");
    // Makes the zooming view an ancestor of the page, which is how the root's wrapper comes to
    // zoom it.
    zooming->addSubview(page.get());
    Ref<OBObject> root = obSend<Ref<OBObject>>(page->browserView(), obSel("accessibilityElementAtIndex:"), int64_t(0));
    heard.clear();
    obSend<void>(root.get(), obSel("_accessibilityPerformZoom:zoomIn:"), GFPoint{0, 0}, true);
    // A twentieth of the way from 1 to 3 is 0.1, so one step in from 1 gives 1.1.
    EXPECT_NEAR(zooming->zoomScale(), 1.1, 1e-9);
    obSend<void>(root.get(), obSel("_accessibilityPerformZoom:zoomIn:"), GFPoint{0, 0}, false);
    // The scale is already back at 1 and stays there, yet the level is spoken again, so three
    // calls give three announcements. A scale of 1.1 is spoken as level 2 and a scale of 1 as
    // level 1.
    obSend<void>(root.get(), obSel("_accessibilityPerformZoom:zoomIn:"), GFPoint{0, 0}, false);  // held at the minimum
    EXPECT_EQ(heardOf(UXAccessibilityAnnouncementNotification),
              (std::vector<std::string>{"zoom level 2", "zoom level 1", "zoom level 1"}));
    // Outside a picture book the zoom gestures do nothing.
    obSend<void>(root.get(), obSel("accessibilityZoomInAtPoint:"), GFPoint{0, 0});
    // The scale would be 1.1 if this gesture had worked, since the page has a zooming view but no
    // picture book above it.
    EXPECT_EQ(zooming->zoomScale(), 1);
}

TEST_F(BooksAccessibilityObjectWrapperTest, ADOMNodeListsItsSubtreeAndADeepPageIsCutAt256Levels) {
    Ref<UXWebView> plain = loadedTestWebView({300, 200}, "<html><body><div><p>a</p><p>b</p></div></body></html>");
    DOMDocument* document = plain->browserView()->mainFrame()->DOMDocument();
    DOMNode* div = document->body()->firstChild();
    const std::string listing = obSend<std::string>(div, obSel("description"));
    std::vector<std::string> names;
    // Takes the name before the bracket on each line. The loop needs a newline after the last line
    // too, because that is what moves it past the end.
    for (size_t at = 0; at < listing.size();) {
        size_t end = listing.find('\n', at);
        names.push_back(listing.substr(at, listing.find('[', at) - at));
        at = end + 1;
    }
    // The listing goes depth first: the div, then each paragraph directly followed by its own
    // text.
    EXPECT_EQ(names, (std::vector<std::string>{"DIV", "P", "#text", "P", "#text"})) << "last child first";

    std::string deep = "<html><body>";
    // The tags are left open, so each div lies inside the one before and the tree is 400 levels
    // deep below the body.
    for (int i = 0; i < 400; ++i) deep += "<div>";
    Ref<UXWebView> nested = loadedTestWebView({300, 200}, deep + "</body></html>");
    const std::string all = obSend<std::string>(nested->browserView()->mainFrame()->DOMDocument()->body(), obSel("description"));
    // Each node takes one line, so the number of newlines is the number of levels listed.
    EXPECT_EQ(size_t(std::count(all.begin(), all.end(), '\n')), kBooksAXMaximumDepth) << "the body and 255 levels below it";
}

TEST_F(BooksAccessibilityObjectWrapperTest, ASpreadWithOnePageMissingReadsTheOther) {
    // Must come before the book is shown, so that it opens as a spread of two pages.
    onTabletInLandscape();
    show(book().get(), {1024, 768});
    Ref<OBObject> root = pageRoot();
    ASSERT_TRUE(root);
    // The book's first page stands alone on the right of the spread: no left page, so the right one reads alone.
    EXPECT_FALSE(obSend<Ref<OBObject>>(root.get(), obSel("_leftPageRootWebElement")));
    EXPECT_EQ(obSend<Ref<OBObject>>(root.get(), obSel("_rightPageRootWebElement")).get(), root.get());
    const std::string both = UXAccessibilityAttributedString::plainText(obSend<OBValue>(root.get(), obSel("_accessibilityPageContent")));
    // The text of the spread equals the label of the one page, so the missing side adds neither
    // words nor a separator.
    EXPECT_EQ(both, UXAccessibility::label(root.get()));
    EXPECT_EQ(both.rfind("The Lighthouse", 0), 0u);
}

// Every replacement has the call shape of the method it replaces, so the install reports no failure.
TEST_F(BooksAccessibilityObjectWrapperTest, EachReplacementHasItsTargetsCallShape) {
    // Covers both categories the suite installs. Each mismatch is added as a failure of its own
    // without ending the test, so one run lists them all.
    for (std::string_view name : {BooksAccessibilityObjectWrapperName, BooksDOMNodeAccessibilityName})
        for (const std::string& line : RVAccessibilitySafeCategorySignatureMismatches(name)) ADD_FAILURE() << line;
}
