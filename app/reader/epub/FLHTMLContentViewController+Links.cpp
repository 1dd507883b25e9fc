// What the HTML content controller does with its document's links and media and
// how it copies and shares text: links go to the reader or open a preview, note
// references open their note, images, SVG drawings and tables preview on a
// double tap, read-aloud clicks start reading there, and a selection is copied
// with its citation or handed to the reader's share sheet.
#include "FLHTMLContentViewController.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookmodel/web/FLBookURLProtocol.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/sharing/DXAssetActivityItemProvider.h"
#include "app/reader/shell/base/FLSendIfAnswered.h"
#include "app/reader/shell/book/FLBookViewController.h"
#include "app/reader/shell/book/FLPreviewController.h"
#include "app/reader/webutil/DOMElement+FoliansAdditions.h"
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/IsOkForBookToLoad.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include "platform/web/dom/DOMCustomEvent.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMHTMLAnchorElement.h"
#include "platform/web/dom/DOMHTMLImageElement.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

namespace {

constexpr std::string_view kSVGNamespace = "http://www.w3.org/2000/svg";
// The address of this constant, not its text, is the key under which a preview controller keeps
// its URL, so setter and getter must both use this one object.
constexpr std::string_view kPreviewURLKey = "FLHTMLContentViewControllerPreviewURL";
constexpr std::string_view kPlainTextType = "public.utf8-plain-text";

// The log is made on the first call and kept for the life of the process; C++ makes the
// initialisation of a local static safe across threads.
const Ref<OBLog>& linksLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.Folians", "FLHTMLContentViewController");
    return log;
}

// URL schemes ignore case, so "HTTP" has to compare equal to "http". A null URL or one without a
// scheme gives an empty string, which is neither http nor https.
std::string lowercaseScheme(const OBURL* url) { return url ? obLowercaseString(url->scheme().value_or("")) : std::string(); }

// The href of a book URL inside its book: the path without its leading slash (and without the
// fragment, which the URL keeps apart).
std::string bookHref(const OBURL* url) {
    // For example the path "/text/ch1.xhtml" becomes "text/ch1.xhtml". Just one leading slash is
    // dropped, and a null URL gives an empty string.
    std::string path = url ? url->path() : std::string();
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    return path;
}

// Where the reader may follow a link: inside the book, or to the web.
bool isFollowableLink(const OBURL* url) {
    const std::string scheme = lowercaseScheme(url);
    return scheme == FLBookResourceScheme || scheme == "http" || scheme == "https";
}

}  // namespace

// MARK: links

bool FLHTMLContentViewController::shouldShowPreviewForURL(OBURL* url) {
    DXBookInfo* info = book();
    // The host of a book URL is compared with this book's database key, so a link into another
    // book never counts as a preview here.
    if (!url || !info || lowercaseScheme(url) != FLBookResourceScheme || url->host().value_or("") != info->databaseKey()) return false;
    Ref<FLDocument> target = info->documentAtPath(bookHref(url));
    // A target qualifies when its ordinal is -1 or its nonlinearElement is set. An ordinary
    // chapter, say with ordinal 4 and no such element, is left to be followed as a link, and so is
    // a path the book has no document for.
    return target && (target->documentOrdinal() == -1 || target->nonlinearElement());
}

// The result is true on every path, whether the link was previewed, refused, handed on or had no
// delegate to go to, so a caller can't tell from it what happened.
bool FLHTMLContentViewController::navigationAction_actionInformation(OBURL* url, const OBValue& information) {
    // The preview test comes first because a previewable link also has the book scheme and would
    // pass the test below. Without action information there is no element to preview from, and
    // such a link is sent to the delegate like any other.
    if (!information.isNull() && shouldShowPreviewForURL(url)) {
        // The action's element is the link the action came from.
        showPreviewForElement_url(information["WebActionElementKey"].objectAs<DOMNode>().get(), url);
        return true;
    }
    // A book link leaves the reader for the web only: other schemes (mail, files, scripts) stay put.
    if (!isFollowableLink(url)) {
        // Only the scheme is logged, so a mail address or a file path in the link stays out of the
        // log.
        linksLog()->info("A link the reader does not follow: %s", url ? lowercaseScheme(url) + ":" : std::string("none"));
        return true;
    }
    // Locking the weak delegate holds it for the length of the call. The method is optional for a
    // delegate, hence the selector check before it is called.
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewController:goToURL:")))
        held->contentViewController_goToURL(this, url);
    return true;
}

