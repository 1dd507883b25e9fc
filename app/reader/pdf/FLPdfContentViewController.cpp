/*
 * Shows one page of a PDF book in a page view and turns taps, selections and annotations on it
 * into calls on a weakly held delegate. loadView takes the document from the shared cache, load
 * then reports the page as ready or failed, and releaseViews takes the view down so that it can be
 * built again. A tapped link is highlighted first and followed after a short delay, by selector. A
 * selection is offered to the shared menu, whose actions copy it, look it up, search for it or
 * turn it into a stored highlight. _annotationMap leads from a stored annotation's uuid to its
 * highlight on the page, and the highlight's appObject leads back. Several selection methods hold
 * the document lock, which is recursive, so one may call another while holding it.
 */
#include "app/reader/pdf/FLPdfContentViewController.h"

#include "app/mediacore/imaging/VXThumbnailRenderingCache.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/FLPdfBookParser.h"
#include "app/reader/pdf/FLPdfLocation.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/pdf/GFPDFAnnotationController.h"
#include "platform/pdf/GFPDFDocument.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewDocument.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXMenuController.h"
#include "platform/ui/UXMenuItem.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXScrollView.h"

#include <cmath>
#include <cstdlib>
#include <mutex>

OB_REGISTERS(FLPdfContentViewController);

namespace {

constexpr std::string_view kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC
constexpr std::string_view kPlainTextType = "public.utf8-plain-text";
// Added on each side of the selection's rectangle to size the view that the lookup is shown from.
constexpr GFFloat kLookupAnchorOutset = 2;
// Share of the page view's width added on each side of a zoom target. A view 768 wide gives 11.52,
// truncated to 11.
constexpr double kZoomOutsetFraction = 0.015;
constexpr int32_t kHighlightAnnotationType = 2;
constexpr int32_t kYellowHighlightStyle = 1;

std::string localized(std::string_view key) {
    return OBBundle::localizedStringForClass(obClassOf<FLPdfContentViewController>(), key, "");
}

// Built on first use and kept for the life of the process, so the titles are localized once. Each
// action string has to match a selector registered in obRegister, as the menu finds the method by
// that name.
const std::vector<Ref<UXMenuItem>>& menuItems() {
    static const std::vector<Ref<UXMenuItem>> items = [] {
        const std::pair<const char*, const char*> entries[] = {
            {"Selection_Menu_Copy", "copySelection:"},         {"Selection_Menu_Look_Up", "lookupSelection:"},
            {"Selection_Menu_Highlight", "highlightSelection:"}, {"Selection_Menu_Annotate", "annotateSelection:"},
            {"Selection_Menu_Search", "searchUsingSelection:"}};
        std::vector<Ref<UXMenuItem>> out;
        for (const auto& [key, action] : entries) out.push_back(UXMenuItem::makeWithTitle_action(localized(key), obSel(action)));
        return out;
    }();
    return items;
}

// One code point of UTF-8 at `i` (advancing it); a broken sequence counts as one unit of its own.
uint32_t nextCodePoint(std::string_view s, size_t& i) {
    // Read as unsigned: a plain char may be negative for bytes from 0x80 up, and the shifts below
    // would then choose a wrong length.
    const auto b = static_cast<unsigned char>(s[i]);
    // The high bits of the first byte give the length. A stray continuation byte such as 0x82
    // matches none of the patterns and falls through to 1.
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text must not be read past it. Advancing by one byte
    // keeps the caller's loop moving, and the rest is examined again from there.
    if (i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte. For E2 82 AC, len is 3 and the mask 0x0F,
    // which leaves 2; the two following bytes then give 0x82 and finally 0x20AC.
    uint32_t cp = len == 1 ? b : b & (0x7F >> len);
    for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return cp;
}

// The mask documents, opened once each (main queue only).
Ref<GFImage> maskImageFromFile(const std::string& name, GFSize size) {
    // A failed open is stored too, as null, so a missing or unreadable mask is not looked for
    // again on later draws. The map has no lock of its own, hence the restriction to one queue.
    static std::map<std::string, Ref<GFPDFViewDocument>> opened;
    auto it = opened.find(name);
    if (it == opened.end()) {
        const std::string path = OBBundle::bundleForClass(obClassOf<FLPdfContentViewController>())->pathForResource(name, "pdf");
        Ref<GFPDFDocument> pdf = path.empty() ? nullptr : GFPDFDocument::makeWithPath(path);
        it = opened.emplace(name, pdf ? GFPDFViewDocument::makeWithDocument(pdf) : nullptr).first;
    }
    // The mask is the first page of its document, rendered at the size asked for. Null reaches the
    // caller if the document or the page could not be had.
    Ref<GFPDFViewPage> page = it->second ? it->second->pageAtIndex(0) : nullptr;
    return page ? page->maskImageOfSize(size) : nullptr;
}

}  // namespace

// --- Views ----------------------------------------------------------------------------------------

void FLPdfContentViewController::impl_loadView() {
    // Without a book or a cache entry no page view is made, so the other methods here have to cope
    // with a null _pageView.
    Ref<DXPdfCacheObject> entry = book() ? DXPdfCache::sharedInstance()->copyCacheObjectForBook(book()) : nullptr;
    if (!entry) return;  // no page view: the load reports the failure
    Ref<GFPDFViewPage> page;
    {
        // The document in the cache entry is shared, so its page is fetched under the entry's
        // lock. The lock is let go before the view is built. A null page still gives a view, and
        // refreshDocument later reports the failure.
        std::lock_guard g(entry->lock());
        page = entry->document() ? entry->document()->pageAtIndex(pageOffset()) : nullptr;
    }
    _pageView = FLPDFPageView::makeWithFrame_page(GFRectMake(0, 0, 768, 1024), page);
    // The view gets the cache entry along with the page, so that it has the shared document at
    // hand as well as the single page taken from it.
    _pageView->setDocumentEntry(entry);
    _pageView->setPageOffset(uint64_t(pageOffset()));
    _pageView->setBackingColor(GFColor::makeRGB(1, 1, 1));
    setDefaultStyle();
    _pageView->setAutoresizingMask(0);
    _pageView->setBackgroundColor(UXColor::whiteColor());
    _pageView->setOpaque(true);
    _pageView->setPageDelegate(this);
    setView(_pageView.get());
    // The page draws in the view's own pass: its preloaded image shows until then.
    preloadViewContents();
    _pageView->annotationController()->setDelegate(this);
}

void FLPdfContentViewController::impl_releaseViews() {
    if (_pageView) {
        // Cleared only if it is still this controller, so a delegate that someone else has set
        // meanwhile stays in place.
        if (_pageView->pageDelegate() == this) _pageView->setPageDelegate(nullptr);
        _pageView->annotationController()->setDelegate(nullptr);
    }
    // Compared first, so that a view other than the page view is not dropped by mistake.
    if (view() == _pageView.get()) setView(nullptr);  // made again on the next load
    _pageView = nullptr;
    contentWillReload();  // its page is drawn and announced afresh when the view comes back
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("releaseViews"));
}

