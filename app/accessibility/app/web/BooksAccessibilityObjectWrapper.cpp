// Which wrappers are book pages, what they are as elements, and the per-wrapper cache.
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapper.h"

#include "app/accessibility/app/FLAccessibilityStartup.h"
#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBObject+DXPluginAdditions.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/OBObject+VXAccessibilityUtilities.h"
#include "app/accessibility/app/web/BooksAccessibilityObjectWrapperInternal.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityConstants.h"
#include "platform/web/accessibility/WebAccessibilityObjectWrapper.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/view/UXWebView.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"

// Sorts web accessibility wrappers into paginated book, picture book, store and plain ones, and
// answers the platform's accessibility calls to suit. The replacement methods ask the cached flags
// in booksax and, where the book has nothing of its own to say, hand the call to the target's
// implementation through booksax::super. The flags live in a dictionary associated with the
// wrapper, so later calls skip the walk up its ancestors. Registration must run first, because it
// fills in the class that super calls start from.
OB_REGISTERS_FN(obRegisterBooksAccessibilityObjectWrapper);

namespace {

// Null until registration stores the class; category() hands it to super calls and to the checks
// for a platform implementation.
OBClass* categoryClass = nullptr;
// Its address, not its value, is the association key, so the cache cannot clash with other data
// associated with the same object.
const char dataKey = 0;

// Set only while activation asks the platform for the object at a marker.
bool activationLookup = false;

// Adds the object's address in hex to the prefix: a wrapper at 0x1f40 gets "InBookContent-1f40".
std::string keyWithAddress(const char* prefix, const OBObject* self) {
    return obStringWithFormat("%@-%lx", std::string(prefix), static_cast<unsigned long>(reinterpret_cast<uintptr_t>(self)));
}

// A flag computed once per wrapper and kept under its key.
bool cachedFlag(OBObject* self, const std::string& key, bool (*compute)(OBObject*)) {
    // A stored false is not null, so it returns here too; only a missing entry leads to compute.
    // The first answer therefore stands even if the wrapper's ancestors change later.
    OBValue kept = _AXGetData(self, key);
    if (!kept.isNull()) return kept.boolValue();
    const bool value = compute(self);
    _AXSetData(self, key, OBValue(value));
    return value;
}

bool computeInPictureBook(OBObject* self) { return booksax::ancestorOfKind(self, "FLPictureBookView") != nullptr; }
bool computeInStore(OBObject* self) { return booksax::ancestorOfKind(self, "VUWebView") != nullptr; }
bool computeInBookContent(OBObject* self) {
    if (booksax::ancestorOfKind(self, "PaginatingWebView")) return true;
    // The results are dropped on purpose: the calls store the other two flags beside this one.
    // accessibilityUnregister later reads the picture book flag from the cache without computing
    // it.
    booksax::isInPictureBook(self);
    booksax::isInStore(self);
    return false;
}
// Of the wrappers in a book, only one held directly by the document view counts, which is the root
// of the page's document. A missing container gives false.
bool computeIsBookContentElement(OBObject* self) {
    if (!booksax::isInBookContent(self)) return false;
    return booksax::isKindOf(vxaxValueForKey(self, "accessibilityContainer").objectPointer(), "WebDocumentView");
}

std::string pictureBookKey(OBObject* self, OBSel) { return keyWithAddress("InPictureBookContent", self); }
std::string bookContentKey(OBObject* self, OBSel) { return keyWithAddress("InBookContent", self); }
std::string bookContentElementKey(OBObject* self, OBSel) { return keyWithAddress("IsBookContentElement", self); }

bool isInPictureBookMethod(OBObject* self, OBSel) { return booksax::isInPictureBook(self); }
bool isInStoreMethod(OBObject* self, OBSel) { return booksax::isInStore(self); }
bool isInBookContentMethod(OBObject* self, OBSel) { return booksax::isInBookContent(self); }
bool isBookContentElementMethod(OBObject* self, OBSel) { return booksax::isBookContentElement(self); }
bool inContinuousScrollModeMethod(OBObject* self, OBSel) { return booksax::inContinuousScrollMode(self); }

// Climbs while the container is of the starting wrapper's own class and returns the last one that
// was. If a link's containers are a paragraph, the page root and then the document view, the
// answer is the page root. The depth limit ends the climb after 256 steps.
Ref<OBObject> topLevelWebArea(OBObject* self, OBSel) {
    Ref<OBObject> top(self);
    const OBClass* own = self->obClass();
    for (size_t depth = 0; depth < kBooksAXMaximumDepth; ++depth) {
        Ref<OBObject> up = vxaxValueForKey(top.get(), "accessibilityContainer").object();
        if (!up || !obIsKindOfClass(up.get(), own)) break;
        top = up;
    }
    return top;
}

// The order of the tests matters. During an activation lookup the platform must see the links and
// words inside a page, which are hidden at other times. The page root has to be accepted before
// the book content test, since it is in book content as well and would be hidden with the rest.
bool isAccessibilityElement(OBObject* self, OBSel sel) {
    if (activationLookup) return booksax::super<bool>(self, sel);
    if (booksax::isBookContentElement(self)) return true;
    if (booksax::isInStore(self)) return booksax::super<bool>(self, sel);
    if (booksax::isInBookContent(self)) return false;
    return booksax::super<bool>(self, sel);
}

// Adds the book content bit to the platform's traits and leaves the others as they were.
uint64_t accessibilityTraits(OBObject* self, OBSel sel) {
    const uint64_t traits = booksax::super<uint64_t>(self, sel);
    return booksax::isBookContentElement(self) ? traits | FLAccessibilityTraitBookContent : traits;
}

GFRect accessibilityFrame(OBObject* self, OBSel sel) {
    // The wrapper must be a root the spread shows now, not just one whose cached flag says so. It
    // then takes the frame of the whole web view, so the screen reader's cursor surrounds the page
    // rather than the document's own box.
    if (booksax::isBookContentElement(self) &&
        (booksax::leftPageRoot(self).get() == self || booksax::rightPageRoot(self).get() == self)) {
        if (UXWebView* paginated = booksax::paginatedWebView(self)) return UXAccessibility::frame(paginated);
        if (Ref<OBObject> browser = booksax::ancestorOfKind(self, "WebBrowserView")) return UXAccessibility::frame(browser.get());
    }
    return booksax::super<GFRect>(self, sel);
}

// A page reads as its passage; other wrappers as the platform reads them.
std::string accessibilityLabel(OBObject* self, OBSel sel) {
    if (!booksax::isBookContentElement(self)) return booksax::super<std::string>(self, sel);
    // The passage may carry pitch and language attributes; a label is a plain string, so only its
    // words are kept.
    return booksax::spokenText(obSend<OBValue>(self, obSel("_accessibilityRetrievePageContent")));
}

// Store wrappers pass the focus event to the platform; for the others it ends here.
void didBecomeFocused(OBObject* self, OBSel sel) {
    if (booksax::isInStore(self)) booksax::super<void>(self, sel);
}

// The store test comes first, so a store page keeps the platform's answer even when the book
// content flag is also set.
bool supportsActivateAction(OBObject* self, OBSel sel) {
    if (booksax::isInStore(self)) return booksax::super<bool>(self, sel);
    if (booksax::isInBookContent(self)) return true;
    return booksax::super<bool>(self, sel);
}

void postLayoutChangeNotification(OBObject* self, OBSel sel) {
    if (booksax::isInBookContent(self) || booksax::isInPictureBook(self)) return;
    // The target may have no such method, and then there is nothing for super to call.
    if (VXAccessibilitySuperResponds(booksax::category(), sel)) booksax::super<void>(self, sel);
}

bool includeDuringContentReading(OBObject* self, OBSel) { return booksax::isInPictureBook(self); }
bool readAllContinuesWithScroll(OBObject* self, OBSel) { return booksax::isBookContentElement(self); }
// An empty Ref when the wrapper has no paginated view above it.
Ref<OBObject> textOperationResponder(OBObject* self, OBSel) { return Ref<OBObject>(booksax::paginatedWebView(self)); }

// Prefers the wrapper's own post-processing, which takes the point but not the event, and falls
// back to the platform's hit test when the wrapper does not respond to it.
Ref<OBObject> hitTest(OBObject* self, OBSel sel, GFPoint point, OBObject* event) {
    static const OBSel postProcess = obSel("accessibilityPostProcessHitTest:");
    if (obRespondsToSelector(self, postProcess)) return obSend<Ref<OBObject>>(self, postProcess, point);
    return booksax::super<Ref<OBObject>>(self, sel, point, event);
}

// The attributed flag is ignored: both forms get the answer of the selector without it.
OBValue arrayOfTextForTextMarkers(OBObject* self, OBSel, std::vector<Ref<OBObject>> markers, bool) {
    return obSend<OBValue>(self, obSel("accessibilityArrayOfTextForTextMarkers:"), markers);
}

// Runs under its own selector but passes on the platform's _accessibilityUnregister. Going through
// super skips the replacement below, so a delayed call does not start another delay.
void foliansUnregister(OBObject* self, OBSel) {
    static const OBSel unregister = obSel("_accessibilityUnregister");
    if (VXAccessibilitySuperResponds(booksax::category(), unregister)) booksax::super<void>(self, unregister);
}

// A book page's wrapper leaves a little later, so a page turn does not lose the reader's place.
void accessibilityUnregister(OBObject* self, OBSel sel) {
    // Reads the cache directly instead of calling isInBookContent, so no ancestors are searched
    // while the wrapper is leaving. The delay therefore depends on a flag having been computed
    // earlier, as reading the page does.
    const bool book = _AXGetData(self, keyWithAddress("InPictureBookContent", self)).boolValue() ||
                      _AXGetData(self, keyWithAddress("InBookContent", self)).boolValue();
    if (!book) {
        foliansUnregister(self, sel);
        return;
    }
    // The reference captured by the block keeps the wrapper alive for the 1.5 seconds until the
    // block runs.
    Ref<OBObject> kept(self);
    VXAccessibilityPerformBlockOnMainThreadAfterDelay(
        [kept] { obSend<void>(kept.get(), obSel("_FoliansAccessibilityUnregister")); }, 1.5);
}

std::string targetClassName() { return "WebAccessibilityObjectWrapper"; }

}  // namespace

