/*
 * Drives an HTML content controller through loading, failure, remote content, page counts, text
 * conversion, menus, memory warnings and math fonts, using small books built from strings. A
 * minimal subclass supplies the view and a recording delegate hears the outcome. Loading is
 * asynchronous, so a test sets the delegate, calls load and pumps the run loop until the delegate
 * has been told; the document is looked at after that. User defaults, the notification center and
 * the main bundle are shared by the process, so what a test changes there is put back.
 */
#include "FLHTMLContentViewController.h"

#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/bookweb/FLWebViewIndirector.h"
#include "app/reader/bookweb/FLWebViewTesting.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/themes/VXTheme.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPreviewingContext.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTransitionCoordinator.h"
#include "platform/ui/UXWindow.h"
#include "platform/web/view/WebDocumentView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"

using namespace bookwebtest;

namespace {

// The smallest content controller: its view is a book web view; double wide when asked.
class TChapterContent : public FLHTMLContentViewController {
public:
    // Read at different times: makesWebView when the view is built, so it has to be set before the
    // first load, and doubleWide at each query, so it can change later.
    bool makesWebView = true, doubleWide = false;
    int menusSetUp = 0;
    static Ref<TChapterContent> make(DXBookInfo* book, int64_t ordinal) {
        // The initializer of a function-local static runs once per process, so the class is
        // registered a single time however many controllers are made. It stands before
        // makeController so that the runtime knows the class and its replaced methods when the
        // first instance is created.
        static bool once = [] {
            OBRegistry::shared()
                .def<TChapterContent, FLHTMLContentViewController>("TChapterContent")
                .dispatched("loadView", &TChapterContent::impl_loadView)
                .dispatched("_isDoubleWide", &TChapterContent::impl_doubleWide)
                .exposed("_setupMenu", &TChapterContent::setupMenu);
            return true;
        }();
        (void)once;
        Ref<TChapterContent> c = makeController<TChapterContent>();
        c->setBook(book);
        c->FLHTMLContentViewController::setOrdinal(ordinal);
        return c;
    }
    void impl_loadView() {
        Ref<UXView> root = UXView::makeWithFrame<UXView>(GFRectMake(0, 0, 320, 480));
        // The root view is set even without a web view, so a load then fails for want of the web
        // view and not of a view.
        if (makesWebView) {
            Ref<FLWebView> web = FLWebView::makeWithFrame_forNonDisplayPurposesOnly(root->bounds(), false);
            root->addSubview(web.get());
            setWebView(web);
        }
        setView(root.get());
    }
    bool impl_doubleWide() { return doubleWide; }
    void setupMenu() { ++menusSetUp; }
};

// Records what the controller reports, so that tests can wait on the counts and then inspect the
// errors. The runtime name differs from the C++ name; lookups by name need THTMLContentReader.
class TReader : public OBObject, public FLContentViewControllerDelegate {
public:
    int ready = 0;
    // Holding a Ref lets a test read an error after the callback that delivered it has returned.
    std::vector<Ref<OBError>> failures;
    void contentViewReady(FLContentViewController*) override { ++ready; }
    void contentViewFailedToLoad_error(FLContentViewController*, OBError* error) override { failures.push_back(Ref(error)); }
    static Ref<TReader> make() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TReader, OBObject>("THTMLContentReader")
                .adopts("FLContentViewControllerDelegate")
                .exposed("contentViewReady:", &TReader::contentViewReady)
                .exposed("contentViewFailedToLoad:error:", &TReader::contentViewFailedToLoad_error);
            return true;
        }();
        (void)once;
        return adopt(new TReader());
    }
};

// Two chapters in the spine, the second with the properties given, and a remote clip in the manifest.
std::string package(const std::string& properties) {
    // The properties text is pasted directly behind the media-type attribute, so it has to be
    // empty or begin with a space, as in " properties=\"svg MathML\"".
    std::string opf = bookdbtest::packageDocument(
        "<dc:identifier id=\"uid\">html-content</dc:identifier><dc:title>H</dc:title><dc:language>en</dc:language>",
        "<item id=\"ch2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"" + properties + "/>"
        "<item id=\"clip\" href=\"http://example.invalid/clip.mp3\" media-type=\"audio/mpeg\"/>");
    // The second itemref goes right behind the first, which makes ch1 ordinal 0 and ch2 ordinal 1.
    // The exact text has to occur in the package document: if find returned npos, replace would
    // throw std::out_of_range.
    const std::string spine = "<itemref idref=\"ch1\"/>";
    return opf.replace(opf.find(spine), spine.size(), spine + "<itemref idref=\"ch2\"/>");
}