std::string FLPdfContentViewController::debugDescription() const {
    return "XXX " + FLContentViewController::description() + " _pageView: " + (_pageView ? _pageView->description() : "(null)");
}

// The delegate's methods are optional, so callers ask here before they call one. No delegate
// counts as a no. Callers also hold a locked reference of their own, which keeps the delegate
// alive between this question and the call.
bool FLPdfContentViewController::delegateAnswers(std::string_view selector) const {
    Ref<OBObject> d = weakDelegate().object();
    return d && obRespondsToSelector(d.get(), obSel(selector));
}

void FLPdfContentViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidAppear:"), animated);
    // The book view controller asks for the annotations itself while it appears.
    Ref<OBObject> d = weakDelegate().object();
    // A delegate without this selector counts as not appearing, and the annotations are then
    // loaded from here.
    const bool appearing = d && obRespondsToSelector(d.get(), OB_SEL("viewIsAppearing")) && obSend<bool>(d.get(), OB_SEL("viewIsAppearing"));
    if (!appearing) loadAnnotations();
}

// Drops the selection, the search marks and the highlight views, so that none of them is still
// showing when the page appears again.
void FLPdfContentViewController::impl_viewWillDisappear(bool animated) {
    if (_pageView) {
        _pageView->clearSelection();
        _pageView->clearSearchHighlights();
    }
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillDisappear:"), animated);
    setHighlightViews({});
}

void FLPdfContentViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    // The marks are cleared before the superclass handles the new size, since they were placed for
    // the old layout.
    clearSelectionHighlights();
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"),
                      size, coordinator);
}

// Counts the pages of the open document and not those of the book record. It is 0 until a page is
// loaded, which makes the range check on link destinations refuse them all.
int64_t FLPdfContentViewController::totalPages() const {
    if (!_pageView || !_pageView->page()) return 0;
    Ref<GFPDFViewDocument> doc = _pageView->page()->document();
    return doc ? doc->pageCount() : 0;
}

void FLPdfContentViewController::setPageOffset(int64_t offset) {
    // Setting the same offset again leaves the link highlight and the highlight views as they are.
    if (offset == pageOffset()) return;
    FLContentViewController::setPageOffset(offset);
    if (_pageView) {
        // The base class and the page view each keep an offset, and the two have to move together.
        // Marks that belonged to the previous page are then removed.
        _pageView->setPageOffset(uint64_t(offset));
        _pageView->clearLinkHighlight();
    }
    setHighlightViews({});
}

// --- Locations ------------------------------------------------------------------------------------

OBRange FLPdfContentViewController::impl_pageRangeForLocation(FLLocation* location) {
    // A question about a location never moves this controller off the page it shows (and is kept under).
    if (auto* page = dynamic_cast<FLPageLocation*>(location); page && int64_t(page->pageOffset()) != OBNotFound && page->pageOffset() >= 0)
        return OBMakeRange(uint64_t(page->pageOffset()), 1);
    if (auto* anchor = dynamic_cast<FLAnchorLocation*>(location)) {
        // The book parser's anchors: a page number counted from 1.
        const int64_t number = FLPdfBookParser::pdfAnchorToPageNumber(anchor->anchor());
        // Anchor numbers start at 1 and offsets at 0, so an anchor for page 12 gives the range
        // {11, 1}. Zero, negative and not-found numbers fall through to the default.
        if (number >= 1 && number != OBNotFound) return OBMakeRange(uint64_t(number - 1), 1);
    }
    // A location of another kind, or one without a usable page, is taken to mean the first page.
    return OBMakeRange(0, 1);
}

bool FLPdfContentViewController::impl_isLocationVisible(FLLocation* location) {
    // One controller shows one page, so comparing the start of the range is enough. A location
    // that fell back to the first page counts as visible while offset 0 is shown.
    return int64_t(pageRangeForLocation(location).location) == pageOffset();
}

Ref<FLLocation> FLPdfContentViewController::impl_currentLocation() {
    // The ordinal is 0 throughout this controller; the page offset alone tells the places in a PDF
    // apart.
    return FLPageLocation::makeWithOrdinal_andOffset(0, pageOffset());
}

void FLPdfContentViewController::impl_clearSelectionHighlights() {
    if (!_pageView) return;
    // Removes the link and search marks but leaves the reader's own selection alone.
    _pageView->clearLinkHighlight();
    _pageView->clearSearchHighlights();
}