// MARK: previews

Ref<DOMNode> FLHTMLContentViewController::_previewElementAtPoint(GFPoint point) {
    FLWebView* web = webView();
    if (!supportsContentPreview() || !web) return nullptr;
    DOMNode* node = DOMNodeAtPoint(web, point);
    // A node that is not an element, such as a text node, becomes null here and ends in no preview
    // at the check below.
    auto* element = dynamic_cast<DOMElement*>(node);
    DOMDocument* document = web->mainFrameDocument();
    DOMElement* root = document ? document->documentElement() : nullptr;
    if (!element || !root) return nullptr;
    // The namespace of the root element tells which elements belong to the page's own markup and
    // which are embedded from another vocabulary.
    const std::string main = root->namespaceURI();
    if (element->namespaceURI() == kSVGNamespace) {
        // Our engine hit-tests a drawing as a whole, so the drawing itself counts as well as its shapes.
        const std::string& name = element->localName();
        if (name != "image" && name != "path" && name != "polygon" && name != "svg") return nullptr;
        // The loop starts at the parent, so a hit on the svg element itself has to be the first
        // candidate; otherwise an outermost drawing would find no owner. A path in svg B inside
        // svg A sets the owner to B, then to A, and A is returned. A shape with no svg above it
        // returns null.
        DOMElement* owner = name == "svg" ? element : nullptr;
        // The outermost drawing the shape belongs to.
        for (DOMElement* up = element->parentElement(); up; up = up->parentElement())
            if (up->namespaceURI() == kSVGNamespace && up->localName() == "svg") owner = up;
        return Ref<DOMNode>(owner);
    }
    // Tables and img elements are looked for only in a page whose root is not SVG, and only from
    // an element in the root's own namespace; embedded markup such as MathML gets no preview.
    if (main == kSVGNamespace || element->namespaceURI() != main) return nullptr;
    // An image is tested before the walk for tables, so a picture inside a table cell previews as
    // the picture and not as the whole table.
    if (element->localName() == "img") return Ref<DOMNode>(element);
    // The walk goes upwards and stops at the first table, so of two nested tables the inner one is
    // previewed. Reaching body, or an ancestor in another namespace, ends it with nothing.
    for (DOMElement* up = element; up && up->namespaceURI() == main; up = up->parentElement()) {
        if (up->localName() == "body") return nullptr;
        if (up->localName() == "table") return Ref<DOMNode>(up);
    }
    return nullptr;
}

// Picks what the preview shows, in falling order: the URL passed in, the document an enclosing
// link leads to, the decoded image, and last the node itself. It returns a URL, an image or a
// node, so the receiver must handle all three kinds.
OBValue FLHTMLContentViewController::previewResourceForElement_url(DOMNode* node, OBURL* url) {
    if (url) return OBValue(Ref<OBURL>(url));
    if (Ref<OBURL> link = ancestorLinkURL(node); link && book()) {
        Ref<FLDocument> target = lowercaseScheme(link.get()) == FLBookResourceScheme ? book()->documentAtPath(bookHref(link.get())) : nullptr;
        // Only a target with ordinal -1 replaces the node here. An image inside a link to a
        // document with ordinal 3, for instance, goes on to be previewed as an image.
        if (target && target->documentOrdinal() == -1) return OBValue(link);
    }
    auto* element = dynamic_cast<DOMHTMLImageElement*>(node);
    // The raw attribute is tested for being empty, but the lookup uses src(), which in the DOM is
    // the attribute resolved against the page's address.
    if (element && !element->getAttribute("src").empty()) {
        const std::string source = element->src();
        Ref<OBURL> sourceURL = OBURL::URLWithString(source);
        Ref<OBURL> imageURL = sourceURL ? FLBookURLProtocol::FoliansImgUrlFromFoliansURL(sourceURL.get()) : nullptr;
        // When no image URL can be derived from the source, the lookup is made with the source URL
        // as it stands.
        std::optional<OBData> data = FLBookURLProtocol::imageDataForFoliansURL(imageURL ? imageURL.get() : sourceURL.get());
        Ref<UXImage> image = data ? UXImage::imageWithData(*data) : nullptr;
        // Missing data and data that doesn't decode both end here, and the element itself is then
        // previewed in place of a picture.
        if (!image) return OBValue(Ref<DOMNode>(node));
        VXTheme* theme = this->theme();
        // The tint is applied only when the theme asks for it and has a background colour. If no
        // tinted image comes back, the plain one below is used.
        if (theme && theme->imageMultiplyPreviewMode() && theme->contentBackgroundColor())
            if (Ref<UXImage> tinted = imageWithTint(image.get(), theme->contentBackgroundColor().get())) return OBValue(tinted);
        return OBValue(image);
    }
    return OBValue(Ref<DOMNode>(node));
}

