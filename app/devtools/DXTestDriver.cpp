/*
 * Carries reports from the book views to test receivers and answers queries about a controller.
 * Reports come in through the hook that prewarm installs or through direct calls, and leave as
 * boxed messages sent by selector, so a receiver needs to expose the selector rather than derive
 * from a C++ interface. The queries are static and use no driver state: they narrow the controller
 * to a flowing one first and give an empty optional for anything else. Snapshots build on a search
 * of the view tree, then a sort by position, then one rendering per web view.
 */
#include "app/devtools/DXTestDriver.h"

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/epub/FLFlowingBookPlistConfiguration.h"
#include "app/reader/epub/FLFlowingBookViewController.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

#include <algorithm>
#include <mutex>

OB_REGISTERS(DXTestDriver);

namespace {

// The static lives inside the function, so it is constructed on first use and does not depend on
// the order in which source files initialise. It holds null until prewarm fills it.
Ref<DXTestDriver>& sharedDriver() {
    static Ref<DXTestDriver> driver;
    return driver;
}

OBDictionary sizeDictionary(GFSize size) { return {{"width", OBValue(double(size.width))}, {"height", OBValue(double(size.height))}}; }

// Layout values of the flowing book and their names, in order.
constexpr std::string_view kLayoutNames[] = {kDXTestDriverEpubLayoutPaged, kDXTestDriverEpubLayoutVerticalScroll,
                                             kDXTestDriverEpubLayoutHorizontalScroll};

// Receivers are optional, so a report with no receiver is dropped here and the callers need no
// check of their own.
void tell(OBObject* receiver, const char* selector, std::initializer_list<OBValue> arguments) {
    if (receiver) obSendBoxed(receiver, obSel(selector), arguments);
}

}  // namespace

// The instance is stored before the hook is installed, so a book view that reports through the
// hook finds a driver. Later calls do nothing, which keeps the instance and the receivers set on
// it.
void DXTestDriver::prewarm() {
    static std::once_flag once;
    std::call_once(once, [] {
        sharedDriver() = adopt(new DXTestDriver());
        // The book views report their appearance here.
        FLBookViewController::setTestDriverHook([](std::string_view message, FLBookViewController* reader) {
            DXTestDriver* driver = shared();
            if (!driver) return;
            // Messages other than these two are ignored.
            if (message == "bookViewDidAppear:") driver->bookViewDidAppear(reader);
            else if (message == "bookViewWillDisappear:") driver->bookViewWillDisappear(reader);
        });
    });
}

DXTestDriver* DXTestDriver::shared() { return sharedDriver().get(); }

// The outer dictionary has its three keys whatever is passed. A null source leaves its entry an
// empty dictionary, so a reader of the key can look up an entry without first testing for its
// presence.
OBDictionary DXTestDriver::getBookKeyWithBook_style_geometry(DXBookInfo* book, ContentStyle* style, FLFlowingBookPlistConfiguration* geometry) {
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    OBDictionary styleEntry, geometryEntry, infoEntry;
    if (style) {
        styleEntry = {{"fontFamily", OBValue(style->fontFamily())},
                      {"lineHeight", OBValue(style->lineHeight())},
                      {"fontSize", OBValue(style->fontSize())},
                      {"autoHyphenate", OBValue(style->autoHyphenate())},
                      {"optimizeLegibility", OBValue(style->optimizeLegibility())},
                      {"justification", OBValue(style->justification())}};
    }
    if (geometry) {
        // Two sizes go into the entry: webViewSize is the configuration's layout, windowSize the
        // main screen's bounds. Orientation follows the layout and needs a strictly greater width:
        // 1024 x 768 gives 1, while 512 x 768 and a square both give 0.
        const GFSize layout = geometry->layoutSize();
        geometryEntry = {{"webViewSize", OBValue(sizeDictionary(layout))},
                         {"windowSize", OBValue(sizeDictionary(screen))},
                         {"isLandscape", OBValue(int64_t(layout.width > layout.height ? 1 : 0))},
                         {"hasSpreadPages", OBValue(geometry->hasSpreadPages())},
                         {"gutterWidth", OBValue(double(geometry->gutterWidth()))}};
    }
    if (book) {
        infoEntry = {{"bookEpubId", OBValue(book->bookEpubId())},
                     {"bookAuthor", OBValue(book->bookAuthor())},
                     {"bookTitle", OBValue(book->bookTitle())},
                     {"bookLanguage", OBValue(book->bookLanguage())},
                     {"shortBookTitle", OBValue(book->shortBookTitle())},
                     {"publisherName", OBValue(book->publisherName())},
                     {"publisherLocation", OBValue(book->publisherLocation())},
                     {"publisherYear", OBValue(book->publisherYear())},
                     {"url", OBValue(book->bookBundlePath())}};
    }
    return {{"style", OBValue(styleEntry)}, {"geometry", OBValue(geometryEntry)}, {"info", OBValue(infoEntry)}};
}