// Finds the selection for a location within the document shown here. Null means that the location
// is of another kind, that no page is loaded, or that there is nothing to restore it from.
Ref<GFPDFSelection> FLPdfContentViewController::selectionOfLocation(FLLocation* location) const {
    auto* pdf = dynamic_cast<FLPdfLocation*>(location);
    if (!pdf || !_pageView || !_pageView->page()) return nullptr;
    Ref<GFPDFViewDocument> doc = _pageView->page()->document();
    // A selection of another open document (search opens its own) is found again in this one by its archive.
    if (GFPDFSelection* s = pdf->selection()) {
        // Identity of the page object decides: a selection made on this very page object can be
        // used as it is.
        if (s->page() == _pageView->page()) return Ref(s);
        return doc ? GFPDFSelection::selectionFromArchiveText(doc.get(), s->archiveText()) : nullptr;
    }
    // With no live selection in the location, its serialized text takes the place of the archive.
    const std::string archive = pdf->serialString();
    return doc && !archive.empty() ? GFPDFSelection::selectionFromArchiveText(doc.get(), archive) : nullptr;
}

void FLPdfContentViewController::impl_highlightSearchLocation(FLLocation* location) {
    // Held to the end of the method, so the document cannot be used under the same lock elsewhere
    // between finding the selection and marking it. Without a page view the lock object is empty
    // and holds nothing.
    auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("highlightSearchLocation:"), location);
    // Before the page is loaded there is nothing to mark. contentReady sends this selector again
    // for the pending search location, so an early call is not lost as long as searchLocation()
    // still returns it.
    if (!isContentLoaded() || !_pageView) return;
    Ref<GFPDFSelection> selection = selectionOfLocation(location);
    if (!selection) return;
    // The old marks and the selection go first, so that the search result is the one thing marked
    // on the page.
    _pageView->clearSearchHighlights();
    _pageView->clearSelection();
    _pageView->setSearchHighlights({selection});
}

Ref<UXImage> FLPdfContentViewController::snapshot() {
    // The preloaded image is preferred because it is ready at once; the page is drawn for the
    // snapshot only if there is none.
    if (UXImage* preloaded = preloadedImage()) return Ref(preloaded);
    return _pageView ? _pageView->snapshotImage() : nullptr;
}

// --- Loading --------------------------------------------------------------------------------------

void FLPdfContentViewController::impl_load() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("load"));
    if (!isContentLoaded()) refreshDocument();
}

// Decides whether the load succeeded: it needs a cache entry, a page view and a page in that view.
// On failure the delegate gets a null error, so it learns that the load failed but not why.
void FLPdfContentViewController::refreshDocument() {
    // Comes before the checks, so that the earlier content is given up even when the new load
    // fails.
    contentWillReload();
    Ref<DXPdfCacheObject> entry = book() ? DXPdfCache::sharedInstance()->copyCacheObjectForBook(book()) : nullptr;
    if (entry && _pageView && _pageView->page()) {
        _pageView->setPageOffset(uint64_t(pageOffset()));
        contentReady();
        return;
    }
    if (auto held = weakDelegate().lock(); held && delegateAnswers("contentViewFailedToLoad:error:"))
        held->contentViewFailedToLoad_error(this, nullptr);
}

void FLPdfContentViewController::contentReady() {
    // Makes a second announcement harmless: without this check the search highlight would be
    // scheduled twice.
    if (isContentLoaded()) return;
    FLContentViewController::contentReady();
    if (FLLocation* search = searchLocation())
        obPerformSelectorAfterDelay(this, OB_SEL("highlightSearchLocation:"), OBValue(Ref(search)), kDelayedActionSeconds);
}

// The rectangle is in the page view's coordinates. GFRectZero stands for an annotation that is not
// in _annotationMap or whose highlight has no selection, so callers should test for it before
// placing anything there.
GFRect FLPdfContentViewController::impl_rectForAnnotation(DXAnnotation* annotation) {
    if (!annotation || !_pageView) return GFRectZero;
    auto it = _annotationMap.find(annotation->annotationUuid());
    if (it == _annotationMap.end() || !it->second->selection()) return GFRectZero;
    return viewRectForSelection(it->second->selection().get());
}

GFRect FLPdfContentViewController::viewRectForSelection(GFPDFSelection* selection) const {
    if (!selection || !_pageView) return GFRectZero;
    const GFRect bounds = selection->boundsForPage(_pageView->page().get());
    // A selection with no part on this page has null bounds. These are replaced by zero before the
    // conversion, which is meant for real rectangles.
    return GFRectIsNull(bounds) ? GFRectZero : _pageView->convertRectFromPage(bounds);
}

// --- Preloaded image ------------------------------------------------------------------------------

UXImage* FLPdfContentViewController::preloadedImage() const {
    // hasBackgroundView is asked first, so a mere question about the image does not touch a
    // background view that is not there.
    return _pageView && _pageView->hasBackgroundView() ? _pageView->backgroundView()->image().get() : nullptr;
}

void FLPdfContentViewController::setPreloadedImage(Ref<UXImage> image) {
    if (!image || !_pageView) return;
    _pageView->backgroundView()->setImage(std::move(image));
}

// Asks the thumbnail cache for a small picture of the page. One that is at hand is returned and
// used at once; otherwise it can arrive later through
// renderingCacheCallbackImage_context_pageNumber.
void FLPdfContentViewController::preloadViewContents() {
    auto* cache = dynamic_cast<VXThumbnailRenderingCache*>(thumbnailRenderingCache());
    if (!cache || !book()) return;
    // The cache counts pages from 1, so offset 0 asks for page 1. The callback makes the same
    // shift when it compares.
    Ref<UXImage> now = cache->thumbnailForPage_asset_size_renderingCacheCallbackTarget_renderingCacheCallbackContext_options_priority(
        uint64_t(pageOffset() + 1), book(), FLThumbnailDirectory::defaultCellSize(), this, book(), 0, 0);
    if (now) setPreloadedImage(now);
}