// A null node is allowed: the preview is then sent with a null location. The two values in the
// array stand in the order of the selector's arguments, resource first and location second.
void FLHTMLContentViewController::showPreviewForElement_url(DOMNode* node, OBURL* url) {
    auto held = weakDelegate().lock();
    if (!held) return;
    Ref<FLEpubLocation> location = node ? locationForNode_inOrdinal(node, ordinal()) : nullptr;
    flSendIfAnswered(held.object.get(), "showPreviewForResource:atLocation:", OBArray{previewResourceForElement_url(node, url), OBValue(Ref<OBObject>(location))});
}

bool FLHTMLContentViewController::previewElementForDoubleTapAtPoint(GFPoint point) {
    Ref<DOMNode> element = _previewElementAtPoint(point);
    if (element) showPreviewForElement_url(element.get(), nullptr);
    // True means an element was found under the point, even when there was no delegate to show its
    // preview.
    return bool(element);
}

Ref<UXViewController> FLHTMLContentViewController::webView_previewViewControllerForURL_node(FLWebView* web, OBURL* url, DOMNode* node) {
    auto held = weakDelegate().lock();
    Ref<UXViewController> preview;
    // The footnote test goes before the URL tests, so a note reference gets the note's controller
    // even if its URL would also qualify for a preview. The commit method below tests in the same
    // order, and the two must stay in step.
    if (Ref<DOMElement> footnote = web ? web->footnoteElementForDOMNode(node) : nullptr) {
        // For a footnote the node must be the anchor itself; any other node ends with no preview
        // and does not fall through to the URL cases. The cast also proves that node is not null
        // before its text is read for the title.
        if (!dynamic_cast<DOMHTMLAnchorElement*>(node) || !held) return nullptr;
        preview = flSendIfAnswered(held.object.get(), "footnoteViewControllerWithTitle:forNode:withUserStylesheet:",
                                   {OBValue(node->textContent()), OBValue(footnote), OBValue(web->browserView()->preferences()->userStyleSheet())})
                      .objectAs<UXViewController>();
    } else if (shouldShowPreviewForURL(url)) {
        OBValue resource = previewResourceForElement_url(node, url);
        if (resource.isNull()) return nullptr;
        Ref<FLPreviewController> controller =
            FLPreviewController::previewControllerForResource_atLocation(resource, node ? Ref<FLLocation>(locationForNode_inOrdinal(node, ordinal())).get() : nullptr);
        // The controller is given the theme this content uses before it is handed out.
        if (controller) controller->setTheme(theme());
        preview = controller;
    } else if (held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewController:previewViewControllerForURL:"))) {
        preview = held->contentViewController_previewViewControllerForURL(this, url);
    }
    // The commit call receives only the controller and the node, so the URL travels with the
    // controller. Preview controllers from all three branches get it.
    if (preview) obSetAssociatedObject(preview.get(), &kPreviewURLKey, OBValue(Ref<OBURL>(url)));
    return preview;
}