class HTMLContentTest : public UXToolkitTest {
protected:
    void TearDown() override {
        // The setting would otherwise outlive the test that stored it and change the remote
        // content policy in later ones.
        OBUserDefaults::standardUserDefaults()->removeObjectForKey("FLAllowOnlineContent");
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST_F(HTMLContentTest, LoadsItsDocumentAndIsReadyOnce) {
    ServedBook book({{"OEBPS/content.opf", package("")}, {"OEBPS/ch2.xhtml", chapter("", "<p>2</p>")},
                     {"OEBPS/ch1.xhtml", chapter("", "<p>" + std::string(50, 'x') + "</p><p>a<br/>b</p>")}});
    Ref<TChapterContent> content = TChapterContent::make(book.book.get(), 0);
    Ref<TReader> reader = TReader::make();
    content->setDelegate(reader.get());
    EXPECT_EQ(content->currentLocation(), nullptr);
    content->load();
    content->load();  // the same URL while loading: nothing more
    EXPECT_EQ(content->webView()->queuePriority(), 4);
    // Two calls to load have left a single request in the queue, which shows that the second was
    // dropped and not queued behind the first.
    EXPECT_EQ(FLWebView::requestQueue().size(), 1u);
    EXPECT_TRUE(content->isLoading());
    // An ASSERT and not an EXPECT, because the lines below use the loaded document and location.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->ready > 0; }));
    EXPECT_FALSE(content->isLoading());
    EXPECT_FALSE(content->webView()->isHidden());
    EXPECT_EQ(content->currentLocation()->ordinal(), 0);
    // Loading again when ready repeats the ready handling; the reader hears once.
    content->load();
    // Draining gives a second ready call the chance to arrive; without it the count could still be
    // 1 simply because the call was pending.
    OBTestPump::drain();
    EXPECT_EQ(reader->ready, 1);
    // The page's text up to a length: whole pieces, a line break as one character.
    EXPECT_EQ(content->documentTextUpToLength(10).size(), 50u + 1);  // "t" of the title, then the 50
    // A limit of 1000 is beyond the length of this text, so the second paragraph is reached and
    // its br shows up as the newline between a and b.
    EXPECT_NE(content->documentTextUpToLength(1000).find("a\nb"), std::string::npos);
    // The same ordinal changes nothing; another one asks for a new load.
    content->setOrdinal(0);
    EXPECT_TRUE(content->isContentLoaded());
    // Moving to another ordinal drops the loaded state at once, before any new load is called.
    content->setOrdinal(1);
    EXPECT_FALSE(content->isContentLoaded());
    EXPECT_EQ(content->totalPages(), -1);
}

// Covers two kinds of failure: one found by the web view during an asynchronous load, and one
// found by the controller before it can start loading.
TEST_F(HTMLContentTest, FailuresReachTheReaderWithTheirReasons) {
    ServedBook book({{"OEBPS/content.opf", package("")}, {"OEBPS/ch1.xhtml", chapter("", "<p>x</p>")},
                     {"OEBPS/ch2.xhtml", chapter("", "<p>2</p>")}});
    // ch2 went after the book opened: the web view's failure goes to the reader.
    OBFileManager::defaultManager()->removeItemAtPath(book.book->bookBundlePath() + "/OEBPS/ch2.xhtml");
    Ref<TChapterContent> missing = TChapterContent::make(book.book.get(), 1);
    Ref<TReader> reader = TReader::make();
    missing->setDelegate(reader.get());
    int failedPosts = 0;
    // Observing with the controller as the object keeps posts from other controllers out of the
    // count. The block refers to a local variable, so the token is kept and the observer removed
    // before that variable goes out of scope.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        FLContentFAILNotification, missing.get(), nullptr, [&](OBNotification*) { ++failedPosts; });
    missing->load();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !reader->failures.empty(); }));
    EXPECT_EQ(failedPosts, 1);
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    // Without a web view the error names the class and what was missing.
    Ref<TChapterContent> viewless = TChapterContent::make(book.book.get(), 0);
    viewless->makesWebView = false;
    Ref<TReader> other = TReader::make();
    viewless->setDelegate(other.get());
    viewless->load();
    // No pumping is needed here: this error is delivered inside load itself. The size is asserted
    // because the next line takes the first element.
    ASSERT_EQ(other->failures.size(), 1u);
    OBError* error = other->failures[0].get();
    EXPECT_EQ(error->domain(), "TChapterContent");
    EXPECT_EQ(error->code(), 1);
    // The error's userInfo is keyed by the text of the conditions, and false marks one that did
    // not hold. Without a web view the url condition is false as well.
    EXPECT_EQ(error->userInfo()["_webView!=nil"].boolValue(), false);
    EXPECT_EQ(error->userInfo()["url!=nil"].boolValue(), false);
    EXPECT_EQ(error->userInfo()["_book.bookTitle"].stringValue(), "H");
}

