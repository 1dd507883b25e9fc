/*
 * Runs one HTML chapter controller over a small book built in memory and checks what it tells its
 * delegate, what it previews and what it copies. LinksTest::load() joins the parts: linkBook()
 * supplies the documents, TLinkChapter gives the controller a plain view, and TLinkReader, set as
 * the delegate, writes each message into a list of strings. A test then calls the controller as
 * the web view or a menu would, and take() hands over the messages and empties the list. Every
 * test has to call load() first, since the book and the controller are null until then.
 */
#include "FLHTMLContentViewController.h"

#include "app/reader/shell/controls/FLTextHighlightView.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/bookweb/FLWebViewTesting.h"
#include "app/reader/shell/book/FLPreviewController.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"

using namespace bookwebtest;

namespace {

// The real controller with two things replaced through the registry: the view it loads and the
// menu set-up, which is only counted. Link, note, read-aloud and copy handling stay the base
// class's own.
class TLinkChapter : public FLHTMLContentViewController {
public:
    int menusSetUp = 0;
    // The static initialiser registers the class once, on the first call, and this has to come
    // before makeController, so that the names "loadView" and "_setupMenu" already lead to the
    // methods here. The cast to void only keeps the variable from being reported as unused.
    static Ref<TLinkChapter> make(DXBookInfo* book, int64_t ordinal) {
        static bool once = [] {
            OBRegistry::shared()
                .def<TLinkChapter, FLHTMLContentViewController>("TLinkChapter")
                .dispatched("loadView", &TLinkChapter::impl_loadView)
                .exposed("_setupMenu", &TLinkChapter::setupMenu);
            return true;
        }();
        (void)once;
        Ref<TLinkChapter> c = makeController<TLinkChapter>();
        c->setBook(book);
        // The qualified name calls the base setter directly, without virtual dispatch.
        c->FLHTMLContentViewController::setOrdinal(ordinal);
        return c;
    }
    // Gives the page a fixed 320 by 480 box, the same size as the window the press-preview test
    // makes. Points and rectangles taken from the page depend on this width, because the text
    // wraps to it.
    void impl_loadView() {
        Ref<UXView> root = UXView::makeWithFrame<UXView>(GFRectMake(0, 0, 320, 480));
        Ref<FLWebView> web = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(root->bounds(), false);
        root->addSubview(web.get());
        setWebView(web);
        setView(root.get());
    }
    // Exposed as "_setupMenu"; the share test compares the count before and after a cancelled
    // share.
    void setupMenu() { ++menusSetUp; }
};

// The reader as the links see it: each message written down as it comes.
class TLinkReader : public OBObject, public FLContentViewControllerDelegate {
public:
    // Raised by contentViewReady; load() pumps until it is above zero.
    int ready = 0;
    // Both the answer to readAloudState() and the place setReadAloudState() writes to, so a test
    // can seed it and then see the controller act on that value.
    int64_t readAloud = 0;
    // Messages in order of arrival. Tests compare whole strings, so changing the wording in a
    // method below means changing the expected lists too.
    std::vector<std::string> heard;
    // One lasting object, so that a test can check by identity that the controller hands back the
    // very preview the reader supplied.
    Ref<UXViewController> chapterPreview = UXViewController::makeController<UXViewController>();
    // Held back instead of being called, which lets a test look at the state in the middle of a
    // share and then end it by hand.
    std::function<void(bool)> shareCompletion;
    // The last previewed resource itself, needed for pictures: an image has no id, so the message
    // list can't tell one from another.
    OBValue lastResource;
    // Gives "#fn" for an element with the id fn, and "-" for null or for an object that is not an
    // element.
    static std::string idOf(OBObject* node) {
        auto* element = dynamic_cast<DOMElement*>(node);
        return element ? "#" + element->getAttribute("id") : "-";
    }
    void contentViewReady(FLContentViewController*) override { ++ready; }
    void contentViewController_goToURL(FLContentViewController*, OBURL* url) override { heard.push_back("go " + url->lastPathComponent()); }
    // Not an override: the controller's call has to arrive by the name exposed in make(). The same
    // holds for the footnote preview and for pauseReadAloud and resumeReadAloud.
    void showPreviewForResource_atLocation(const OBValue& resource, FLLocation* location) {
        lastResource = resource;
        Ref<OBURL> url = resource.objectAs<OBURL>();
        // A URL is written as its last path component and anything else through idOf; " at" is
        // added when a location came along. So a side document gives "preview side.xhtml at", and
        // a table "preview #grid at".
        heard.push_back("preview " + (url ? url->lastPathComponent() : idOf(resource.object().get())) + (location ? " at" : ""));
    }
    Ref<UXViewController> contentViewController_previewViewControllerForURL(FLContentViewController*, OBURL* url) override {
        heard.push_back("chapter preview " + url->lastPathComponent());
        return chapterPreview;
    }
    // Makes a new controller on each call, unlike the chapter preview, so the test compares with
    // the one it was given.
    Ref<UXViewController> footnoteViewControllerWithTitle_forNode_withUserStylesheet(const std::string& title, OBObject* node,
                                                                                   const std::string&) {
        heard.push_back("note preview " + title + " " + idOf(node));
        return UXViewController::makeController<UXViewController>();
    }
    void showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(FLContentViewController*, const std::string& title,
                                                                                        OBObject* note, UXView* from,
                                                                                        const std::string&) override {
        // The ending " from" appears only when the source view is a text highlight, which is how
        // the tests see that the note opens from a marked reference and not from some other view.
        heard.push_back("note " + title + " " + idOf(note) + (dynamic_cast<FLTextHighlightView*>(from) ? " from" : ""));
    }
    void contentView_didSelectMediaOverlayElement(FLContentViewController*, OBObject* element) override {
        auto* overlay = dynamic_cast<FLMediaOverlayElement*>(element);
        heard.push_back("read from " + (overlay ? overlay->elementId() : std::string("?")));
    }
    int64_t readAloudState() override { return readAloud; }
    // Stores before logging, so a later readAloudState() gives the new value. A table of cases
    // therefore has to seed the state again for each row.
    void setReadAloudState(int64_t state) override {
        readAloud = state;
        heard.push_back("read aloud " + std::to_string(state));
    }
    void setTurnState(int64_t state) override { heard.push_back("turn " + std::to_string(state)); }
    void contentViewController_shareAnnotation_completion(FLContentViewController*, DXAnnotation* annotation,
                                                          std::function<void(bool)> completion) override {
        heard.push_back("share " + annotation->annotationSelectedText());
        shareCompletion = std::move(completion);
    }
    void showLookupForString_fromView(const std::string& text, UXView* from) override {
        // Here the odd case is the one that is marked: the text gets " (unmarked)" when the view
        // is not a highlight.
        heard.push_back("look up " + text + (dynamic_cast<FLTextHighlightView*>(from) ? "" : " (unmarked)"));
    }
    void searchForString(const std::string& text) override { heard.push_back("search " + text); }
    void pauseReadAloud() { heard.push_back("pause"); }
    void resumeReadAloud() { heard.push_back("resume"); }
    // The exposed names are the selectors the controller can send, colons included, and each must
    // match its method's argument order. A new delegate message needs both a method above and an
    // entry here. Registration runs once, before the first reader is made.
    static Ref<TLinkReader> make() {
        static bool once = [] {
            using T = TLinkReader;
            OBRegistry::shared()
                .def<T, OBObject>("TLinkReader")
                .adopts("FLContentViewControllerDelegate")
                .exposed("contentViewReady:", &T::contentViewReady)
                .exposed("contentViewController:goToURL:", &T::contentViewController_goToURL)
                .exposed("showPreviewForResource:atLocation:", &T::showPreviewForResource_atLocation)
                .exposed("contentViewController:previewViewControllerForURL:", &T::contentViewController_previewViewControllerForURL)
                .exposed("footnoteViewControllerWithTitle:forNode:withUserStylesheet:", &T::footnoteViewControllerWithTitle_forNode_withUserStylesheet)
                .exposed("showFootnoteInContentViewController:title:andElement:fromView:withUserStylesheet:",
                         &T::showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet)
                .exposed("contentView:didSelectMediaOverlayElement:", &T::contentView_didSelectMediaOverlayElement)
                .exposed("readAloudState", &T::readAloudState)
                .exposed("setReadAloudState:", &T::setReadAloudState)
                .exposed("setTurnState:", &T::setTurnState)
                .exposed("contentViewController:shareAnnotation:completion:", &T::contentViewController_shareAnnotation_completion)
                .exposed("showLookupForString:fromView:", &T::showLookupForString_fromView)
                .exposed("searchForString:", &T::searchForString)
                .exposed("pauseReadAloud", &T::pauseReadAloud)
                .exposed("resumeReadAloud", &T::resumeReadAloud);
            return true;
        }();
        (void)once;
        return adopt(new TLinkReader());
    }
};

// A WAV of a second of silence, as a book's narration.
std::string silentWAV() {
    // One byte per sample and one channel, so 8000 bytes at 8000 samples a second last exactly one
    // second.
    const uint32_t rate = 8000, bytes = rate;
    std::string wav = "RIFF";
    // Writes the low byte first, as RIFF wants, whatever the byte order of the machine. For
    // example 8036, which is 0x1F64, becomes 64 1F 00 00.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) wav += char((v >> (8 * i)) & 0xff); };
    auto u16 = [&](uint16_t v) { for (int i = 0; i < 2; ++i) wav += char((v >> (8 * i)) & 0xff); };
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header less 8 is 36, plus 8000
    // samples gives 8036.
    u32(36 + bytes);
    wav += "WAVEfmt ";
    // The format block in order: its length of 16, PCM, one channel, sample rate, bytes per
    // second, bytes per frame, bits per sample. The rate stands twice because a frame is a single
    // byte.
    u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
    wav += "data";
    u32(bytes);
    // Eight-bit WAV samples are unsigned, so silence is the midpoint 0x80; zeros would be the
    // lowest level instead.
    wav += std::string(bytes, char(0x80));
    return wav;
}

// A chapter with notes here and in another document, a side document, a non-linear one, pictures,
// a table, ruby, alt text, and read-aloud audio over nested ids.
std::map<std::string, std::string> linkBook() {
    // The title holds "%@%n" on purpose, as does a picture's alt text, so that book text used as a
    // format string would show up in the copy test.
    const std::string opf = bookdbtest::packageDocument(
        "<dc:identifier id=\"uid\">links-book</dc:identifier><dc:title>Title %@%n</dc:title><dc:creator>Ann Author</dc:creator>"
        "<dc:language>en</dc:language><meta property=\"media:active-class\">-now-reading</meta>",
        "<item id=\"ch2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"notes\" href=\"notes.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"side\" href=\"side.xhtml\" media-type=\"application/xhtml+xml\"/>"
        "<item id=\"pic\" href=\"pic.png\" media-type=\"image/png\"/>"
        "<item id=\"ch1-smil\" href=\"ch1.smil\" media-type=\"application/smil+xml\"/>"
        "<item id=\"wav\" href=\"voice.wav\" media-type=\"audio/wav\"/>");
    std::string package = opf;
    // Replaces the first match only. If the text is not there, find gives npos and replace throws
    // std::out_of_range, so a change in the package template stops the tests here and doesn't
    // quietly leave the book without its extra entries.
    auto swap = [&](const std::string& from, const std::string& to) { package.replace(package.find(from), from.size(), to); };
    // Sets up three kinds of target: ch2 is in the linear reading order, notes is in the spine but
    // marked linear="no", and side is in the manifest alone. The link tests depend on all three.
    swap("<itemref idref=\"ch1\"/>", "<itemref idref=\"ch1\"/><itemref idref=\"ch2\"/><itemref idref=\"notes\" linear=\"no\"/>");
    // Ties the first chapter to its SMIL document; without this attribute the chapter has no
    // overlays to read aloud.
    swap("href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"",
         "href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\" media-overlay=\"ch1-smil\"");
    // Ids here are used by name in the tests. In ch1 "word" lies inside "para" and both have a
    // SMIL entry, with clips of 0 to 0.5 and 0.5 to 1 seconds that together fill the one-second
    // WAV. The second ruby reading has an inline style of its own and the first has none. The
    // picture's length is given outright because its bytes include zeros, at which a plain C
    // string would end.
    return {
        {"OEBPS/content.opf", package},
        {"OEBPS/ch1.xhtml",
         chapter("", "<p id=\"para\">Words <span id=\"word\">inside a span</span> of the read paragraph "
                     "<a id=\"ref\" epub:type=\"noteref\" href=\"#fn\">1</a> <a id=\"far\" epub:type=\"noteref\" href=\"notes.xhtml#n2\">2</a> "
                     "<a id=\"hidden\" epub:type=\"noteref\" href=\"#fn\" style=\"display: none\">3</a></p>"
                     "<p id=\"links\"><a id=\"to-side\" href=\"side.xhtml\">side</a> <a id=\"to-ch2\" href=\"ch2.xhtml\">two</a></p>"
                     "<p id=\"ruby\">The <ruby>漢<rt>kan</rt></ruby><ruby>字<rt style=\"display: inline; color: red\">ji</rt></ruby> are "
                     "written as they were shown <img id=\"alt\" src=\"pic.png\" alt=\"%@%n\" width=\"20\" height=\"20\"/> to you</p>"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"drawing\" width=\"100\" height=\"40\"><g><path id=\"shape\" "
                     "d=\"M0 0 L100 0 L100 40 Z\"/></g></svg>"
                     "<table id=\"grid\"><tr><td id=\"cell\">cell text</td></tr></table>"
                     "<aside id=\"fn\" epub:type=\"footnote\">The note here.</aside>")},
        {"OEBPS/ch2.xhtml", chapter("", "<p>Two.</p>")},
        {"OEBPS/notes.xhtml", chapter("", "<aside id=\"n2\" epub:type=\"footnote\">The note there.</aside>")},
        {"OEBPS/side.xhtml", chapter("", "<p>Side.</p>")},
        {"OEBPS/pic.png", std::string("\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x06\x00\x00\x00\x1f\x15\xc4\x89\x00\x00\x00\x0d\x49\x44\x41\x54\x78\xda\x63\x64\x60\xf8\x5f\x0f\x00\x02\x87\x01\x80\xeb\x47\xba\x92\x00\x00\x00\x00\x49\x45\x4e\x44\xae\x42\x60\x82", 67)},
        {"OEBPS/voice.wav", silentWAV()},
        {"OEBPS/ch1.smil",
         "<?xml version=\"1.0\"?><smil xmlns=\"http://www.w3.org/ns/SMIL\" version=\"3.0\"><body>"
         "<par id=\"s1\"><text src=\"ch1.xhtml#para\"/><audio src=\"voice.wav\" clipBegin=\"0s\" clipEnd=\"0.5s\"/></par>"
         "<par id=\"s2\"><text src=\"ch1.xhtml#word\"/><audio src=\"voice.wav\" clipBegin=\"0.5s\" clipEnd=\"1s\"/></par>"
         "</body></smil>"},
    };
}

// Holds one served book, one chapter controller and one recording reader per test; GoogleTest
// makes a new fixture for each, so no messages carry over from one test to the next.
class LinksTest : public UXToolkitTest {
protected:
    // Declared before the controller, and members are destroyed in reverse order, so the served
    // book is still there when the fixture lets go of the controller.
    std::unique_ptr<ServedBook> book;
    Ref<TLinkChapter> content;
    Ref<TLinkReader> reader = TLinkReader::make();
    // Returns void because ASSERT_TRUE may only be used in a function that does.
    void load() {
        book = std::make_unique<ServedBook>(linkBook());
        content = TLinkChapter::make(book->book.get(), 0);
        // The delegate goes in before content->load(), so the ready message that the wait below
        // counts on can't be missed.
        content->setDelegate(reader.get());
        content->setSupportsContentPreview(true);
        content->load();
        ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->ready > 0; }));
    }
    // Looks the element up afresh on each call in the main frame's current document.
    DOMElement* element(const std::string& id) { return content->webView()->mainFrameDocument()->getElementById(id); }
    // Leaves the list empty, so each check sees only what came since the last one. A call whose
    // messages don't matter still needs a take() before the next exact comparison.
    std::vector<std::string> take() { return std::exchange(reader->heard, {}); }
    // Selects what is inside the node, not the node itself, as a reader dragging over its text
    // would.
    void select(DOMNode* node) {
        Ref<DOMRange> range = content->webView()->mainFrameDocument()->createRange();
        range->selectNodeContents(node);
        setSelectedDOMRange(content->webView(), range.get());
    }
    // The middle of the element's rectangle in the web view: an origin of (10, 20) and a size of
    // 100 by 40 give (60, 40).
    GFPoint centreOf(const std::string& id) {
        const GFRect r = rectForDOMNode(content->webView(), element(id));
        return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    }
};

}  // namespace