void FLPdfContentViewController::renderingCacheCallbackImage_context_pageNumber(UXImage* image, OBObject*, uint64_t page) {
    // The controller may have moved to another page since the request, so an image for any other
    // page number is ignored.
    if (int64_t(page) == pageOffset() + 1) setPreloadedImage(Ref(image));
}

// --- Links ----------------------------------------------------------------------------------------

bool FLPdfContentViewController::isFollowableURL(const OBURL* url) {
    if (!url) return false;
    std::string scheme = url->scheme().value_or("");
    // Schemes are case-insensitive, so "HTTPS" has to match as well. The cast is needed because
    // tolower is undefined for negative char values.
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https" || scheme == "mailto";
}

// Second half of following a link within the book, run after the delay. The link's highlight is
// removed whether or not a delegate took the location.
void FLPdfContentViewController::goToAnnotDestinationDelayed(FLLocation* location) {
    if (auto held = weakDelegate().lock(); held && delegateAnswers("contentViewController:goToLocation:"))
        held->contentViewController_goToLocation(this, location);
    clearSelectionHighlights();
}

// The same second half for web and mail links, reached from a tap and from the Open button of the
// link sheet. It does not check the scheme itself, so callers do that first.
void FLPdfContentViewController::goToURLDelayed(OBURL* url) {
    if (auto held = weakDelegate().lock(); held && delegateAnswers("contentViewController:goToURL:"))
        held->contentViewController_goToURL(this, url);
    clearSelectionHighlights();
}

// Marks the link and leaves the action for later, so that the reader sees what was tapped before
// the page changes. The caller must have checked _pageView. The action must be a registered
// selector, as it is called by name.
void FLPdfContentViewController::highlightLinkThen(GFPDFAnnotation* link, OBSel action, OBValue argument) {
    _pageView->highlightRect_withColor_andBorderColor(_pageView->rectForPDFPageRect(link->bounds()),
                                                      FLPDFPageView::tapLinkHighlightColor(), nullptr);
    obPerformSelectorAfterDelay(this, action, std::move(argument), kDelayedActionSeconds);
}

void FLPdfContentViewController::annotationController_didTapAnnotation(GFPDFAnnotationController*, GFPDFAnnotation* a) {
    if (!a || !_pageView) return;
    switch (a->type()) {
        case GFPDFAnnotationType::Link: {
            // A link that carries a URL is settled here: if the URL may not be followed, the tap
            // does nothing and the destination page is not tried instead.
            if (!a->url().empty()) {
                Ref<OBURL> url = OBURL::URLWithString(a->url());
                if (isFollowableURL(url.get())) highlightLinkThen(a, OB_SEL("goToURLDelayed:"), OBValue(url));
                return;
            }
            const int64_t page = a->destinationPageIndex() + 1;  // the layer's pages count from 0
            // In a document of 10 pages, index 9 becomes 10 and passes, and the location gets
            // offset 9 again. An index of -1 becomes 0 and is refused.
            if (page >= 1 && page <= totalPages())
                highlightLinkThen(a, OB_SEL("goToAnnotDestinationDelayed:"),
                                  OBValue(FLPageLocation::makeWithOrdinal_andOffset(0, page - 1)));
            return;
        }
        case GFPDFAnnotationType::Popup:
            if (auto* note = dynamic_cast<DXAnnotation*>(a->appObject().get())) showNoteEditorForAnnotation(note);
            return;
        default:
            // Other kinds open the editor, provided the app has a stored annotation behind them.
            // Annotations that came with the PDF itself have no DXAnnotation in appObject and are
            // left alone.
            if (auto* mine = dynamic_cast<DXAnnotation*>(a->appObject().get())) _revealAnnotationEditor(mine);
            return;
    }
}

void FLPdfContentViewController::annotationController_didRemoveAnnotation(GFPDFAnnotationController*, GFPDFAnnotation* a) {
    auto* annotation = a ? dynamic_cast<DXAnnotation*>(a->appObject().get()) : nullptr;
    if (!annotation || !book()) return;
    // Taken before the delete, because the save afterwards needs the context and a deleted
    // annotation may no longer give it.
    OBManagedObjectContext* context = annotation->managedObjectContext();
    book()->deleteAnnotation(annotation);
    if (DXAnnotationProvider* provider = book()->annotationProvider(); provider && context)
        provider->saveManagedObjectContext(context);
}

// A press on a link offers choices where a tap would follow it. A link without a URL gives a null
// one, and then no sheet is shown.
void FLPdfContentViewController::pageView_didPressAnnotation(GFPDFPageView*, GFPDFAnnotation* a) {
    if (!a || a->type() != GFPDFAnnotationType::Link || !_pageView) return;
    _pageView->clearSelection();
    Ref<OBURL> url = a->url().empty() ? nullptr : OBURL::URLWithString(a->url());
    p_presentURLFollowActionSheetForURL_fromRect(url.get(), _pageView->rectForPDFPageRect(a->bounds()));
}