TEST_F(HTMLContentTest, RemoteContentFollowsTheSettingAndTheManifest) {
    struct Case { const char* properties; bool allowed; int32_t policy; };
    // The first two rows differ in the setting alone, which moves the policy from 0 to 2. The last
    // three all allow online content and differ in the manifest property, giving 2, 1 and 0, so
    // neither input decides the policy alone.
    const Case cases[] = {{" properties=\"-folians-remote-resources\"", false, 0},
                          {" properties=\"-folians-remote-resources\"", true, 2},
                          {" properties=\"remote-resources\"", true, 1},
                          {"", true, 0}};
    for (const Case& c : cases) {
        // The properties are part of the package document, so a case needs a book of its own;
        // changing them on an open book is not what is tried here.
        ServedBook book({{"OEBPS/content.opf", package(c.properties)}, {"OEBPS/ch2.xhtml", chapter("", "<p>x</p>")}});
        OBUserDefaults::standardUserDefaults()->setBool(c.allowed, "FLAllowOnlineContent");
        Ref<TChapterContent> content = TChapterContent::make(book.book.get(), 1);
        content->loadViewIfNeeded();
        // The setting is stored before this call, which is what carries it over to the web view.
        content->updateWebViewRemoteResources();
        EXPECT_EQ(content->webView()->remoteResourcesPolicy(), c.policy) << c.properties << c.allowed;
        // Only what the manifest lists, without query or fragment.
        const std::string listed = "http://example.invalid/clip.mp3";
        // The three answers below are the same in all four cases, so they do not depend on the
        // setting or the policy. Here the query and fragment are cut off and the rest equals the
        // manifest's href.
        EXPECT_TRUE(content->webView_shouldAllowRemoteResource(content->webView(), OBURL::URLWithString(listed + "?a=1#t").get()));
        EXPECT_FALSE(content->webView_shouldAllowRemoteResource(content->webView(), OBURL::URLWithString("http://example.invalid/other.mp3").get()));
        // Cut at the query, this leaves the bare host, which is a leading part of the listed
        // clip's URL. It is refused, so a prefix is not enough; the URL has to match as a whole.
        EXPECT_FALSE(content->webView_shouldAllowRemoteResource(content->webView(), OBURL::URLWithString("http://example.invalid?x").get()));
    }
}

TEST_F(HTMLContentTest, PageCountsOfDoubleWideDocuments) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<p>x</p>")}});
    Ref<TChapterContent> content = TChapterContent::make(book.book.get(), 0);
    EXPECT_EQ(content->visiblePageCount(), 1);
    content->doubleWide = true;
    content->setTotalPages(5);
    struct Case { int64_t offset, visible, effective; };
    // With 5 pages, offset 4 is the last one and leaves 5 - 4 = 1 to show; offset 3 leaves exactly
    // 2; offset 0 leaves 5, of which a double wide view shows 2. The effective offset stays equal
    // to the one set, even on the odd last page.
    for (const Case& c : {Case{4, 1, 4}, Case{3, 2, 3}, Case{0, 2, 0}}) {
        content->setPageOffset(c.offset);
        EXPECT_EQ(content->visiblePageCount(), c.visible) << c.offset;
        EXPECT_EQ(content->effectivePageOffset(), c.effective) << c.offset;
    }
    // Tile memory: below 30 MiB free, or more than half the memory held.
    const uint64_t mib = 1024 * 1024;
    // The arguments are memory held, memory free and total memory. 29 MiB free is under the limit
    // of 30, so the answer is true although just 100 MiB are held. In the next two lines free
    // memory is ample and half of 4096 is 2048: 2049 is over it, while 2048 is exactly half and
    // does not count.
    EXPECT_TRUE(FLHTMLContentViewController::shouldFreeTileMemory(100 * mib, 29 * mib, 4096 * mib));
    EXPECT_TRUE(FLHTMLContentViewController::shouldFreeTileMemory(2049 * mib, 1024 * mib, 4096 * mib));
    EXPECT_FALSE(FLHTMLContentViewController::shouldFreeTileMemory(2048 * mib, 1024 * mib, 4096 * mib));
}