// Each row pairs an address with the first message expected, where an empty string means that the
// reader hears nothing. The two side.xhtml rows differ only in whether the action names a link
// element, and that alone turns a preview into a plain move.
TEST_F(LinksTest, LinksGoToTheReaderPreviewOrStayAccordingToWhereTheyLead) {
    load();
    const std::string base = book->url("").get()->absoluteString();
    struct Case {
        std::string url;
        bool information;
        std::string heard;
    } cases[] = {
        {base + "ch2.xhtml#top", true, "go ch2.xhtml"},          // linear: the reader turns there
        {base + "notes.xhtml", true, "preview notes.xhtml at"},  // non-linear: a preview
        {base + "side.xhtml", true, "preview side.xhtml at"},    // outside the reading order
        {base + "side.xhtml", false, "go side.xhtml"},           // without a link to preview from
        {base + "missing.xhtml", true, "go missing.xhtml"},      // no document: the reader decides
        {"https://example.invalid/page", true, "go page"},
        {"mailto:someone@example.invalid", true, ""},            // leaves the reader for the web only
        {"javascript:alert(1)", true, ""},
        {"file:///etc/passwd", true, ""},
    };
    for (const Case& c : cases) {
        Ref<OBURL> url = OBURL::URLWithString(c.url);
        ASSERT_TRUE(url) << c.url;
        OBDictionary information;
        // Every row passes the same link, whatever its own URL; what counts is that there is an
        // element to preview from, not where its href leads.
        information.set("WebActionElementKey", OBValue(Ref<OBObject>(element("to-side"))));
        // True is expected even for the rows where nothing is heard, so the result alone doesn't
        // show whether the reader was told.
        EXPECT_TRUE(content->navigationAction_actionInformation(url.get(), c.information ? OBValue(information) : OBValue()));
        const std::vector<std::string> heard = take();
        EXPECT_EQ(heard.empty() ? "" : heard.front(), c.heard) << c.url;
    }
    // A click on a link in the page takes the same road.
    element("to-ch2")->click();
    // The click's navigation may arrive through the event loop, so pending work is run before the
    // messages are read.
    OBTestPump::drain();
    EXPECT_EQ(take(), (std::vector<std::string>{"go ch2.xhtml"}));
}