void FLHTMLContentViewController::webView_commitPreviewViewController_node(FLWebView* web, UXViewController* controller, DOMNode* node) {
    if (!controller) return;
    // Reads back the URL stored when the preview was made. A controller that didn't come from
    // there yields null, which shouldShowPreviewForURL answers with false.
    Ref<OBURL> url = obGetAssociatedObject(controller, &kPreviewURLKey).objectAs<OBURL>();
    if (web && web->footnoteElementForDOMNode(node)) {
        controller->setModalPresentationStyle(0);  // full screen
        presentViewController_animated_completion(controller, false, nullptr);
        return;
    }
    // The peeked controller isn't presented in this case; the delegate is asked to show the
    // preview anew from the element. A node that is not an element does nothing, and the link
    // isn't followed either.
    if (shouldShowPreviewForURL(url.get())) {
        if (dynamic_cast<DOMElement*>(node)) showPreviewForElement_url(node, url.get());
        return;
    }
    // What is left is an ordinary link, so committing its preview means going to its URL.
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewController:goToURL:")))
        held->contentViewController_goToURL(this, url.get());
}

// MARK: notes and taps

void FLHTMLContentViewController::webView_didTapOnAnchor_forFootnote(FLWebView* web, DOMElement* anchor, DOMElement* footnote) {
    DOMDocument* document = anchor ? anchor->ownerDocument() : nullptr;
    if (!document || !footnote) return;
    Ref<DOMRange> range = document->createRange();
    // In the DOM, selectNode puts the range around the anchor itself, not just around its
    // contents.
    range->selectNode(anchor);
    clearSearchLocation();
    // The reference is marked as a selection is; the popover points at its first mark.
    const std::vector<Ref<UXView>> marks = highlightDOMRange(range.get());
    // The popover needs a view to point from, so with no mark on screen the note is not shown.
    if (marks.empty()) return;
    UXView* from = marks.front().get();
    if (auto held = weakDelegate().lock())
        held->showFootnoteInContentViewController_title_andElement_fromView_withUserStylesheet(this, anchor->textContent(), footnote, from,
                                                                                              web ? web->browserView()->preferences()->userStyleSheet() : std::string());
}

void FLHTMLContentViewController::webViewDidReceiveUnhandledClick_atPoint(FLWebView* web, GFPoint point) {
    auto held = weakDelegate().lock();
    // isViewLoaded is asked before view() is used below, so a click that arrives without a loaded
    // view is dropped.
    if (!held || !web || !isViewLoaded() || !obRespondsToSelector(held.object.get(), OB_SEL("contentView:unhandledClickAtPoint:"))) return;
    // The point comes in the web view's coordinates and the delegate gets it in those of this
    // controller's view.
    held->contentView_unhandledClickAtPoint(this, web->convertPoint_toView(point, view()));
}

// MARK: read aloud

void FLHTMLContentViewController::smilElementClicked_element(FLWebView*, DOMNode* node) {
    DOMElement* start = dynamic_cast<DOMElement*>(node);
    // A click can land on a text node, which has no id; the search then starts at the element
    // around it.
    if (!start && node) start = node->parentElement();
    Ref<FLDocument> document = this->document();
    if (!start || !document) return;
    const std::vector<Ref<FLMediaOverlayElement>> overlays = document->mediaOverlayElements();
    Ref<FLMediaOverlayElement> match;
    // The walk goes on past a match: the one nearest the top of the document is read from.
    for (DOMElement* up = start; up; up = up->parentElement()) {
        // For example, with overlays for both a paragraph "p3" and the section "s1" around it, the
        // match is first p3 and then s1, so the delegate is told s1. Elements without an id, or
        // with an id that no overlay names, leave the match as it was.
        const std::string id = up->getAttribute("id");
        if (id.empty()) continue;
        for (const Ref<FLMediaOverlayElement>& overlay : overlays)
            if (overlay->elementId() == id) {
                match = overlay;
                break;
            }
    }
    if (!match) return;
    if (auto held = weakDelegate().lock();
        held && obRespondsToSelector(held.object.get(), OB_SEL("contentView:didSelectMediaOverlayElement:")))
        held->contentView_didSelectMediaOverlayElement(this, match.get());
}