TEST_F(HTMLContentTest, ScriptsAndChineseConversionOfTheText) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("<style>p { color: red }</style>", "<p id=\"t\">學習 漢字 text</p>")}});
    Ref<TChapterContent> content = TChapterContent::make(book.book.get(), 0);
    Ref<TReader> reader = TReader::make();
    content->setDelegate(reader.get());
    content->load();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->ready > 0; }));
    std::vector<std::string> answers;
    // The second request is made before the first is answered. Both must be answered, in the order
    // they were asked, and the prefixes a and b make that order visible.
    content->checkOrthographyForTextContentWithCompletion([&](const auto& o) { answers.push_back("a " + o.dominantScript); });
    content->checkOrthographyForTextContentWithCompletion([&](const auto& o) { answers.push_back("b " + o.dominantScript); });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (std::vector<std::string>{"a Latn", "b Latn"}));
    // Empty text has no script to find, so the answer is Zyyy, the ISO 15924 code for undetermined
    // script. Below, four Han characters outweigh two Latin letters and give Hani.
    EXPECT_EQ(FLHTMLContentViewController::orthographyOfText("").dominantScript, "Zyyy");
    EXPECT_EQ(FLHTMLContentViewController::orthographyOfText("漢字漢字 ab").dominantScript, "Hani");
    // The element is fetched once and read again after the conversion, so the conversion has to
    // change the text in place and not rebuild the document.
    DOMElement* text = content->webView()->mainFrameDocument()->getElementById("t");
    // An unsupported script number returns false and must leave the text as it was. This is tried
    // first, while the text is still traditional, so that an unwanted conversion would show.
    EXPECT_FALSE(content->transliterateTextContentToScript(5));
    EXPECT_EQ(text->textContent(), "學習 漢字 text");
    EXPECT_TRUE(content->transliterateTextContentToScript(1));
    EXPECT_EQ(text->textContent(), "学习 汉字 text");
    EXPECT_EQ(content->webView()->mainFrameDocument()->querySelector("style")->textContent(), "p { color: red }");
}

TEST_F(HTMLContentTest, ChoresOfTheViewMenuAndScriptObjects) {
    ServedBook book({{"OEBPS/ch1.xhtml", chapter("", "<p>x</p>")}});
    Ref<TChapterContent> content = TChapterContent::make(book.book.get(), 0);
    Ref<TReader> reader = TReader::make();
    content->setDelegate(reader.get());
    // One page unless a subclass counts them; the stored count stays the subclass's.
    EXPECT_EQ(obSend<int64_t>(content.get(), OB_SEL("totalPages")), 1);
    EXPECT_EQ(content->totalPages(), -1);
    content->load();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->ready > 0; }));
    // Only the window of the web view's own main frame matches.
    WebFrame* frame = content->webView()->browserView()->mainFrame();
    OBObject* window = content->webView()->windowScriptObject();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(content->matchesScriptObject(window));
    EXPECT_FALSE(content->matchesScriptObject(content->webView()));
    EXPECT_FALSE(content->matchesScriptObject(nullptr));
    // This controller has a web view of its own, so a false answer below comes from comparing
    // windows and not from lacking a view.
    Ref<TChapterContent> other = TChapterContent::make(book.book.get(), 0);
    other->loadViewIfNeeded();
    EXPECT_FALSE(other->matchesScriptObject(window));
    // The page's links preview through the web view.
    ASSERT_NE(content->linkPreviewingContext(), nullptr);
    EXPECT_EQ(content->linkPreviewingContext()->sourceView(), content->webView());
    EXPECT_EQ(content->linkPreviewingContext()->delegate(), static_cast<OBObject*>(content->webView()));

    // The edit menu is heard while the controller shows: its target goes, its entries come back.
    content->viewWillAppear(false);
    content->viewDidAppear(false);
    // Appearing sets the menu up once; the hide notifications below bring the count to 2.
    EXPECT_EQ(content->menusSetUp, 1);
    // The ID stands for a menu target and has to be null once the menu has hidden. It is set
    // before the notifications so that the clearing can be seen.
    content->setTempOwnerID(OBValue(std::string("uuid")));
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXMenuControllerWillHideMenuNotification, nullptr);
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXMenuControllerDidHideMenuNotification, nullptr);
    EXPECT_TRUE(content->tempOwnerID().isNull());
    EXPECT_EQ(content->menusSetUp, 2);
    content->setHighlightViews({UXView::makeWithFrame<UXView>(GFRectMake(0, 0, 5, 5))});
    content->viewWillDisappear(false);
    content->viewDidDisappear(false);
    EXPECT_TRUE(content->highlightViews().empty());
    // The same notification that took part in clearing the ID while the controller showed must now
    // leave it alone, which proves that disappearing ended the observation.
    content->setTempOwnerID(OBValue(std::string("uuid")));
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXMenuControllerWillHideMenuNotification, nullptr);
    EXPECT_EQ(content->tempOwnerID().stringValue(), "uuid");

    // On screen: a memory warning keeps the page's store; a rotation retakes the size once completed.
    Ref<UXWindow> shown = makeVisibleWindow({320, 480});
    shown->addSubview(content->view());
    WebDocumentView* page = frame->frameView()->documentView();
    ASSERT_NE(page, nullptr);
    // Drawing now gives the layer contents, so that the check after the memory warning tells
    // keeping them from never having had them.
    page->layer()->displayIfNeeded();
    content->didReceiveMemoryWarning();
    EXPECT_NE(page->layer()->contents(), nullptr);
    const GFSize full = page->frame().size;
    // Shrinking the page to a size it would not take by itself makes the later resizing visible;
    // the count of 3 set below serves the same end for the reset to -1.
    page->setFrame(GFRectMake(0, 0, 10, 10));
    Ref<UXTransitionCoordinator> coordinator = UXTransitionCoordinator::makeForSizeChange(shown.get(), 0);
    content->setTotalPages(3);
    content->viewWillTransitionToSize_withTransitionCoordinator(GFSize{480, 320}, coordinator.get());
    EXPECT_EQ(content->totalPages(), -1);
    // The page count is dropped as soon as the transition is announced, but the page keeps its 10
    // points until the coordinator runs its completions.
    EXPECT_EQ(page->frame().size.width, 10);
    coordinator->runAlongsideAnimations();
    coordinator->runCompletions();
    EXPECT_EQ(page->frame().size, full);
    // Off screen the store goes.
    content->view()->removeFromSuperview();
    content->didReceiveMemoryWarning();
    EXPECT_EQ(page->layer()->contents(), nullptr);
}