void FLPdfContentViewController::p_presentURLFollowActionSheetForURL_fromRect(OBURL* url, GFRect rect) {
    // The locked reference keeps the delegate alive until the sheet has been handed to it at the
    // end.
    auto held = weakDelegate().lock();
    if (!url || !held || !delegateAnswers("contentViewController:showAlertController:fromRect:animated:")) return;
    Ref<UXAlertController> sheet =
        UXAlertController::alertControllerWithTitle_message_preferredStyle(url->absoluteString(), "", UXAlertControllerStyleActionSheet);
    sheet->addAction(UXAlertAction::actionWithTitle_style_handler(localized("LinkMenu_CancelButton"), UXAlertActionStyleCancel).get());
    // The sheet can outlive this controller, so its handler holds it weakly and does nothing once
    // it is gone.
    Weak<FLPdfContentViewController> weak(this);
    Ref<OBURL> target(url);
    // Worked out now and captured. The Open button is shown either way, but has no effect for a
    // scheme that may not be followed.
    const bool followable = isFollowableURL(url);
    sheet->addAction(UXAlertAction::actionWithTitle_style_handler(localized("LinkMenu_OpenButton"), UXAlertActionStyleDefault,
                                                                  [weak, target, followable](UXAlertAction*) {
                                                                      Ref<FLPdfContentViewController> self = weak.lock();
                                                                      if (self && followable)
                                                                          obPerformSelectorAfterDelay(self.get(), OB_SEL("goToURLDelayed:"),
                                                                                                      OBValue(target), kDelayedActionSeconds);
                                                                  })
                         .get());
    // The text is captured by value, so copying still works when the controller is gone.
    const std::string text = url->absoluteString();
    sheet->addAction(UXAlertAction::actionWithTitle_style_handler(localized("LinkMenu_CopyButton"), UXAlertActionStyleDefault,
                                                                  [text](UXAlertAction*) {
                                                                      UXPasteboard::generalPasteboard()->setValue_forPasteboardType(OBValue(text), kPlainTextType);
                                                                  })
                         .get());
    held->contentViewController_showAlertController_fromRect_animated(this, sheet.get(), rect, true);
}

// --- Zoom and taps --------------------------------------------------------------------------------

UXView* FLPdfContentViewController::_enclosingScrollView() const {
    UXView* up = _pageView ? _pageView->superview() : nullptr;
    if (dynamic_cast<UXScrollView*>(up)) return up;
    UXView* upper = up ? up->superview() : nullptr;
    return dynamic_cast<UXScrollView*>(upper) ? upper : nullptr;
}

void FLPdfContentViewController::pageView_zoomToRect(GFPDFPageView*, GFRect rect) {
    auto* scroll = static_cast<UXScrollView*>(_enclosingScrollView());
    if (!scroll) return;
    const GFFloat outset = std::trunc(_pageView->bounds().size.width * kZoomOutsetFraction);
    GFRect grown = GFRectInset(rect, -outset, -outset);
    // The rectangle is given in the page view's coordinates and converted to those of the scroll
    // view's first subview, taken here as the content that zooms.
    scroll->zoomToRect_animated(_pageView->convertRect_toView(grown, scroll->subviews().empty() ? nullptr : scroll->subviews()[0].get()), true);
}

void FLPdfContentViewController::pageViewResetZoom(GFPDFPageView*) {
    if (auto* scroll = static_cast<UXScrollView*>(_enclosingScrollView())) scroll->setZoomScale_animated(scroll->minimumZoomScale(), true);
}

// Claims a tap for the page if it lands on a search highlight. pageView_didTapAtPoint then looks
// the highlight up again by the same point.
bool FLPdfContentViewController::pageView_shouldRecognizeTapAtPoint(GFPDFPageView*, GFPoint point) {
    auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
    return _pageView && _pageView->searchHighlightAtPoint(point);
}

void FLPdfContentViewController::pageView_didTapAtPoint(GFPDFPageView*, GFPoint point) {
    {
        auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
        Ref<GFPDFSelection> hit = _pageView ? _pageView->searchHighlightAtPoint(point) : nullptr;
        // Remembered for lookupSelection, which leaves the search marks in place when the menu was
        // opened from one of them.
        _onSearchHighlight = bool(hit);
        // Returns from inside the block, so the menu is set up with the document still locked. A
        // tap that hit nothing leaves the block first, and the delegate is then called without the
        // lock.
        if (hit) return showMenuForSelection(hit.get());
    }
    // The page takes every tap, so one that nothing on it wanted shows or hides the reader's controls.
    static const OBSel toggle = obSel("toggleControls:");
    if (Ref<OBObject> reader = weakDelegate().object(); reader && obRespondsToSelector(reader.get(), toggle))
        obSend<void>(reader.get(), toggle, static_cast<OBObject*>(this));
}

// Needs a page view; both callers make sure of it.
void FLPdfContentViewController::showMenuForSelection(GFPDFSelection* selection) {
    // Comes first because the menu asks the first responder which actions it can perform and sends
    // the chosen one there.
    becomeFirstResponder();
    // The menu actions take no selection as argument but read currentSelection, so it has to be
    // set before the menu shows.
    _pageView->setCurrentSelection(Ref(selection));
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setTargetRect_inView(viewRectForSelection(selection), _pageView.get());
    _setupMenu();
    menu->setMenuVisible_animated(true, false);
    _pageView->setNeedsDisplay();
}

void FLPdfContentViewController::showMenu(DXAnnotation* annotation) {
    // A null annotation, no page view and an unknown uuid all end up as end(), so the one test
    // below covers the three cases.
    auto it = annotation && _pageView ? _annotationMap.find(annotation->annotationUuid()) : _annotationMap.end();
    if (it == _annotationMap.end() || !it->second->selection()) return;
    showMenuForSelection(it->second->selection().get());
}

// --- The menu -------------------------------------------------------------------------------------

void FLPdfContentViewController::_setupMenu() {
    UXMenuController* menu = UXMenuController::sharedMenuController();
    menu->setMenuItems(menuItems());
    menu->update();
}