TEST_F(LinksTest, PressPreviewsShowNotesSideDocumentsOrTheReadersChapter) {
    load();
    FLWebView* web = content->webView();
    // A note reference: the reader's note preview, opened full screen when pressed through.
    Ref<UXViewController> note = content->webView_previewViewControllerForURL_node(web, book->url("ch1.xhtml#fn").get(), element("ref"));
    ASSERT_TRUE(note);
    // The title "1" is the text of the reference link, and "#fn" shows that the note element
    // itself was passed, not the link.
    EXPECT_EQ(take(), (std::vector<std::string>{"note preview 1 #fn"}));
    // The note is presented modally, so the chapter is first made the root of a visible window.
    Ref<UXWindow> window = makeVisibleWindow({320, 480});
    window->setRootViewController(content.get());
    content->webView_commitPreviewViewController_node(web, note.get(), element("ref"));
    EXPECT_EQ(content->presentedViewController(), note);
    EXPECT_EQ(note->modalPresentationStyle(), 0);
    // A side document: the reader's own preview controller, committed as a preview of the resource.
    Ref<UXViewController> side = content->webView_previewViewControllerForURL_node(web, book->url("side.xhtml").get(), element("to-side"));
    EXPECT_TRUE(dynamic_cast<FLPreviewController*>(side.get()));
    content->webView_commitPreviewViewController_node(web, side.get(), element("to-side"));
    // A single message for both steps: making the side preview told the reader nothing, and only
    // the commit did.
    EXPECT_EQ(take(), (std::vector<std::string>{"preview side.xhtml at"}));
    // A chapter of the reading order: the reader's preview, and the reader goes there when pressed through.
    Ref<UXViewController> chapter = content->webView_previewViewControllerForURL_node(web, book->url("ch2.xhtml").get(), element("to-ch2"));
    EXPECT_EQ(chapter, reader->chapterPreview);
    content->webView_commitPreviewViewController_node(web, chapter.get(), element("to-ch2"));
    // The first message comes from asking for the preview and the second from committing it.
    EXPECT_EQ(take(), (std::vector<std::string>{"chapter preview ch2.xhtml", "go ch2.xhtml"}));
    // Takes the chapter out of the window before both are torn down.
    window->setRootViewController(nullptr);
}