void FLHTMLContentViewController::installMediaOverlayClicks() {
    FLWebView* web = webView();
    DOMDocument* page = web ? web->mainFrameDocument() : nullptr;
    // The document stays null when there is no page yet or the book has no overlays, so this must
    // run once the page's DOM exists to have any effect.
    Ref<FLDocument> document = page && book() && book()->hasMediaOverlayElements() ? this->document() : nullptr;
    if (!document) return;
    // Overlay elements that have no id, or whose id isn't in this page, are skipped.
    for (const Ref<FLMediaOverlayElement>& overlay : document->mediaOverlayElements())
        if (DOMElement* element = overlay->elementId().empty() ? nullptr : page->getElementById(overlay->elementId()))
            web->installClickEventOnElement(element);
}

// Turn style and action are independent and both may apply in one call, the turn style first.
// Numbers not tested for here change nothing.
void FLHTMLContentViewController::webView_invokedSMILControlAction_withSMILTurnStyle(FLWebView*, int32_t action, int32_t turnStyle) {
    auto held = weakDelegate().lock();
    if (!held || !book() || !book()->hasMediaOverlayElements()) return;
    if (turnStyle == 2) held->setTurnState(false);
    if (turnStyle == 1) held->setTurnState(true);
    if (action == 1) held->setReadAloudState(1);
    if (action == 2) held->setReadAloudState(0);
    if (action == 3) {
        const int64_t state = held->readAloudState();
        // Action 3 toggles: state 0 becomes 1, and any positive state becomes 0. A negative state
        // is left alone.
        if (state >= 0) held->setReadAloudState(state == 0 ? 1 : 0);
    }
}

void FLHTMLContentViewController::markMediaOverlayElement(OBObject* overlay, bool active) {
    auto* element = dynamic_cast<FLMediaOverlayElement*>(overlay);
    FLWebView* web = webView();
    DOMDocument* document = web ? web->mainFrameDocument() : nullptr;
    // The element arrives as a plain object, so one of another type is ignored, as is any call
    // before the content has loaded.
    if (!element || !document || !isContentLoaded()) return;
    DOMElement* marked = element->elementId().empty() ? nullptr : document->getElementById(element->elementId());
    if (!marked) return;
    // The class the book names is used alone. Only when it names none are the two default classes
    // set, both together. The choice is made again on removal, so the book must give the same
    // answer then for the mark to come off.
    const std::string activeClass = book() ? book()->mediaActiveClass() : std::string();
    for (const std::string& name : activeClass.empty() ? std::vector<std::string>{"media-overlay-active", "-epub-media-overlay-active"}
                                                       : std::vector<std::string>{activeClass})
        active ? appendClass(marked, name) : removeClass(marked, name);
    // The page hears it as the reading system's own event; no page script makes it.
    Ref<DOMCustomEvent> event = DOMCustomEvent::make();
    // The event bubbles, so a listener on an ancestor hears it too, and it can't be cancelled. Its
    // detail is true when the element becomes active and false when it stops being so.
    event->initCustomEvent_canBubbleArg_cancelableArg_detailArg("foliansMediaOverlayActive", true, false, OBValue(active));
    marked->dispatchEvent(event.get());
}

void FLHTMLContentViewController::highlightMediaOverlayElement(OBObject* element) { markMediaOverlayElement(element, true); }

void FLHTMLContentViewController::clearMediaOverlayElement(OBObject* element) { markMediaOverlayElement(element, false); }

std::string FLHTMLContentViewController::impl_pathForSoundtrack() {
    FLWebView* web = webView();
    Ref<FLDocument> document = this->document();
    if (!isContentLoaded() || !web || web->soundTrack().empty() || !document) return {};
    const std::string href = document->href();
    const size_t slash = href.rfind('/');
    // The soundtrack's path is taken relative to the document's folder: "text/ch1.xhtml" with
    // "audio/a.mp3" gives "text/audio/a.mp3", while "ch1.xhtml" gives "audio/a.mp3". The parts are
    // only joined, so any "../" in the soundtrack stays in the result.
    return (slash == std::string::npos ? std::string() : href.substr(0, slash + 1)) + web->soundTrack();
}