std::optional<OBDictionary> DXTestDriver::getBookKeyWithBookController(OBObject* controller) {
    auto* flowing = dynamic_cast<FLFlowingBookViewController*>(controller);
    if (!flowing) return std::nullopt;
    return getBookKeyWithBook_style_geometry(flowing->book(), flowing->style(), flowing->configuration());
}

std::optional<std::string> DXTestDriver::getBookControllerLayout(OBObject* controller) {
    auto* flowing = dynamic_cast<FLFlowingBookViewController*>(controller);
    // Layout values count from 1, so 0 can stand for a controller that is not a flowing one. It
    // fails the range check below together with values above 3. Layout 2 reads index 1,
    // "verticalScroll".
    const uint64_t layout = flowing ? flowing->layout() : 0;
    if (layout < 1 || layout > std::size(kLayoutNames)) return std::nullopt;
    return std::string(kLayoutNames[layout - 1]);
}

void DXTestDriver::setBookController_layout(OBObject* controller, const std::string& layout) {
    auto* flowing = dynamic_cast<FLFlowingBookViewController*>(controller);
    if (!flowing) return;
    const auto named = std::find(std::begin(kLayoutNames), std::end(kLayoutNames), layout);
    // An unknown name is reported and returns before setLayout, so the book keeps the layout it
    // had.
    if (named == std::end(kLayoutNames)) {
        OBAssertionHandler::reportFormat("+[DXTestDriver setBookController:layout:]", __FILE__, __LINE__, "invalid layout type: %s",
                                         layout.c_str());
        return;
    }
    // Turns the index back into a value that counts from 1: "horizontalScroll" is found at index 2
    // and sets layout 3. The order of kLayoutNames therefore decides both directions of the
    // mapping.
    flowing->setLayout(uint64_t(named - std::begin(kLayoutNames)) + 1);
}

// Walks the tree depth first and appends to result without clearing it. The search does not go
// below a web view it has taken, so a web view nested inside another is not listed separately.
void DXTestDriver::getWebViews_result(UXView* view, std::vector<Ref<UXView>>& result) {
    if (!view) return;
    for (const Ref<UXView>& sub : view->subviews()) {
        if (dynamic_cast<PaginatingWebView*>(sub.get())) result.push_back(sub);
        else getWebViews_result(sub.get(), result);
    }
}

std::vector<Ref<UXView>> DXTestDriver::getContentViewChildren(UXView* container) {
    std::vector<Ref<UXView>> webViews;
    getWebViews_result(container, webViews);
    // A frame's origin is in its superview's coordinates, so views with different parents cannot
    // be compared directly. A view at x 0 in a holder placed at x 512 has to count as 512;
    // converting through the superview gives that.
    auto x = [container](const Ref<UXView>& v) {
        UXView* parent = v->superview();
        return parent ? parent->convertPoint_toView(v->frame().origin, container).x : v->frame().origin.x;
    };
    // Views with the same x keep the order in which the tree walk found them, so the result does
    // not vary between calls.
    std::stable_sort(webViews.begin(), webViews.end(), [&](const Ref<UXView>& a, const Ref<UXView>& b) { return x(a) < x(b); });
    return webViews;
}