// Tells whether a selection holds anything worth looking up or storing. A selection of nothing but
// pictures yields U+FFFC characters and is refused, while a single space is enough to pass. Text
// that starts with a NUL is refused whatever follows.
bool FLPdfContentViewController::hasValidText(std::string_view text) {
    if (text.empty() || text.front() == '\0') return false;
    for (size_t i = 0; i < text.size();) {
        const uint32_t cp = nextCodePoint(text, i);
        if (cp != 0 && cp != 0xFFFC) return true;
    }
    return false;
}

bool FLPdfContentViewController::selectionHasText() const {
    auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
    return _pageView && _pageView->currentSelection() && hasValidText(_pageView->currentSelection()->string());
}

// Looking up and searching need real text, so a selection made of pictures alone does not offer
// them. Copying depends on the document's permission and not on the text. Any other action is
// answered with no here.
bool FLPdfContentViewController::impl_canPerformAction(OBSel action, OBObject*) {
    if (action == OB_SEL("lookupSelection:") || action == OB_SEL("searchUsingSelection:")) return selectionHasText();
    if (action == OB_SEL("copySelection:")) {
        Ref<GFPDFViewDocument> doc = _pageView && _pageView->page() ? _pageView->page()->document() : nullptr;
        return doc && doc->allowsCopying();
    }
    return false;
}

std::string FLPdfContentViewController::newStringByRemovingUnicodeReplacements(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Compares three bytes at each position, so "a", U+FFFC, "b" comes out as "ab". The match
        // cannot begin inside another character of valid UTF-8, as 0xEF is never a continuation
        // byte. Near the end substr returns fewer bytes and simply does not match.
        if (text.substr(i, kObjectReplacement.size()) == kObjectReplacement) {
            i += kObjectReplacement.size();
            continue;
        }
        out.push_back(text[i++]);
    }
    return out;
}

void FLPdfContentViewController::copySelection(OBObject*) {
    auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
    if (!_pageView || !_pageView->currentSelection()) return;
    Ref<GFPDFViewDocument> doc = _pageView->page() ? _pageView->page()->document() : nullptr;
    if (!doc || !doc->allowsCopying()) return;  // the menu never offers it; a key command must not either
    UXPasteboard::generalPasteboard()->setValue_forPasteboardType(OBValue(_pageView->currentSelection()->string()), kPlainTextType);
}

void FLPdfContentViewController::lookupSelection(OBObject*) {
    auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
    Ref<GFPDFSelection> selection = _pageView ? _pageView->currentSelection() : nullptr;
    // A selection without lines covers no text on the page, so there would be no place to show the
    // lookup from.
    if (!selection || selection->selectionsByLine().empty()) return;
    const std::string text = selection->string();
    if (text.empty()) return;
    // An invisible helper view, 2 larger on every side than the selection, that the delegate can
    // point its lookup at. It is placed while the selection still exists.
    Ref<UXView> anchor = UXView::makeWithFrame<UXView>(GFRectInset(viewRectForSelection(selection.get()), -kLookupAnchorOutset, -kLookupAnchorOutset));
    _pageView->addSubview(anchor.get());
    // The selection is about to be cleared, so it is marked as a search highlight to keep the word
    // visible during the lookup. If the menu came from an existing search highlight, that mark
    // already does this.
    if (!_onSearchHighlight) _pageView->setSearchHighlights({selection});
    _pageView->clearSelection();
    if (auto held = weakDelegate().lock(); held && delegateAnswers("showLookupForString:fromView:")) held->showLookupForString_fromView(text, anchor.get());
}

void FLPdfContentViewController::searchUsingSelection(OBObject*) {
    auto held = _pageView ? _pageView->lockDocument() : std::unique_lock<std::recursive_mutex>();
    if (!_pageView || !_pageView->currentSelection()) return;
    // Read before the selection is cleared, since the search needs the text afterwards.
    const std::string text = _pageView->currentSelection()->string();
    _pageView->clearSelection();
    _pageView->clearSearchHighlights();
    if (auto held = weakDelegate().lock(); held && delegateAnswers("searchForString:")) held->searchForString(text);
    UXMenuController::sharedMenuController()->setMenuVisible_animated(false, true);
}

// A highlight of the page's selection made and stored (saved for a highlight, unsaved for a note), then the
// editor that follows it; nothing without a selection.
void FLPdfContentViewController::markSelection(bool note) {
    if (!_pageView || !_pageView->currentSelection()) return;
    auto held = _pageView->lockDocument();
    _pageView->clearSearchHighlights();
    Ref<GFPDFAnnotation> annotation = _pageView->annotationController()->addHighlightForCurrentSelection();
    if (!annotation) return;
    // Null when there is no book to store it in; then no editor opens, but the page is still laid
    // out and drawn again.
    Ref<DXAnnotation> made = _createAnnotation_save(annotation.get(), !note);
    if (made && note) showNoteEditorForAnnotation(made.get());
    else if (made) _revealAnnotationEditor(made.get());
    _pageView->setNeedsLayout();
    _pageView->setNeedsDisplay();
}

void FLPdfContentViewController::highlightSelection(OBObject*) { markSelection(false); }

void FLPdfContentViewController::annotateSelection(OBObject*) { markSelection(true); }