void FLHTMLContentViewController::impl_stopPlayingMedia(OBObject*) {
    if (FLWebView* web = webView()) web->stopPlayingMedia(false);
}

void FLHTMLContentViewController::impl_stopPlayingMediaIfNoLongerVisible() {
    if (FLWebView* web = webView()) web->stopPlayingMediaIfNoLongerVisible();
}

// Read-aloud gives way while the page's own media has exclusive play and is resumed when that
// stops. Books without overlays have no read-aloud to pause, so nothing is sent for them.
void FLHTMLContentViewController::exclusiveMediaChanged(bool started) {
    auto held = weakDelegate().lock();
    if (!held || !book() || !book()->hasMediaOverlayElements()) return;
    flSendIfAnswered(held.object.get(), started ? "pauseReadAloud" : "resumeReadAloud");
}

void FLHTMLContentViewController::webViewStartedPlayingExclusiveAudioVideo(FLWebView*) { exclusiveMediaChanged(true); }

void FLHTMLContentViewController::webViewStoppedPlayingExclusiveAudioVideo(FLWebView*) { exclusiveMediaChanged(false); }

void FLHTMLContentViewController::webViewDidEnterFullscreen(FLWebView*) {
    if (auto held = weakDelegate().lock()) flSendIfAnswered(held.object.get(), "contentViewControllerDidEnterFullscreen:", {OBValue(Ref(this))});
}

void FLHTMLContentViewController::webViewDidExitFullscreen(FLWebView*) {
    if (auto held = weakDelegate().lock()) flSendIfAnswered(held.object.get(), "contentViewControllerDidExitFullscreen:", {OBValue(Ref(this))});
}

// MARK: copy, share, look up, search

// The menu's target (the selection, else the highlight tapped), when it holds anything.
Ref<DOMRange> FLHTMLContentViewController::selectedTextRange() {
    Ref<DOMRange> range = _selectedDOMRange();
    // A collapsed range, which is a bare caret, is turned into null, so the copy, share, look-up
    // and search commands need only test for null.
    return range && !range->collapsed() ? range : nullptr;
}

Ref<DXAnnotation> FLHTMLContentViewController::placeholderAnnotationForRange(DOMRange* range) {
    if (!range) return nullptr;
    // Never stored: it only carries the selection to the share and copy texts.
    static const Ref<OBManagedObjectModel> model = DXAnnotationProvider::managedObjectModel();
    OBEntityDescription* entity = model ? model->entityForClass(obClassOf<DXAnnotation>()) : nullptr;
    // The null context means the annotation is created outside any managed object context, so no
    // save can pick it up.
    Ref<DXAnnotation> annotation = entity ? obCast<DXAnnotation>(OBManagedObject::initWithEntity_insertIntoManagedObjectContext(entity, nullptr))
                                          : nullptr;
    if (!annotation) return nullptr;
    annotation->setAnnotationType(DXAnnotationTypeHighlight);
    annotation->setAnnotationSelectedText(flSelectableText(range));
    // The database key ties the annotation to its book; without a book the annotation is still
    // returned, just without an asset ID.
    if (DXBookInfo* info = book()) annotation->setAnnotationAssetID(info->databaseKey());
    return annotation;
}

Ref<DXAnnotation> FLHTMLContentViewController::annotationForSelection(DOMRange* range) { return placeholderAnnotationForRange(range); }