// The second argument has no effect on the picture; the size comes from the view's own bounds. A
// null view or one without area gives null before a context is opened.
Ref<UXImage> DXTestDriver::getViewSnapshot_parent(UXView* view, UXView*) {
    if (!view || view->bounds().size.width <= 0 || view->bounds().size.height <= 0) return nullptr;
    UXGraphicsBeginImageContextWithOptions(view->bounds().size, false, UXScreen::mainScreen()->scale());
    if (GFContext* context = UXGraphicsGetCurrentContext()) view->layer()->renderInContext(context);
    // The image has to be taken while the context is still current. The end call then balances the
    // begin call and restores the context that was current before.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

std::optional<std::vector<Ref<UXImage>>> DXTestDriver::getSnapshotsWithBookController(OBObject* controller) {
    auto* flowing = dynamic_cast<FLFlowingBookViewController*>(controller);
    if (!flowing) return std::nullopt;
    UXViewController* content = flowing->contentContainerViewController();
    // A flowing controller without a content controller gives a null container. The search returns
    // at once on null, so the answer is an empty vector, distinct from the empty optional for
    // other controllers.
    UXView* container = content ? content->view() : nullptr;
    std::vector<Ref<UXImage>> snapshots;
    // Views that give no picture are left out, so there can be fewer snapshots than web views and
    // an index does not always match between the two lists.
    for (const Ref<UXView>& web : getContentViewChildren(container))
        if (Ref<UXImage> image = getViewSnapshot_parent(web.get(), container)) snapshots.push_back(image);
    return snapshots;
}

// The view delegate is told before the event dispatcher, here and in bookViewWillDisappear.
void DXTestDriver::bookViewDidAppear(OBObject* controller) {
    tell(_delegate.get(), "bookViewDidAppear:", {OBValue(Ref<OBObject>(controller))});
    tell(_eventDispatcher.get(), "notifyBookController:", {OBValue(Ref<OBObject>(controller))});
}

void DXTestDriver::bookViewWillDisappear(OBObject* controller) {
    tell(_delegate.get(), "bookViewWillDisappear:", {OBValue(Ref<OBObject>(controller))});
    // The dispatcher hears of the current controller, so a closing book is sent as null, while the
    // delegate above is told which controller is leaving.
    tell(_eventDispatcher.get(), "notifyBookController:", {OBValue(Ref<OBObject>())});
}

void DXTestDriver::presentationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages) {
    tell(_layoutDelegate.get(), "presentationControllerFinishedWebRendering:renderTree:pageCount:", {info, OBValue(tree), OBValue(pages)});
}

void DXTestDriver::paginationControllerFinishedWebRendering_renderTree_pageCount(const OBValue& info, const std::string& tree, uint64_t pages) {
    tell(_layoutDelegate.get(), "paginationControllerFinishedWebRendering:renderTree:pageCount:", {info, OBValue(tree), OBValue(pages)});
}

void DXTestDriver::paginationControllerFinishedBookPagination(const OBValue& bookKey) {
    tell(_layoutDelegate.get(), "paginationControllerFinishedBookPagination:", {bookKey});
}

// The protocols list the selectors that the driver sends, with their argument types. The strings
// here have to match those passed to tell, since messages are matched by name.
void DXTestDriver::obRegister(OBRegistry& r) {
    using C = DXTestDriver;
    r.protocol("DXTestDriverDelegate").required<void(OBObject*)>("bookViewDidAppear:").required<void(OBObject*)>("bookViewWillDisappear:");
    r.protocol("DXLayoutTestDelegate")
        .required<void(OBValue, std::string, uint64_t)>("presentationControllerFinishedWebRendering:renderTree:pageCount:")
        .required<void(OBValue, std::string, uint64_t)>("paginationControllerFinishedWebRendering:renderTree:pageCount:")
        .required<void(OBValue)>("paginationControllerFinishedBookPagination:");
    r.protocol("DXTestDriverEventDispatcher").required<void(OBObject*)>("notifyBookController:");
    r.def<C, OBObject>("DXTestDriver")
        .classMethod("prewarm", &C::prewarm)
        .classMethod("shared", +[] { return Ref<OBObject>(shared()); })
        .classMethod("getBookKeyWithBook:style:geometry:", &C::getBookKeyWithBook_style_geometry)
        .classMethod("getBookKeyWithBookController:", &C::getBookKeyWithBookController)
        .classMethod("getBookControllerLayout:", &C::getBookControllerLayout)
        .classMethod("setBookController:layout:", +[](OBObject* controller, std::string layout) { setBookController_layout(controller, layout); })
        .classMethod("getSnapshotsWithBookController:", &C::getSnapshotsWithBookController)
        .classMethod("getContentViewChildren:", &C::getContentViewChildren)
        .classMethod("getViewSnapshot:parent:", &C::getViewSnapshot_parent)
        .exposed("bookViewDidAppear:", &C::bookViewDidAppear)
        .exposed("bookViewWillDisappear:", &C::bookViewWillDisappear)
        .exposed("presentationControllerFinishedWebRendering:renderTree:pageCount:", &C::presentationControllerFinishedWebRendering_renderTree_pageCount)
        .exposed("paginationControllerFinishedWebRendering:renderTree:pageCount:", &C::paginationControllerFinishedWebRendering_renderTree_pageCount)
        .exposed("paginationControllerFinishedBookPagination:", &C::paginationControllerFinishedBookPagination)
        .exposed("reading", &C::reading)
        .exposed("testingLayout", &C::testingLayout)
        .property("delegate", &C::delegate, &C::setDelegate)
        .property("layoutDelegate", &C::layoutDelegate, &C::setLayoutDelegate)
        .property("eventDispatcher", &C::eventDispatcher, &C::setEventDispatcher);
}