namespace booksax {

OBClass* category() { return categoryClass; }

const OBClass* classNamed(std::string_view name) { return OBRegistry::shared().classNamed(name); }

// A null object and a class name that is not registered both give false, so callers can pass
// lookups that found nothing.
bool isKindOf(const OBObject* object, std::string_view className) {
    const OBClass* cls = classNamed(className);
    return object && cls && obIsKindOfClass(object, cls);
}

Ref<OBObject> ancestorOfKind(const OBObject* self, std::string_view className) {
    const OBClass* cls = classNamed(className);
    return cls ? vxaxAncestorIsKindOf(self, cls) : nullptr;
}

bool isInPictureBook(OBObject* self) { return cachedFlag(self, keyWithAddress("InPictureBookContent", self), computeInPictureBook); }
// A fixed key is enough here, because the entry sits in the wrapper's own dictionary.
bool isInStore(OBObject* self) { return cachedFlag(self, "AXIsInUpsell", computeInStore); }
bool isInBookContent(OBObject* self) { return cachedFlag(self, keyWithAddress("InBookContent", self), computeInBookContent); }
bool isBookContentElement(OBObject* self) {
    return cachedFlag(self, keyWithAddress("IsBookContentElement", self), computeIsBookContentElement);
}
// Looked up on every call, unlike the flags above, so it follows a change of reading mode.
bool inContinuousScrollMode(OBObject* self) { return ancestorOfKind(self, "FLContinuousWebScrollView") != nullptr; }

bool activationLookupActive() { return activationLookup; }
void setActivationLookup(bool on) { activationLookup = on; }

// The reference ends with this statement, so the caller gets a borrowed pointer that lasts as long
// as the view hierarchy holds the view.
UXWebView* nearestWebView(OBObject* self) {
    return static_cast<UXWebView*>(ancestorOfKind(self, "UXWebView").get());
}
UXWebView* paginatedWebView(OBObject* self) {
    return static_cast<UXWebView*>(ancestorOfKind(self, "PaginatingWebView").get());
}
DOMDocument* documentOf(UXWebView* view) {
    WebView* browser = view ? view->browserView() : nullptr;
    return browser ? browser->mainFrame()->DOMDocument() : nullptr;
}

Ref<OBObject> documentView(OBObject* self) { return ancestorOfKind(self, "WebDocumentView"); }

GFRect visibleDocumentBounds(OBObject* self) {
    auto* view = dynamic_cast<UXView*>(documentView(self).get());
    if (!view) return {};
    GFRect bounds = view->bounds();
    if (auto* scroller = dynamic_cast<UXView*>(vxaxValueForKey(view, "_scroller").objectPointer())) {
        // Cuts the document to the scroller's window in the scroller's coordinates, then converts
        // back. With a 320 by 5000 document at the scroller's origin and scroller bounds of (0,
        // 1000, 320, 480), the result is (0, 1000, 320, 480). If the two do not meet, the null
        // rectangle becomes an empty one.
        GFRect inScroller = GFRectIntersection(view->convertRect_toView(bounds, scroller), scroller->bounds());
        bounds = GFRectIsNull(inScroller) ? GFRect{} : view->convertRect_fromView(inScroller, scroller);
    }
    return bounds;
}

double horizontalOffset(UXWebView* view) {
    UXScrollView* scroller = view ? view->scroller() : nullptr;
    return scroller ? scroller->contentOffset().x : 0;
}

namespace {

// The page root of a web view (or a view holding one): its browser view's first element.
Ref<OBObject> rootOf(OBObject* view) {
    if (!view) return {};
    // Follows _internal, then browserView, then element 0. A step that finds nothing ends in a
    // null root, which matches no wrapper when accessibilityFrame compares.
    Ref<OBObject> internal = vxaxValueForKey(view, "_internal").object();
    Ref<OBObject> browser = internal ? vxaxValueForKey(internal.get(), "browserView").object() : nullptr;
    return browser ? obSend<Ref<OBObject>>(browser.get(), obSel("accessibilityElementAtIndex:"), int64_t(0)) : nullptr;
}

// Finds the web view of one side of the spread. A picture book holds both sides itself; otherwise
// the way leads from the paginated view through its delegates to the primary (left) or secondary
// (right) content controller.
Ref<OBObject> pageWebView(OBObject* self, bool left) {
    if (Ref<OBObject> pictureBook = ancestorOfKind(self, "FLPictureBookView")) {
        Ref<OBObject> view = vxaxValueForKey(pictureBook.get(), left ? "leftContentView" : "rightContentView").object();
        // The left content view may be a holder around the web view, so the search goes down into
        // it; the right one is returned as it is.
        if (left && view && !isKindOf(view.get(), "UXWebView")) view = vxaxDescendentOfType(view.get(), classNamed("UXWebView"));
        return view;
    }
    UXWebView* paginated = paginatedWebView(self);
    if (!paginated) return {};
    // In continuous scrolling the wrapper's own paginated view stands for the left page, with no
    // need to ask a controller.
    if (left && inContinuousScrollMode(self)) return Ref<OBObject>(paginated);
    Ref<OBObject> content = vxaxValueForKey(paginated, "flWebViewDelegate").object();
    Ref<OBObject> controller = content ? vxaxValueForKey(content.get(), "delegate").object() : nullptr;
    Ref<OBObject> side =
        controller ? vxaxValueForKey(controller.get(), left ? "primaryContentController" : "secondaryContentController").object() : nullptr;
    // A side without an HTML controller, such as the empty half of a spread, has no page.
    return isKindOf(side.get(), "FLHTMLContentViewController") ? vxaxValueForKey(side.get(), "webView").object() : nullptr;
}

}  // namespace

Ref<OBObject> leftPageRoot(OBObject* self) { return rootOf(pageWebView(self, true).get()); }
Ref<OBObject> rightPageRoot(OBObject* self) { return rootOf(pageWebView(self, false).get()); }

Ref<OBObject> bookViewController(OBObject* self) {
    if (Ref<OBObject> open = _FLAccessibilityBookViewController()) return open;
    // A reader shown without the app's presenter: the controller the page's web view reports to.
    UXWebView* paginated = self ? paginatedWebView(self) : nullptr;
    Ref<OBObject> content = paginated ? vxaxValueForKey(paginated, "flWebViewDelegate").object() : nullptr;
    Ref<OBObject> controller = content ? vxaxValueForKey(content.get(), "delegate").object() : nullptr;
    // The kind check keeps some other delegate from being taken for the reader.
    return isKindOf(controller.get(), "FLBookViewController") ? controller : nullptr;
}

void post(uint32_t notification, const OBValue& argument) { UXAccessibility::postNotification(notification, argument); }

std::string spokenText(const OBValue& content) { return UXAccessibilityAttributedString::plainText(content); }

}  // namespace booksax