// Works in three steps whose order matters: hide the ruby text in the live page, build the text,
// then put the page back. The text must be made between the other two, because it is read from the
// page as it then stands.
void FLHTMLContentViewController::copyContent(OBObject*) {
    Ref<DOMRange> range = selectedTextRange();
    // Ruby annotations stay out of the copied text; each gets its own inline display back after.
    std::vector<std::pair<Ref<DOMElement>, std::optional<std::string>>> hidden;
    if (range)
        flEnumerateElementsMatchingSelector_usingBlock(range.get(), "ruby > rt", [&](DOMElement* rt, bool*) {
            Ref<DOMCSSStyleDeclaration> style = DOMCSSStyleDeclaration::makeWithText(rt->getAttribute("style"));
            const std::string before = style->getPropertyValue("display");
            // An empty optional records that the element had no inline display of its own, which
            // the restoring loop must tell apart from one with a value.
            hidden.emplace_back(Ref<DOMElement>(rt), before.empty() ? std::nullopt : std::optional<std::string>(before));
            // "important" is needed so that a display rule in the book's stylesheet can't keep the
            // ruby text visible.
            style->setProperty_value_priority("display", "none", "important");
            rt->setAttribute_value("style", style->cssText());
        });
    std::string text;
    if (range) {
        Ref<DXAssetActivityItemProvider> provider = DXAssetActivityItemProvider::makeWithAnnotation_propertySource(
            annotationForSelection(range.get()), FLBookViewController::propertySourceFromBook(book()));
        provider->setShareType(DXAssetActivityItemProviderShareTypeAnnotation);
        // This is set before the string is asked for, so that the provider may add the citation to
        // it.
        provider->setCitationsAllowed(true);
        text = provider->pasteboardString().value_or("");
    }
    for (auto& [rt, before] : hidden) {
        // The attribute is parsed again and only display is changed, so the element's other inline
        // styles survive.
        Ref<DOMCSSStyleDeclaration> style = DOMCSSStyleDeclaration::makeWithText(rt->getAttribute("style"));
        if (before) style->setProperty_value_priority("display", *before, "");
        else style->removeProperty("display");
        const std::string text = style->cssText();
        // An element that had no style goes from "display: none !important" to an empty style, and
        // the attribute is then removed. One that had "color: red" keeps its attribute with just
        // that.
        if (text.empty() && !before) rt->removeAttribute("style");
        else rt->setAttribute_value("style", text);
    }
    // With nothing selected the pasteboard is not touched, so its earlier content stays.
    if (range) UXPasteboard::generalPasteboard()->setValue_forPasteboardType(OBValue(text), kPlainTextType);
}

void FLHTMLContentViewController::shareSelection(OBObject*) {
    // A selected annotation that already exists is shared as it is; a placeholder is built from
    // the selected text only when there is none.
    Ref<DXAnnotation> annotation = selectedAnnotation();
    if (!annotation)
        if (Ref<DOMRange> range = selectedTextRange()) annotation = annotationForSelection(range.get());
    auto held = weakDelegate().lock();
    if (!annotation || !held || !obRespondsToSelector(held.object.get(), OB_SEL("contentViewController:shareAnnotation:completion:"))) return;
    // The completion may run after this controller is gone, so it holds only a weak reference and
    // does nothing if that can't be locked.
    Weak<FLHTMLContentViewController> weak(this);
    held->contentViewController_shareAnnotation_completion(this, annotation.get(), [weak](bool completed) {
        Ref<FLHTMLContentViewController> self = weak.lock();
        if (!self) return;
        // A cancelled share keeps the selection so the user can act on it again, but the menu is
        // set up anew in both cases.
        if (completed) self->clearSelection();
        self->shareDidComplete();
    });
}

void FLHTMLContentViewController::shareDidComplete() {
    // By name: a subclass may set up a menu of its own.
    obSendBoxed(this, OB_SEL("_setupMenu"), {});
}

void FLHTMLContentViewController::lookupSelection(OBObject*) {
    Ref<DOMRange> range = selectedTextRange();
    if (!range) return;
    // The text is taken first because the marking below replaces the selection.
    const std::string text = flSelectableText(range.get());
    // The text is marked in place of the selection; the look-up points at its first mark.
    const std::vector<Ref<UXView>> marks = highlightDOMRange(range.get());
    if (marks.empty()) return;
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("showLookupForString:fromView:")))
        held->showLookupForString_fromView(text, marks.front().get());
}