// The search starts from a point and may climb: the middle of "cell" finds the table "grid" around
// it, while plain text and a paragraph of links find nothing.
TEST_F(LinksTest, DoubleTapsPreviewDrawingsTablesAndPicturesOnly) {
    load();
    struct Case {
        const char* at;
        const char* previewed;  // "" for nothing
    } cases[] = {{"drawing", "drawing"},  // the engine hits a drawing whole, not its shapes
                 {"cell", "grid"}, {"alt", "alt"}, {"word", ""}, {"links", ""}};
    for (const Case& c : cases) {
        Ref<DOMNode> found = content->_previewElementAtPoint(centreOf(c.at));
        EXPECT_EQ(found ? TLinkReader::idOf(found.get()) : "", c.previewed[0] ? std::string("#") + c.previewed : "") << c.at;
    }
    // A picture previews as the image decoded from the book; a table as its element.
    content->showPreviewForElement_url(element("alt"), nullptr);
    EXPECT_TRUE(reader->lastResource.objectAs<UXImage>());
    content->showPreviewForElement_url(element("grid"), nullptr);
    // back() is used because the picture's message is still in the list ahead of the table's.
    EXPECT_EQ(take().back(), "preview #grid at");
    // Without content previews nothing on the page previews.
    content->setSupportsContentPreview(false);
    EXPECT_FALSE(content->_previewElementAtPoint(centreOf("drawing")));
}