TEST_F(HTMLContentTest, MathMLDocumentsRegisterTheBundlesMathFontsOnce) {
    ServedBook book({{"OEBPS/content.opf", package(" properties=\"svg MathML\"")}, {"OEBPS/ch1.xhtml", chapter("", "<p>x</p>")},
                     {"OEBPS/ch2.xhtml", chapter("", "<math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi></math>")}});
    Ref<TChapterContent> plain = TChapterContent::make(book.book.get(), 0);
    Ref<TChapterContent> math = TChapterContent::make(book.book.get(), 1);
    // The first chapter has no such property; the second lists MathML after svg, so the property
    // is found among several separated by a space.
    EXPECT_FALSE(plain->documentHasMathML());
    EXPECT_TRUE(math->documentHasMathML());
    // A main bundle with one math face at its top level; the rest is not registered.
    const std::string stix = "/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf";
    // Any real font file will do, since the copies are told apart by name and place; the second
    // path is used where the first is not installed.
    const std::string face = OBFileManager::defaultManager()->fileExistsAtPath(stix) ? stix
                                                                                     : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string bundle = book.db.root.path() + "/App.bundle";
    OBFileManager* files = OBFileManager::defaultManager();
    ASSERT_TRUE(files->createDirectoryAtPath(bundle + "/fonts", true));
    // Of these four, the first is the one that counts. The others each miss in one way: the name
    // does not start with STIX, the extension is ttf, or the file lies in a subfolder.
    for (const char* name : {"/STIXMath-Regular.otf", "/Other.otf", "/STIXMath.ttf", "/fonts/STIXNested.otf"})
        ASSERT_TRUE(files->copyItemAtPath(face, bundle + name)) << name;
    // Name and place fit here, but the content is no font, so it must not add to the count of 1.
    ASSERT_TRUE(OBData::fromString("not a font").writeToFile_atomically(bundle + "/STIXBroken.otf", true));
    // The Ref keeps the earlier main bundle alive while another stands in its place, so it can be
    // put back before the chapter is loaded.
    Ref<OBBundle> previous(OBBundle::mainBundle());
    OBBundle::setMainBundle(OBBundle::bundleWithPath(bundle));
    // Counted on the process's first run of the test (a repeated run finds them registered).
    static const size_t registered = FLHTMLContentViewController::registerMathMLFonts();
    EXPECT_EQ(registered, 1u);
    EXPECT_EQ(FLHTMLContentViewController::registerMathMLFonts(), 0u) << "once per process";
    OBBundle::setMainBundle(previous);
    // The MathML chapter still loads and shows.
    Ref<TReader> reader = TReader::make();
    math->setDelegate(reader.get());
    math->load();
    ASSERT_TRUE(OBTestPump::runUntil([&] { return reader->ready > 0; }));
}