void FLHTMLContentViewController::searchUsingSelection(OBObject*) {
    Ref<DOMRange> range = selectedTextRange();
    if (!range) return;
    // The text is read before the selection is cleared, as it is needed afterwards for the search.
    const std::string text = flSelectableText(range.get());
    clearSelection();
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("searchForString:")))
        held->searchForString(text);
    // The first argument hides the menu and the second animates that. It happens even when the
    // delegate doesn't take searches.
    UXMenuController::sharedMenuController()->setMenuVisible_animated(false, true);
}

void FLHTMLContentViewController::selectBookmarkedLink(OBObject*) {
    FLWebView* web = webView();
    Ref<DOMRange> range = web ? selectedDOMRange(web) : nullptr;
    // Clicking the first anchor in the range from script sends it the page's normal click event,
    // so the link is followed as if it had been tapped.
    if (DOMHTMLAnchorElement* link = range ? firstAnchor(range.get()) : nullptr) link->click();
}

void FLHTMLContentViewController::registerLinks(OBRegistry& r) {
    using C = FLHTMLContentViewController;
    // Each string is the selector that callers send, and the compiler can't check it: its colons
    // must match the method's arguments in number and order. The three impl_ methods are
    // registered as dispatched and the rest as exposed, so a new method needs the matching kind.
    r.extend<C>()
        .exposed("shouldShowPreviewForURL:", &C::shouldShowPreviewForURL)
        .exposed("navigationAction:actionInformation:", &C::navigationAction_actionInformation)
        .exposed("_previewElementAtPoint:", &C::_previewElementAtPoint)
        .exposed("previewResourceForElement:url:", &C::previewResourceForElement_url)
        .exposed("showPreviewForElement:url:", &C::showPreviewForElement_url)
        .exposed("previewElementForDoubleTapAtPoint:", &C::previewElementForDoubleTapAtPoint)
        .exposed("webView:previewViewControllerForURL:node:", &C::webView_previewViewControllerForURL_node)
        .exposed("webView:commitPreviewViewController:node:", &C::webView_commitPreviewViewController_node)
        .exposed("webView:didTapOnAnchor:forFootnote:", &C::webView_didTapOnAnchor_forFootnote)
        .exposed("webViewDidReceiveUnhandledClick:atPoint:", &C::webViewDidReceiveUnhandledClick_atPoint)
        .exposed("smilElementClicked:element:", &C::smilElementClicked_element)
        .exposed("webView:invokedSMILControlAction:withSMILTurnStyle:", &C::webView_invokedSMILControlAction_withSMILTurnStyle)
        .exposed("highlightMediaOverlayElement:", &C::highlightMediaOverlayElement)
        .exposed("clearMediaOverlayElement:", &C::clearMediaOverlayElement)
        .dispatched("pathForSoundtrack", &C::impl_pathForSoundtrack)
        .dispatched("stopPlayingMedia:", &C::impl_stopPlayingMedia)
        .dispatched("stopPlayingMediaIfNoLongerVisible", &C::impl_stopPlayingMediaIfNoLongerVisible)
        .exposed("webViewStartedPlayingExclusiveAudioVideo:", &C::webViewStartedPlayingExclusiveAudioVideo)
        .exposed("webViewStoppedPlayingExclusiveAudioVideo:", &C::webViewStoppedPlayingExclusiveAudioVideo)
        .exposed("webViewDidEnterFullscreen:", &C::webViewDidEnterFullscreen)
        .exposed("webViewDidExitFullscreen:", &C::webViewDidExitFullscreen)
        .exposed("canCopyContent", &C::canCopyContent)
        .exposed("copyContent:", &C::copyContent)
        .exposed("shareSelection:", &C::shareSelection)
        .exposed("shareDidComplete", &C::shareDidComplete)
        .exposed("lookupSelection:", &C::lookupSelection)
        .exposed("searchUsingSelection:", &C::searchUsingSelection)
        .exposed("selectBookmarkedLink:", &C::selectBookmarkedLink);
}