// Stores a page highlight as an annotation of the book and links the two in both directions. With
// save false the annotation is left unsaved in its context. Null means that there was no highlight
// or no book, or that the book made no annotation.
Ref<DXAnnotation> FLPdfContentViewController::_createAnnotation_save(GFPDFAnnotation* annotation, bool save) {
    Ref<OBObject> d = weakDelegate().object();
    // The delegate's book is preferred, and this controller's own is used if the delegate has no
    // such method. A delegate that answers with null ends the method at the next check.
    DXBookInfo* book = d && obRespondsToSelector(d.get(), OB_SEL("book")) ? obSend<DXBookInfo*>(d.get(), OB_SEL("book")) : this->book();
    if (!annotation || !book) return nullptr;
    Ref<FLPdfLocation> location = FLPdfLocation::locationForAnnotation_offset(annotation, pageOffset());
    const std::string selected = annotation->selectionString();
    Ref<DXAnnotation> made;
    if (hasValidText(selected)) {
        std::string representative = selected;
        if (GFPDFSelection* s = annotation->selection().get(); s && s->page()) {
            // The representative text takes in a quarter of the selection's length on either side.
            // For location 100 and length 40, widen is 10 and the range runs from 90 to 150. Under
            // 4 characters, widen is 0 and nothing is added.
            const uint64_t widen = s->range().length / 4;
            // The values are unsigned, so a selection near the start is cut off at 0: location 5
            // with widen 10 would otherwise wrap around to a huge number.
            const uint64_t start = s->range().location >= widen ? s->range().location - widen : 0;
            // Likewise cut off at the page's last character, so the wider range stays within the
            // page.
            const uint64_t end = std::min<uint64_t>(s->range().location + s->range().length + widen, s->page()->numberOfCharacters());
            if (Ref<GFPDFSelection> wide = s->page()->selectionForRange(OBMakeRange(start, end - start))) representative = wide->string();
        }
        made = book->addAnnotation_location_selectedText_representativeText(kHighlightAnnotationType, location.get(),
                                                                             newStringByRemovingUnicodeReplacements(selected),
                                                                             newStringByRemovingUnicodeReplacements(representative));
    } else {
        // A highlight over pictures alone still needs something to show in a list, so it gets an
        // empty selected text and a localized description.
        made = book->addAnnotation_location_selectedText_representativeText(kHighlightAnnotationType, location.get(), "",
                                                                             localized("Bookmark_NoText_Alt_Tag_Empty_Description"));
    }
    if (!made) return nullptr;
    // The colour editor needs a style: the user's default highlight colour, yellow (the page's own) without one.
    const int64_t style = OBUserDefaults::standardUserDefaults()->integerForKey("FLDefaultHighlightColor");
    made->setAnnotationStyle(int32_t(style > 0 ? style : kYellowHighlightStyle));
    if (!annotation->noteText().empty()) made->setAnnotationNote(annotation->noteText());
    // From here on rectForAnnotation and showMenu can find the highlight on the page by the
    // annotation's uuid.
    _annotationMap[made->annotationUuid()] = Ref(annotation);
    // Runs after the style and the note are set, so that both are part of what is saved. Without a
    // provider the context is saved directly.
    if (save)
        if (OBManagedObjectContext* context = made->managedObjectContext()) {
            if (DXAnnotationProvider* provider = book->annotationProvider()) provider->saveManagedObjectContext(context);
            else context->save(nullptr);
        }
    // The way back: a later tap on the highlight, or its removal, finds the stored annotation
    // through appObject.
    annotation->setAppObject(made);
    return made;
}

void FLPdfContentViewController::_revealAnnotationEditor(DXAnnotation* annotation) {
    Ref<OBObject> d = weakDelegate().object();
    // Stops a second editor from opening over one that is showing. Without a delegate there is
    // nobody to show it.
    if (!d || (obRespondsToSelector(d.get(), OB_SEL("annotationEditorIsShowing")) && obSend<bool>(d.get(), OB_SEL("annotationEditorIsShowing"))))
        return;
    _setupMenu();
    if (auto held = weakDelegate().lock(); held && delegateAnswers("contentViewController:showHighlightingMenuForAnnotation:"))
        held->contentViewController_showHighlightingMenuForAnnotation(this, annotation);
}

void FLPdfContentViewController::showNoteEditorForAnnotation(DXAnnotation* annotation) {
    if (auto held = weakDelegate().lock(); held && delegateAnswers("contentViewController:showNoteForAnnotation:"))
        held->contentViewController_showNoteForAnnotation(this, annotation);
}

void FLPdfContentViewController::annotationWasAdded(DXAnnotation*) {
    if (_pageView) _pageView->setNeedsDisplay();
}

void FLPdfContentViewController::annotationWasRemoved(DXAnnotation* annotation) {
    if (!annotation) return;
    const std::string uuid = annotation->annotationUuid();
    if (uuid.empty()) return;
    // Forgets the highlight, so that rectForAnnotation answers zero and showMenu does nothing for
    // this annotation. An unknown uuid changes nothing.
    _annotationMap.erase(uuid);
}

// --- Highlight masks ------------------------------------------------------------------------------

std::pair<std::string, uint64_t> FLPdfContentViewController::maskFamilyForSize(GFSize size) {
    const double ratio = size.height > 0 ? std::round(double(size.width) / double(size.height)) : 0;
    // Written as a negation so that a NaN ratio lands here as well, together with zero heights and
    // short quads.
    if (!(ratio >= 5)) return {"4", 1};
    if (ratio <= 8) return {"8", 4};
    if (ratio <= 11) return {"11", 4};
    if (ratio <= 16) return {"16", 4};
    return {"22", 4};
}

// Returns a number from 1 to count, or 0 if there are no variants. It has to be the same for the
// same line, or the shape of a highlight would change from one drawing to the next.
uint64_t FLPdfContentViewController::maskVariantAtPoint_outOf(GFPoint point, uint64_t count) {
    if (count == 0) return 0;
    // One line of text (one baseline) always gets the same variant.
    const double y = std::isfinite(point.y) ? std::fmod(std::trunc(double(point.y)), 4294967296.0) : 0;
    // A negative y is moved up by 2^32 before the conversion, so -3 gives the seed 4294967293.
    // This seeds the process-wide generator, so other users of random() are affected too.
    srandom(uint32_t(int64_t(y < 0 ? y + 4294967296.0 : y)));
    return uint64_t(random()) % count + 1;
}