// Covers a note in the same document, one in another document, and a reference with display: none.
// Three taps give two messages, since the hidden link has no rectangle to mark.
TEST_F(LinksTest, NoteTapsOpenTheNoteFromTheReferenceUnlessItHasNoBox) {
    load();
    FLWebView* web = content->webView();
    Ref<DOMElement> here = web->footnoteElementForDOMNode(element("ref"));
    Ref<DOMElement> there = web->footnoteElementForDOMNode(element("far"));
    ASSERT_TRUE(here && there);
    content->webView_didTapOnAnchor_forFootnote(web, element("ref"), here.get());
    content->webView_didTapOnAnchor_forFootnote(web, element("far"), there.get());
    content->webView_didTapOnAnchor_forFootnote(web, element("hidden"), here.get());
    EXPECT_EQ(take(), (std::vector<std::string>{"note 1 #fn from", "note 2 #n2 from"}));
    // The note's text is the note's, read from its own document.
    EXPECT_EQ(there->textContent(), "The note there.");
}

TEST_F(LinksTest, ReadAloudClicksStartAtTheOutermostOverlayAndControlsFollowTheState) {
    load();
    ASSERT_TRUE(book->book->hasMediaOverlayElements());
    // Passes the text node inside "word", as a click would hit. Both "word" and the "para" around
    // it have overlays, and the outer one is expected; "links" has none, so it adds no message.
    content->smilElementClicked_element(content->webView(), element("word")->firstChild());
    content->smilElementClicked_element(content->webView(), element("links"));
    EXPECT_EQ(take(), (std::vector<std::string>{"read from para"}));
    // Action 3 toggles: state 0 becomes 1, 1 becomes 0, and -1 stays without a message. Actions 1
    // and 2 set the turn state before the read-aloud state, with style 2 giving turn 0 and style 1
    // giving turn 1. Action 7 does nothing.
    struct Case {
        int32_t action, style;
        int64_t state;
        std::vector<std::string> heard;
    } cases[] = {
        {3, 0, 0, {"read aloud 1"}}, {3, 0, 1, {"read aloud 0"}}, {3, 0, -1, {}},
        {1, 2, 0, {"turn 0", "read aloud 1"}}, {2, 1, 1, {"turn 1", "read aloud 0"}}, {7, 0, 0, {}},
    };
    for (const Case& c : cases) {
        reader->readAloud = c.state;
        content->webView_invokedSMILControlAction_withSMILTurnStyle(content->webView(), c.action, c.style);
        EXPECT_EQ(take(), c.heard) << c.action << " " << c.state;
    }
    // The element read is marked with the book's class and the page hears of it.
    std::vector<Ref<FLMediaOverlayElement>> overlays = content->document()->mediaOverlayElements();
    // An assertion that ends the test, because overlays[0] is read next; it is the entry for
    // "para", the first in the SMIL body.
    ASSERT_EQ(overlays.size(), 2u);
    content->highlightMediaOverlayElement(overlays[0].get());
    EXPECT_EQ(element("para")->getAttribute("class"), "-now-reading");
    content->clearMediaOverlayElement(overlays[0].get());
    EXPECT_EQ(element("para")->getAttribute("class"), "");
    // Media marked to pause read-aloud pauses and resumes it in a book with narration.
    content->webViewStartedPlayingExclusiveAudioVideo(content->webView());
    content->webViewStoppedPlayingExclusiveAudioVideo(content->webView());
    EXPECT_EQ(take(), (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(LinksTest, CopyLeavesRubyOutQuotesWithTheCitationAndRestoresTheRuby) {
    load();
    // Takes the whole paragraph, which is long enough to be copied as a quotation with its
    // citation.
    select(element("ruby"));
    content->copyContent(nullptr);
    const std::string copied = UXPasteboard::generalPasteboard()->valueForPasteboardType("public.utf8-plain-text").stringValue();
    EXPECT_EQ(copied.find("kan"), std::string::npos) << copied;
    // The two base characters stand side by side, so neither reading, "kan" nor "ji", was left
    // between them.
    EXPECT_NE(copied.find("漢字 are written"), std::string::npos) << copied;
    // Book text is never a format: the title and the alt text show as written.
    EXPECT_NE(copied.find("Title %@%n"), std::string::npos) << copied;
    // The package gives the creator as "Ann Author"; the citation turns the name round.
    EXPECT_NE(copied.find("Author, Ann."), std::string::npos) << copied;
    // Each ruby annotation has its own inline display back.
    DOMElement* rts[2] = {element("ruby")->querySelector("rt").get(), nullptr};
    rts[1] = dynamic_cast<DOMElement*>(element("ruby")->querySelectorAll("rt")->item(1));
    // This reading had no style attribute to begin with, so even an empty one left behind would
    // fail.
    EXPECT_FALSE(rts[0]->hasAttribute("style"));
    // Parsed and compared by property, so that a different spacing or order in the rewritten
    // attribute doesn't matter. The empty priority shows that no "!important" stayed on display.
    Ref<DOMCSSStyleDeclaration> kept = DOMCSSStyleDeclaration::makeWithText(rts[1]->getAttribute("style"));
    EXPECT_EQ(kept->getPropertyValue("display"), "inline");
    EXPECT_EQ(kept->getPropertyPriority("display"), "");
    EXPECT_EQ(kept->getPropertyValue("color"), "red");
    // Three words copy as they are, with no citation.
    select(element("word"));
    content->copyContent(nullptr);
    EXPECT_EQ(UXPasteboard::generalPasteboard()->valueForPasteboardType("public.utf8-plain-text").stringValue(), "inside a span");
}

TEST_F(LinksTest, ShareLookUpAndSearchTakeTheSelection) {
    load();
    content->shareSelection(nullptr);  // nothing selected: nothing shared
    EXPECT_TRUE(take().empty());
    select(element("word"));
    content->lookupSelection(nullptr);
    // The look-up marks the text in place of the selection.
    EXPECT_FALSE(content->hasTextSelectedHere());
    EXPECT_EQ(content->highlightViews().size(), 1u);
    // Selected again because the look-up has just given up the selection.
    select(element("word"));
    content->searchUsingSelection(nullptr);
    // No " (unmarked)" after the look-up text, so the view passed was the highlight.
    EXPECT_EQ(take(), (std::vector<std::string>{"look up inside a span", "search inside a span"}));
    select(element("word"));
    content->shareSelection(nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"share inside a span"}));
    ASSERT_TRUE(reader->shareCompletion);
    // Read before the completion runs, because earlier steps may have set up menus too; only the
    // rise by one matters.
    const int menus = content->menusSetUp;
    reader->shareCompletion(false);  // given up: the selection stays, the menu comes back
    EXPECT_EQ(content->menusSetUp, menus + 1);
}