OBValue _AXGetData(const OBObject* object, std::string_view key) {
    OBValue all = obGetAssociatedObject(object, &dataKey);
    if (!all.isDictionary()) return {};
    const OBValue* found = all.dictionary().find(key);
    // Copies the value out, since the pointer leads into the local dictionary.
    return found ? *found : OBValue();
}

void _AXSetData(const OBObject* object, std::string_view key, const OBValue& value) {
    OBValue all = obGetAssociatedObject(object, &dataKey);
    // Works on a copy and stores the whole dictionary again, so an object without one gets its
    // first here.
    OBDictionary entries = all.isDictionary() ? all.dictionary() : OBDictionary();
    // Storing null removes the entry, so a flag cleared this way is computed again on the next
    // question.
    if (value.isNull()) entries.erase(key);
    else entries.set(OBDictionaryKey(std::string(key)), value);
    obSetAssociatedObject(object, &dataKey, OBValue(std::move(entries)));
}

OBClass* BooksAccessibilityObjectWrapperClass() { return categoryClass; }

void obRegisterBooksAccessibilityObjectWrapper(OBRegistry&) {
    VXAccessibilitySafeCategoryDefinition d(BooksAccessibilityObjectWrapperName, targetClassName());
    d.targetClassNameFrom(&targetClassName);
    // This name is what the delayed block sends; accessibilityUnregister is registered separately
    // under the platform's name.
    d.method("_FoliansAccessibilityUnregister", &foliansUnregister)
        .method("_accessibilityInPictureBookContentKey", &pictureBookKey)
        .method("_accessibilityInBookContentKey", &bookContentKey)
        .method("_accessibilityIsBookContentElementKey", &bookContentElementKey)
        .method("_accessibilityUnregister", &accessibilityUnregister)
        .method("accessibilityElementDidBecomeFocused", &didBecomeFocused)
        .method("_accessibilityIncludeDuringContentReading", &includeDuringContentReading)
        .method("_accessibilityInContinuousScrollMode", &inContinuousScrollModeMethod)
        .method("_accessibilityIsInPictureBook", &isInPictureBookMethod)
        .method("_accessibilityIsInStore", &isInStoreMethod)
        .method("_accessibilityIsInBookContent", &isInBookContentMethod)
        .method("_accessibilitySupportsActivateAction", &supportsActivateAction)
        .method("postLayoutChangeNotification", &postLayoutChangeNotification)
        .method("_accessibilityTopLevelWebArea", &topLevelWebArea)
        .method("_accessibilityIsBookContentElement", &isBookContentElementMethod)
        .method("accessibilityFrame", &accessibilityFrame)
        .method("isAccessibilityElement", &isAccessibilityElement)
        .method("accessibilityLabel", &accessibilityLabel)
        .method("_accessibilityTextViewTextOperationResponder", &textOperationResponder)
        .method("_accessibilityHitTest:withEvent:", &hitTest)
        .method("arrayOfTextForTextMarkers:attributed:", &arrayOfTextForTextMarkers)
        .method("accessibilityTraits", &accessibilityTraits)
        .method("_accessibilityReadAllContinuesWithScroll", &readAllContinuesWithScroll);
    // From here category() answers, which the super calls in the methods above depend on.
    categoryClass = d.categoryClass();
    booksax::addContentMethods(d);
    booksax::addNavigationMethods(d);
    booksax::addActivationMethods(d);
}