// Family and variant together name the resource: a quad of 200 by 30 whose line draws variant 3
// gives "UXPDFHighlightMask8-3".
std::string FLPdfContentViewController::maskFileNameForQuadAtPoint_size(GFPoint point, GFSize size) {
    const auto [family, variants] = maskFamilyForSize(size);
    return "UXPDFHighlightMask" + family + "-" + std::to_string(maskVariantAtPoint_outOf(point, variants));
}

Ref<GFImage> FLPdfContentViewController::annotationController_maskImageForHighlightRect(GFPDFAnnotationController*, GFRect rect) {
    // Quads under one unit in either direction get no mask. The negated tests also catch NaN,
    // which would pass a plain "less than 1".
    if (!(rect.size.width >= 1) || !(rect.size.height >= 1)) return nullptr;
    return maskImageFromFile(maskFileNameForQuadAtPoint_size(rect.origin, rect.size), rect.size);
}

// Makes the methods reachable by selector. The names have to agree with the strings used above,
// such as "goToURLDelayed:" and "highlightSearchLocation:" for the delayed calls and the action
// names in menuItems. After renaming one, the compiler does not report a string that no longer
// matches.
void FLPdfContentViewController::obRegister(OBRegistry& r) {
    using C = FLPdfContentViewController;
    r.def<C, FLContentViewController>("FLPdfContentViewController")
        .adopts("VXRenderingCacheCallback")
        .ivar("_pageView", &C::_pageView)
        .ivar("_onSearchHighlight", &C::_onSearchHighlight)
        .exposed("pageView", &C::pageView)
        .exposed("totalPages", &C::totalPages)
        .exposed("setPageOffset:", &C::setPageOffset)
        .exposed("isReusable", &C::isReusable)
        .exposed("snapshot", &C::snapshot)
        .exposed("refreshDocument", &C::refreshDocument)
        .exposed("loadAnnotations", &C::loadAnnotations)
        .exposed("hideAnnotations", &C::hideAnnotations)
        .exposed("setDefaultStyle", &C::setDefaultStyle)
        .exposed("annotationDidChange:", &C::annotationDidChange)
        .exposed("setEditingState:annotation:", &C::setEditingState_annotation)
        .exposed("annotationWasAdded:", &C::annotationWasAdded)
        .exposed("annotationWasRemoved:", &C::annotationWasRemoved)
        .exposed("showMenu:", &C::showMenu)
        .exposed("thumbnailRenderingCache", &C::thumbnailRenderingCache)
        .exposed("preloadedImage", &C::preloadedImage)
        .exposed("setPreloadedImage:", &C::setPreloadedImage)
        .exposed("preloadViewContents", &C::preloadViewContents)
        .exposed("renderingCacheCallbackImage:context:pageNumber:", &C::renderingCacheCallbackImage_context_pageNumber)
        .exposed("goToAnnotDestinationDelayed:", &C::goToAnnotDestinationDelayed)
        .exposed("goToURLDelayed:", &C::goToURLDelayed)
        .exposed("lookupSelection:", &C::lookupSelection)
        .exposed("searchUsingSelection:", &C::searchUsingSelection)
        .exposed("copySelection:", &C::copySelection)
        .exposed("annotateSelection:", &C::annotateSelection)
        .exposed("highlightSelection:", &C::highlightSelection)
        .exposed("selectionHasText", &C::selectionHasText)
        .exposed("_setupMenu", &C::_setupMenu)
        .exposed("viewWillZoom", &C::viewWillZoom)
        .exposed("pageView:zoomToRect:", &C::pageView_zoomToRect)
        .exposed("pageViewResetZoom:", &C::pageViewResetZoom)
        .exposed("pageView:shouldRecognizeTapAtPoint:", &C::pageView_shouldRecognizeTapAtPoint)
        .exposed("pageView:didTapAtPoint:", &C::pageView_didTapAtPoint)
        .exposed("pageViewDidFinishRendering:", &C::pageViewDidFinishRendering)
        .exposed("pageViewSelectionTrackingDidEnd:", &C::pageViewSelectionTrackingDidEnd)
        .exposed("pageView:didPressAnnotation:", &C::pageView_didPressAnnotation)
        .exposed("annotationController:didTapAnnotation:", &C::annotationController_didTapAnnotation)
        .exposed("annotationController:didRemoveAnnotation:", &C::annotationController_didRemoveAnnotation)
        .exposed("annotationController:maskImageForHighlightRect:", &C::annotationController_maskImageForHighlightRect)
        .method("debugDescription", std::function<std::string(OBObject*)>([](OBObject* self) {
                    // The registered function receives a plain OBObject, and the cast relies on
                    // the runtime calling it for instances of this class.
                    return static_cast<C*>(self)->debugDescription();
                }))
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("load", &C::impl_load)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("isLocationVisible:", &C::impl_isLocationVisible)
        .dispatched("pageRangeForLocation:", &C::impl_pageRangeForLocation)
        .dispatched("clearSelectionHighlights", &C::impl_clearSelectionHighlights)
        .dispatched("hasHighlightedText", &C::impl_hasHighlightedText)
        .dispatched("highlightSearchLocation:", &C::impl_highlightSearchLocation)
        .dispatched("contentNeedsFilter", &C::impl_contentNeedsFilter)
        .dispatched("rectForAnnotation:", &C::impl_rectForAnnotation)
        .dispatched("canPerformAction:withSender:", &C::impl_canPerformAction)
        .dispatched("canBecomeFirstResponder", &C::impl_yes);
}
