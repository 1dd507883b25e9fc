// The marks over an HTML document: its highlight annotations in a live fetch,
// drawn as layers once the document is laid out (the overlay cache says where
// each one lies, so a paged layout draws only those on the pages shown), the
// highlight views of selections and search hits, where a location lies on
// screen, and which highlight lies under a point.
#include "FLHTMLContentViewController.h"

#include "FLHTMLContentViewControllerDummyAnnotation.h"
#include "FLHighlightRules.h"

#include "app/mediacore/imaging/VXPerformSelectorProxy.h"
#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXHighlight.h"
#include "app/reader/annotations/views/DXHighlightContainerLayer.h"
#include "app/reader/annotations/views/DXHighlightLine.h"
#include "app/reader/annotations/views/DXHighlightRenderingController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/bookweb/FLWebView.h"
#include "app/reader/bookweb/PaginatingWebView.h"
#include "app/reader/shell/controls/FLTextHighlightView.h"
#include "app/reader/webutil/DOMNode+FoliansAdditions.h"
#include "app/reader/webutil/DOMRange+FoliansAdditions.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/UXWebView+UXWebViewExtras.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGestureRecognizer.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTouch.h"
#include "platform/web/css/ComputedStyle.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebFrameView.h"
#include "platform/web/view/WebView.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

#include <atomic>
#include <cmath>

// Keeps two kinds of marks over a laid-out document: layers for stored highlight annotations, held
// by the rendering controller under their UUID, and views for selections and search hits, held in
// the list of highlight views. A live fetch supplies the annotations and prepareOverlayCache turns
// each into a content rect; without that cache no annotation is drawn. Fetch changes and refreshes
// both lead through highlightAnnotations to _highlightAnnotation, which resolves a DOM range,
// measures its lines and hands them to the controller, after which drawHighlights attaches the
// layers. Rects start in web coordinates and pass through the engine view on their way to the
// screen.
extern std::atomic<int32_t> SuspendLayerDidDrawNotifications;

namespace {

const Ref<OBLog>& highlightLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("Folians", "Highlights");
    return log;
}

// An empty list gives GFRectNull, which callers test for as "nothing there". The first rect is
// taken as it is, so the null start value never enters a union.
GFRect unionOf(const std::vector<GFRect>& rects) {
    GFRect all = GFRectNull;
    for (const GFRect& r : rects) all = GFRectIsNull(all) ? r : GFRectUnion(all, r);
    return all;
}

// Whether every word of the text begins it: one word, nothing before it.
bool isSingleWord(const std::string& text) {
    // The iterator also stops at spaces and punctuation, which carry the status UBRK_WORD_NONE, so
    // only real words count. "word," is single: the word starts at 0 and the comma is no word.
    // "two words" is not, since its second word starts at 4, and neither is "(word", whose word
    // starts at 1.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    // Without a break iterator the text counts as one word; the answer is only passed on to the
    // lines as a drawing hint.
    if (U_FAILURE(status) || !words) return true;
    const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
    words->setText(units);
    for (int32_t start = words->first(), end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next())
        if (words->getRuleStatus() != UBRK_WORD_NONE && start != 0) return false;
    // Text before the first word (a blank) leaves it no single word either.
    return units.isEmpty() || !u_isspace(units.char32At(0));
}

}  // namespace

// The view that draws the document: highlight layers go into its layer.
UXView* FLHTMLContentViewController::highlightEngineView() const {
    // Falls back to the web view itself while there is no main frame view, and gives null when
    // there is no web view either. Because the answer can change as the frame comes up, callers
    // ask for it each time instead of keeping it.
    WebView* browser = _webView ? _webView->browserView() : nullptr;
    WebFrame* frame = browser ? browser->mainFrame() : nullptr;
    if (UXView* engine = frame ? frame->frameView() : nullptr) return engine;
    return _webView.get();
}

// --- The fetch --------------------------------------------------------------------------------------

void FLHTMLContentViewController::startFetchingAnnotations() {
    // One fetch lives until releaseHighlights drops it, so repeated calls from prepareOverlayCache
    // cost nothing.
    if (_highlightsFRC) return;
    DXBookInfo* book = this->book();
    if (!OB_CHECK(book, "-[FLHTMLContentViewController startFetchingAnnotations]", "invalid nil value for '%s'", "book")) return;
    OBManagedObjectContext* moc = book->annotationsManagedObjectContext();
    if (!OB_CHECK(moc, "-[FLHTMLContentViewController startFetchingAnnotations]", "invalid nil value for '%s'", "moc")) return;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(predicateForAnnotationsWithAssetID_ordinal(book->assetID(), ordinal()));
    // Oldest first. The limit per chapter is applied in this order, so when there are too many
    // highlights the newest are the ones left out.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    _highlightsFRC = VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
        request.get(), moc, "", "");
    if (!_highlightsFRC) return;
    _highlightsFRC->setDelegate(this);
    // A failed fetch is logged and goes no further; the delegate is still told below, and reads
    // whatever annotations() then yields.
    Ref<OBError> error;
    if (!_highlightsFRC->performFetch(&error))
        highlightLog()->error("Unresolved error %@, %@", error ? error->localizedDescription() : std::string(),
                              error ? error->description() : std::string());
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewControllerAnnotationsDidChange:")))
        obSend<void>(held.object.get(), OB_SEL("contentViewControllerAnnotationsDidChange:"), static_cast<FLContentViewController*>(this));
}

// Gives an own list of strong references, so a caller can go on iterating while the fetch changes
// underneath. Empty before the fetch has started.
std::vector<Ref<DXAnnotation>> FLHTMLContentViewController::fetchedAnnotations() const {
    std::vector<Ref<DXAnnotation>> out;
    if (!_highlightsFRC) return out;
    for (const Ref<OBManagedObject>& object : _highlightsFRC->fetchedObjects())
        if (Ref<DXAnnotation> a = obCast<DXAnnotation>(Ref<OBObject>(object))) out.push_back(std::move(a));
    return out;
}

OBArray FLHTMLContentViewController::annotationsValue() {
    OBArray out;
    for (const Ref<DXAnnotation>& a : fetchedAnnotations()) out.push_back(OBValue(a));
    return out;
}

// An engaged _changedAnnotations, even an empty one, means a change is in progress; insertions
// look at that to decide whether to wait for its end.
void FLHTMLContentViewController::controllerWillChangeContent(OBFetchedResultsController* controller) {
    if (controller == _highlightsFRC.get()) _changedAnnotations.emplace();
}

// Sorts the changes of one save: moves and updates are collected, deletions act at once, and
// inserted highlights are collected or, outside a change, drawn straight away. Objects that are
// not annotations, and other fetch controllers, are ignored.
void FLHTMLContentViewController::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    OBFetchedResultsController* controller, OBObject* object, OBIndexPath*, uint64_t type, OBIndexPath*) {
    auto* annotation = dynamic_cast<DXAnnotation*>(object);
    if (controller != _highlightsFRC.get() || !annotation) return;
    // Keyed by UUID, so an annotation that is both moved and updated in one save is rendered again
    // only once.
    if (type == OBFetchedResultsChangeMove || type == OBFetchedResultsChangeUpdate) {
        if (!_changedAnnotations) _changedAnnotations.emplace();
        (*_changedAnnotations)[annotation->annotationUuid()] = Ref(annotation);
    } else if (type == OBFetchedResultsChangeDelete) {
        if (!annotation->annotationUuid().empty()) removeHighlightForAnnotation(annotation);
    } else if (type == OBFetchedResultsChangeInsert && annotation->annotationType() == DXAnnotationTypeHighlight) {
        // Drawn together at the change's end: a save of many highlights draws them once.
        if (_changedAnnotations) _insertedHighlights.push_back(Ref(annotation));
        else highlightAnnotations({Ref(annotation)});
    }
}

// Ends the change begun in controllerWillChangeContent: new highlights are drawn in one batch,
// changed ones are removed and drawn anew, and the delegate hears of it last, when the marks
// already match the fetch.
void FLHTMLContentViewController::controllerDidChangeContent(OBFetchedResultsController* controller) {
    if (controller != _highlightsFRC.get()) return;
    std::map<std::string, Ref<DXAnnotation>> changed = _changedAnnotations ? std::move(*_changedAnnotations) : decltype(changed){};
    // Moving the map out leaves the optional engaged, so this reset is what really ends the
    // change. Both collections are emptied before any drawing, so whatever arrives meanwhile
    // starts a new collection instead of altering the one being walked.
    _changedAnnotations.reset();
    std::vector<Ref<DXAnnotation>> inserted = std::move(_insertedHighlights);
    _insertedHighlights.clear();
    if (!inserted.empty()) highlightAnnotations(inserted);
    for (auto& [uuid, annotation] : changed) _annotationChanged_forceRender(annotation.get(), true);
    if (auto held = weakDelegate().lock(); held && obRespondsToSelector(held.object.get(), OB_SEL("contentViewControllerAnnotationsDidChange:")))
        obSend<void>(held.object.get(), OB_SEL("contentViewControllerAnnotationsDidChange:"), static_cast<FLContentViewController*>(this));
}

// --- The overlay cache ------------------------------------------------------------------------------

DXHighlightRenderingController* FLHTMLContentViewController::highlightRenderingController() {
    // Made on first use, with the theme's blend mode and page theme read at that moment.
    // drawHighlights, clearHighlights and hit testing read the member directly, so that merely
    // looking for marks does not create a controller.
    if (!_highlightRenderingController) {
        _highlightRenderingController = DXHighlightRenderingController::make();
        if (VXTheme* t = theme()) {
            _highlightRenderingController->setAnnotationBlendMode(int32_t(t->annotationBlendMode()));
            _highlightRenderingController->setPageTheme(int32_t(t->annotationPageTheme()));
        }
        _highlightRenderingController->setCanUseFilters(true);
    }
    return _highlightRenderingController.get();
}

// Measures where each highlight lies in the whole content, not just on the shown pages, so that
// turning a page needs only a rect comparison. The drawing itself follows later through the
// scheduled refresh.
void FLHTMLContentViewController::prepareOverlayCache() {
    startFetchingAnnotations();
    std::map<std::string, GFRect> cache;
    for (const Ref<DXAnnotation>& a : fetchedAnnotations()) {
        if (a->annotationType() != DXAnnotationTypeHighlight) continue;
        // No more are placed than are drawn: the oldest, as they are drawn.
        if (cache.size() >= FLHighlightRules::kMaximumPerChapter) {
            logHighlightOverflow();
            break;
        }
        Ref<FLLocation> where = ::location(a.get());
        // A highlight without a location is still entered, with a null rect. In pages that rect
        // intersects nothing, so the highlight counts as not visible.
        cache[a->annotationUuid()] = where ? _contentRectForLocation_visible(where.get(), false) : GFRectNull;
    }
    // The width belongs to the cached rects: _isCachedAnnotationRectVisible uses it to make up for
    // a web view that has changed its width since.
    _overlayCacheWidth = isViewLoaded() ? view()->bounds().size.width : 0;
    _overlayCache = std::move(cache);
    // The pending refresh is cancelled before a new one is set, so several calls within 0.1
    // seconds end in a single redraw, 0.1 seconds after the last.
    obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("_refreshContentBasedOverlay"), OBValue());
    performSelectorProxy()->performSelector_withObject_afterDelay(OB_SEL("_refreshContentBasedOverlay"), OBValue(), 0.1);
    // In pages every drawing of the web view moves the refresh later.
    setContentBasedOverlayRefreshScheduled(!isScrollLayout());
}

// The flag goes down first, since from here on no refresh is pending and invalidateOverlay has to
// redraw by itself again.
void FLHTMLContentViewController::_refreshContentBasedOverlay() {
    setContentBasedOverlayRefreshScheduled(false);
    _refreshAnnotationsAndSearchResult();
}

// With the cache gone, _showAnnotations and highlightAnnotations return early, so no annotation is
// drawn until prepareOverlayCache has run again.
void FLHTMLContentViewController::invalidateOverlayCache() {
    _overlayCacheWidth = 0;
    _overlayCache.reset();
}

// Takes every mark off at once but redraws only if there is a cache and no refresh is waiting; a
// waiting refresh does the redrawing itself, and doing both would draw everything twice.
void FLHTMLContentViewController::invalidateOverlay() {
    clearHighlights();
    setHighlightViews({});
    if (_overlayCache && !contentBasedOverlayRefreshScheduled()) _refreshAnnotationsAndSearchResult();
}

// The reference holds the search location while the annotations are redrawn, as the raw pointer
// alone would not.
void FLHTMLContentViewController::_refreshAnnotationsAndSearchResult() {
    FLLocation* search = searchLocation();
    Ref<FLLocation> held(search);
    // With a search location the old highlight views are dropped, because highlightSearchLocation
    // makes them anew below. Without one they can only come from elsewhere, such as a selection,
    // and are kept.
    _showAnnotations(!search);
    if (held) highlightSearchLocation(held.get());
}

std::vector<Ref<UXView>> FLHTMLContentViewController::preservedSelectionHighlights() {
    std::vector<Ref<UXView>> kept = highlightViews();
    if (kept.empty()) return kept;
    // Out of the list, left on screen.
    for (const Ref<UXView>& v : kept) {
        // Superview and frame are read before the removal, which may take the view off its
        // superview; with them it can be put back where it was.
        UXView* superview = v->superview();
        const GFRect frame = v->frame();
        removeHighlightView(v.get());
        if (superview) superview->addSubview(v.get()), v->setFrame(frame);
    }
    return kept;
}

// Redraws all annotation highlights from the fetch. With preserve set, the present highlight views
// survive: they are taken out of the list before it is emptied and added again at the end.
void FLHTMLContentViewController::_showAnnotations(bool preserve) {
    if (!supportsNotesAndHighlights() || !_overlayCache) return;
    // Layout has to be settled first, because the line rects are measured from the document as it
    // stands now.
    if (isViewLoaded()) view()->layoutIfNeeded();
    if (_webView && _webView->isHidden()) _webView->setHidden(false);
    std::vector<Ref<UXView>> kept = preserve ? preservedSelectionHighlights() : std::vector<Ref<UXView>>{};
    clearHighlights();
    setHighlightViews({});
    std::vector<Ref<DXAnnotation>> highlights;
    for (const Ref<DXAnnotation>& a : fetchedAnnotations())
        if (a->annotationType() == DXAnnotationTypeHighlight) highlights.push_back(a);
    highlightAnnotations(highlights);
    // Must come after highlightAnnotations: each highlight drawn there calls
    // clearSelectionHighlights, which would remove these views if they were already back in the
    // list.
    for (const Ref<UXView>& v : kept) addHighlightView(v.get());
    drawHighlights();
}

// --- Drawing annotation highlights ------------------------------------------------------------------

void FLHTMLContentViewController::highlightAnnotations(const std::vector<Ref<DXAnnotation>>& annotations) {
    // Draws a batch. The adding flag does two jobs: a nested call returns at once, and
    // _highlightAnnotation leaves out its own drawHighlights, so the layers are attached once at
    // the end. Whoever adds a way out of the loop must still lower the flag, or nothing would be
    // drawn again.
    DXHighlightRenderingController* renderer = highlightRenderingController();
    if (!_overlayCache || renderer->isAddingHighlights()) return;
    renderer->setAddingHighlights(true);
    for (const Ref<DXAnnotation>& a : annotations) {
        // The limit holds for new highlights only. One the controller already knows gets its lines
        // updated and adds no layer, so it passes even when the count is reached.
        if (renderer->containerLayerCount() >= FLHighlightRules::kMaximumPerChapter && !renderer->highlightWithData(a->annotationUuid())) {
            logHighlightOverflow();
            break;
        }
        _highlightAnnotation(a.get());
    }
    renderer->setAddingHighlights(false);
    // Once for the batch: each highlight putting every layer in order made many highlights cost their square.
    drawHighlights();
}

// Logs once for as long as the document's highlights are held, since both the cache and the
// drawing can meet the limit on every refresh; releaseHighlights allows the message again.
void FLHTMLContentViewController::logHighlightOverflow() {
    if (!_overflowLogged)
        highlightLog()->error("Chapter %@ has more than %@ highlights; the rest are not drawn", ordinal(),
                              int64_t(FLHighlightRules::kMaximumPerChapter));
    _overflowLogged = true;
}

// Compares a cached rect with what is on screen, both in web coordinates, without resolving the
// annotation's range again.
bool FLHTMLContentViewController::_isCachedAnnotationRectVisible(GFRect rect) {
    if (!_webView) return false;
    GFRect visible = rectForVisibleContent(_webView.get());
    // In this page direction content positions shift with the view's width, so the visible rect is
    // moved back to the width the cache was made at. Cached at 800 and now 600 wide, the origin
    // moves by -(600 - 800), that is 200 to the right; at an unchanged width it stays.
    if (!isScrollLayout() && pageProgressionDirection() == 1) visible.origin.x -= _webView->bounds().size.width - _overlayCacheWidth;
    return !GFRectIsNull(unionOf(visibleRectsInContentRect({rect}, visible)));
}

// Gives one annotation its highlight, or brings an existing one up to date. A deleted annotation,
// one without a range here or, in pages, one off the shown pages leaves by an early return, before
// anything has been altered.
void FLHTMLContentViewController::_highlightAnnotation(DXAnnotation* annotation) {
    if (!annotation || annotation->isAnnotationDeleted() || !_webView) return;
    Ref<FLLocation> where = ::location(annotation);
    const std::string uuid = annotation->annotationUuid();
    // In a scroll layout every highlight is drawn, wherever it lies. In pages the cached rect
    // decides, and isLocationVisible is asked only for an annotation the cache does not know, such
    // as one added after the cache was made.
    bool visible = isScrollLayout();
    if (!visible && where) {
        auto cached = _overlayCache ? _overlayCache->find(uuid) : decltype(_overlayCache->end()){};
        if (_overlayCache && cached != _overlayCache->end())
            visible = pageOffset() >= 0 && pageOffset() != int64_t(OBNotFound) && isLocationFromThisDocument(where.get()) &&
                      _isCachedAnnotationRectVisible(cached->second);
        else
            visible = isLocationVisible(where.get());
    }
    // A synced annotation whose place names no node of this document gets no highlight.
    Ref<DOMRange> range = where ? rangeOfLocation(where.get()) : nullptr;
    if (!range || !visible) return;
    DXHighlightRenderingController* renderer = highlightRenderingController();
    Ref<DXHighlight> highlight(renderer->highlightWithData(uuid));
    const bool existing = highlight != nullptr;
    if (!highlight) highlight = DXHighlight::make(Ref(annotation));
    // Old lines lose their current rect. Those the loop below finds again get a new one, and the
    // others drop out when setLines replaces the list.
    for (const Ref<DXHighlightLine>& line : highlight->lines()) line->setCurrentLineRect(GFRectZero);
    const bool single = isSingleWord(annotation->annotationSelectedText());
    // Stored and synced records may carry no colour; drawn anyway, in the first one.
    if (annotation->annotationStyle() < 1 && !annotation->annotationIsUnderline())
        highlightLog()->error("-[FLHTMLCOntentViewController highlightAnnotation:] has bad annotation? %@", uuid);
    // 0 stands for horizontal text, 1 for vertical and 2 for vertical text marked as Japanese or
    // Korean. It is handed to each line as its underline direction.
    int32_t mode = 0;
    // The writing direction and language are asked of an element. A range starting in an element
    // uses the child at its start offset if that is an element, otherwise the container; one
    // starting in a text node uses the parent.
    DOMNode* node = range->startContainer();
    if (auto* element = dynamic_cast<DOMElement*>(node)) {
        if (DOMNode* child = element->childAt(size_t(range->startOffset()));
            dynamic_cast<DOMElement*>(child))
            node = child;
    } else if (node) {
        node = node->parentElement();
    }
    if (node && isVertical(node)) {
        highlight->setIsVertical(true);
        auto* element = dynamic_cast<DOMElement*>(node);
        mode = element && element->webkitMatchesSelector(":lang(ja), :lang(ko)") ? 2 : 1;
    }
    std::vector<GFRect> text = adjustedTextRectsForDOMRange(_webView.get(), range.get());
    std::vector<GFRect> images = imageRects(range.get());
    if (!isScrollLayout()) {
        text = visibleRectsFromRects(text);
        images = visibleRectsFromRects(images);
    }
    // Taken before any image rect is appended, so that from here on an index of textCount or more
    // means an image.
    const size_t textCount = text.size();
    // An image already covered by a text line is left out, or the same area would be marked twice.
    // Only text rects are tested, never the images added before.
    for (const GFRect& image : images) {
        bool inside = false;
        for (size_t i = 0; i < textCount && !inside; ++i) inside = GFRectContainsRect(text[i], image);
        if (!inside) text.push_back(image);
    }
    // Removes every view in the highlight list, not just one over this annotation. A caller who
    // wants to keep them has to take them out beforehand, as _showAnnotations does.
    clearSelectionHighlights();
    UXView* engine = highlightEngineView();
    const double width = isViewLoaded() ? view()->bounds().size.width : 0, height = isViewLoaded() ? view()->bounds().size.height : 0;
    const bool vertical = mode != 0;
    WebView* browser = _webView->browserView();
    // Non-zero only when the scroll layout shows content that the web view itself has split into
    // pages. It is the distance from one page's start to the next, gap included.
    const double pageStep = isScrollLayout() && browser && browser->paginationMode() != 0
                                ? browser->pageLength() + browser->gapBetweenPages()
                                : 0;
    std::vector<Ref<DXHighlightLine>> lines;
    for (size_t i = 0; i < text.size(); ++i) {
        // The insets are worked out in the web view's coordinates, so the rect goes from web to
        // engine to web view here; the inset result is turned back into engine coordinates, in
        // which the layers are placed.
        const GFRect r = engine->convertRect_toView(flConvertWebRectToPanekitRect(_webView.get(), text[i]), _webView.get());
        const GFEdgeInsets in = DXHighlightRenderingController::insetsForHighlight_lineRect_numberOfLines(highlight.get(), r, int64_t(text.size()));
        const GFRect inner = GFRectMake(r.origin.x + in.left, r.origin.y + in.top, r.size.width - in.left - in.right,
                                        r.size.height - in.top - in.bottom);
        const GFRect current = _webView->convertRect_toView(inner, engine);
        // The whole strip the line could fill across its page, whatever part is marked. It depends
        // on the line's place rather than on the marked words, so it also serves to recognise the
        // line on a later update.
        GFRect full;
        if (vertical) {
            full = GFRectMake(inner.origin.x, 0, inner.size.width, height);
        } else if (pageStep > 0) {
            full = GFRectMake(0, inner.origin.y, width, inner.size.height);
        } else {
            double x0 = 0, w = width;
            // With two pages side by side the strip covers one of them. At a width of 1001 the
            // half is rounded up to 501: a line starting at 40 gets the strip from 0, one starting
            // at 600 the strip from 501.
            if (_isDoubleWide()) {
                w = std::ceil(width / 2);
                x0 = inner.origin.x >= w ? w : 0;
            }
            full = GFRectMake(x0, inner.origin.y, w, inner.size.height);
        }
        full = _webView->convertRect_toView(full, engine);
        // Paginated in a scroll layout, a line spans the page it is on.
        if (pageStep > 0) {
            GFFloat& along = vertical ? full.origin.y : full.origin.x;
            // Rounds down to the start of the page the line lies on. With pages of 600 and gaps of
            // 20 the step is 620, so a line at 1300 is on the page starting at 2 * 620 = 1240.
            along = pageStep * std::floor(float((vertical ? current.origin.y : current.origin.x) / pageStep));
        }
        // Reuses the line object with exactly the same strip, searching from the end. A highlight
        // just made has no lines yet, so it gets a new one for each rect.
        Ref<DXHighlightLine> line;
        for (auto it = highlight->lines().rbegin(); it != highlight->lines().rend() && !line; ++it)
            if (GFRectEqualToRect((*it)->fullLineRect(), full)) line = *it;
        if (!line) line = DXHighlightLine::make();
        line->setIncludesCapSpace(true);
        line->setIsSingleWord(single);
        line->setLightenBlend(theme() && theme()->shouldInvertContent());
        line->setFullLineRect(full);
        line->setCurrentLineRect(current);
        line->setUnderlineDirection(mode);
        // Vertical text and images are underlined at their lower edge. Horizontal text has the
        // underline at a share of its height: with a share of 0.9, a line at y 100 that is 20 high
        // gets it at 118.
        line->setUnderlinePosition(vertical || i >= textCount ? std::round(GFRectGetMaxY(current))
                                                              : GFRectGetMinY(current) + std::round(current.size.height * underlinePercent()));
        if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
    }
    highlight->setLines(std::move(lines));
    if (existing) renderer->updatedHighlight(highlight.get());
    else renderer->addHighlight_forData(highlight.get(), uuid);
    // Only when called on its own; within a batch highlightAnnotations attaches the layers at the
    // end.
    if (!renderer->isAddingHighlights()) drawHighlights();
}

// Attaches just the layers that are not yet in the engine view's layer, so calling it again is
// harmless. It also moves layers over when highlightEngineView has since changed, for instance
// from the web view to its frame view.
void FLHTMLContentViewController::drawHighlights() {
    UXView* engine = highlightEngineView();
    if (!engine || !_highlightRenderingController) return;
    for (const Ref<DXHighlightContainerLayer>& layer : _highlightRenderingController->highlightLayers())
        if (layer->superlayer() != engine->layer()) engine->layer()->addSublayer(layer.get());
}

void FLHTMLContentViewController::clearHighlights() {
    if (!_highlightRenderingController) return;
    // The keys are copied first, because each removal changes the map they are read from.
    std::vector<std::string> keys;
    for (const auto& [key, highlight] : _highlightRenderingController->dataHighlights()) keys.push_back(key);
    for (const std::string& key : keys) _highlightRenderingController->removeHighlightForData(key);
}

// Removes both kinds of mark for one annotation: the highlight views owned by it, or by a dummy
// annotation with the same UUID, and its layer. Views without an owner, such as those from
// highlightDOMRange, stay.
void FLHTMLContentViewController::removeHighlightForUUID(const std::string& uuid) {
    // Walks a copy, as removeHighlightView changes the list.
    for (const Ref<UXView>& v : std::vector<Ref<UXView>>(highlightViews())) {
        auto* h = dynamic_cast<FLTextHighlightView*>(v.get());
        Ref<OBObject> owner = h ? h->owner() : nullptr;
        auto* dummy = dynamic_cast<FLHTMLContentViewControllerDummyAnnotation*>(owner.get());
        auto* annotation = dynamic_cast<DXAnnotation*>(owner.get());
        if ((dummy && dummy->annotationUuid() == uuid) || (annotation && annotation->annotationUuid() == uuid)) removeHighlightView(v.get());
    }
    if (_highlightRenderingController) _highlightRenderingController->removeHighlightForData(uuid);
}

void FLHTMLContentViewController::removeHighlightForAnnotation(DXAnnotation* annotation) {
    if (annotation) removeHighlightForUUID(annotation->annotationUuid());
}

// Draws a changed highlight from scratch: its old mark goes first, so new bounds or a new style
// cannot leave old lines behind. Annotations of another type or another chapter are passed over.
void FLHTMLContentViewController::_annotationChanged_forceRender(DXAnnotation* annotation, bool force) {
    if (!annotation || annotation->annotationType() != DXAnnotationTypeHighlight || ::ordinal(annotation) != ordinal()) return;
    removeHighlightForAnnotation(annotation);
    highlightAnnotations({Ref(annotation)});
    // There is nothing here if the annotation was not drawn, for example because it lies off the
    // shown pages.
    if (DXHighlight* h = highlightRenderingController()->highlightWithData(annotation->annotationUuid()))
        highlightRenderingController()->updatedHighlight_forceRerender(h, force);
}

// --- Highlight views --------------------------------------------------------------------------------

std::vector<Ref<UXView>> FLHTMLContentViewController::_highlightRects_withHighlightType_owner(const std::vector<GFRect>& rects,
                                                                                            int32_t type, OBObject* owner) {
    // Takes web rects and returns one view for each, also entered in the list of highlight views.
    // Given no rects it still clears the selection; without a web view or a loaded view it does
    // nothing.
    std::vector<Ref<UXView>> out;
    if (!_webView || !isViewLoaded()) return out;
    // A counter rather than a flag, so that holders may overlap and each takes back only its own
    // share. Nothing may return between here and the matching fetch_sub, or the count would stay
    // raised.
    SuspendLayerDidDrawNotifications.fetch_add(1);
    clearSelection();
    UXView* engine = highlightEngineView();
    for (const GFRect& r : rects) {
        const GFRect inView = engine->convertRect_toView(flConvertWebRectToPanekitRect(_webView.get(), r), view());
        const FLHighlightRules::ViewFrame f = FLHighlightRules::highlightViewFrame(inView, rects.size());
        Ref<FLTextHighlightView> v = FLTextHighlightView::make(f.frame);
        v->setHighlightType(type);
        v->setOwner(owner);
        v->setCurrentScale(GFFloat(ancestorScale(_webView.get())));
        v->setLightenBlend(theme() && theme()->shouldInvertContent());
        v->setContentInsets(f.insets);
        addHighlightView(v.get());
        out.push_back(v);
    }
    SuspendLayerDidDrawNotifications.fetch_sub(1);
    return out;
}

// A null location clears the selection, while a location that has no range in this document leaves
// everything as it is.
void FLHTMLContentViewController::_highlightLocation_withHighlightType_owner(FLLocation* location, int32_t type, OBObject* owner) {
    if (!location) return clearSelection();
    Ref<DOMRange> range = rangeOfLocation(location);
    if (!range || !_webView) return;
    _highlightRects_withHighlightType_owner(visibleRectsFromRects(textAndImageRectsForDOMRange(_webView.get(), range.get())), type, owner);
}

// The views get no owner, so removing an annotation by UUID passes them by; they go when the
// highlight views are cleared.
std::vector<Ref<UXView>> FLHTMLContentViewController::highlightDOMRange(DOMRange* range) {
    if (!range || !_webView) return {};
    return _highlightRects_withHighlightType_owner(visibleRectsFromRects(textAndImageRectsForDOMRange(_webView.get(), range)),
                                                   int32_t(selectionHighlightType()), nullptr);
}

// The views are owned by the location itself. If the content is not loaded yet nothing is drawn
// here; _refreshAnnotationsAndSearchResult later asks again for the search location it finds.
void FLHTMLContentViewController::highlightSearchLocationHere(FLLocation* location) {
    impl_highlightSearchLocation(location);
    if (location && isLocationFromThisDocument(location) && isContentLoaded())
        _highlightLocation_withHighlightType_owner(location, int32_t(selectionHighlightType()), location);
}

// Search hits and selections share one list of views, so this takes off the selection's highlights
// as well.
void FLHTMLContentViewController::clearSearchLocationHere() {
    impl_clearSearchLocation();
    clearSelectionHighlights();
}

void FLHTMLContentViewController::clearSelectionHighlightsHere() {
    for (const Ref<UXView>& v : std::vector<Ref<UXView>>(highlightViews())) removeHighlightView(v.get());
}

// --- Geometry ---------------------------------------------------------------------------------------

Ref<DOMRange> FLHTMLContentViewController::rangeOfLocation(FLLocation* location) {
    // A dummy location carries its range with it; others are looked up in the document, which can
    // yield null.
    if (auto* dummy = dynamic_cast<FLHTMLContentViewControllerDummyLocation*>(location)) return Ref(dummy->domRange());
    return _webView ? DOMRangeInWebView(location, _webView.get()) : nullptr;
}

Ref<DOMRange> FLHTMLContentViewController::DOMRangeForAnnotation(DXAnnotation* annotation) {
    Ref<FLLocation> where = annotation ? ::location(annotation) : nullptr;
    return where ? rangeOfLocation(where.get()) : nullptr;
}

std::vector<GFRect> FLHTMLContentViewController::visibleRectsFromRects(const std::vector<GFRect>& rects) {
    // Without a web view the content rect is null, which no rect intersects, so the result is
    // empty.
    return visibleRectsInContentRect(rects, _webView ? rectForVisibleContent(_webView.get()) : GFRectNull);
}

// Cuts each rect to the content and drops those outside it. The result can be shorter than the
// input, so indices do not carry over.
std::vector<GFRect> FLHTMLContentViewController::visibleRectsInContentRect(const std::vector<GFRect>& rects, GFRect content) {
    std::vector<GFRect> out;
    for (const GFRect& r : rects)
        if (const GFRect i = GFRectIntersection(r, content); !GFRectIsNull(i)) out.push_back(i);
    return out;
}

GFRect FLHTMLContentViewController::rectForDOMRange(DOMRange* range) {
    return range && _webView ? unionOf(representativeRectsForDOMRange(_webView.get(), range)) : GFRectNull;
}

GFRect FLHTMLContentViewController::visibleRectForDOMRange(DOMRange* range) {
    // Each rect is cut before the union is formed. The other way round, lines on hidden pages
    // would stretch the union, and the part left on screen could cover text outside the range.
    return range && _webView ? unionOf(visibleRectsFromRects(representativeRectsForDOMRange(_webView.get(), range))) : GFRectNull;
}

GFRect FLHTMLContentViewController::rectForSelection() {
    Ref<DOMRange> range = _selectedDOMRange();
    return viewRectForWebRect(visibleRectForDOMRange(range.get()));
}

// Null is returned before any conversion, so that callers can still recognise it in the result.
GFRect FLHTMLContentViewController::viewRectForWebRect(GFRect web) {
    if (GFRectIsNull(web) || !_webView || !isViewLoaded()) return GFRectNull;
    return highlightEngineView()->convertRect_toView(flConvertWebRectToPanekitRect(_webView.get(), web), view());
}

GFRect FLHTMLContentViewController::visibleRectForLocation(FLLocation* location) {
    return viewRectForWebRect(_contentRectForLocation_visible(location, true));
}

GFRect FLHTMLContentViewController::rectForAnnotationVisibleHere(DXAnnotation* annotation, bool visible) {
    Ref<FLLocation> where = annotation ? ::location(annotation) : nullptr;
    if (!where) return GFRectNull;
    return visible ? visibleRectForLocation(where.get()) : rectForLocation(where.get());
}

bool FLHTMLContentViewController::isRectVisible(GFRect rect) { return !GFRectIsNull(unionOf(visibleRectsFromRects({rect}))); }

// Finds the rect in web coordinates, trying the most exact answer first: a DOM range, then a page,
// then an anchor, then the document as a whole. With visible set the rect is cut to what is on
// screen, and null means nothing of it is showing.
GFRect FLHTMLContentViewController::_contentRectForLocation_visible(FLLocation* location, bool visible) {
    if (!location || !_webView) return GFRectNull;
    if (Ref<DOMRange> range = dynamic_cast<FLHTMLContentViewControllerDummyLocation*>(location) ? rangeOfLocation(location)
                                                                                               : extendedDOMRangeInWebView(location, _webView.get())) {
        if (!range) return GFRectNull;
        return visible ? visibleRectForDOMRange(range.get()) : rectForDOMRange(range.get());
    }
    auto* paginating = dynamic_cast<PaginatingWebView*>(_webView.get());
    // Stands in for the page rect when the web view does not paginate.
    const GFRect bounds = _webView->scroller() ? _webView->scroller()->bounds() : _webView->bounds();
    auto pageRect = [&](int64_t offset) {
        if (!paginating) return bounds;
        const GFRect r = paginating->contentRectForPageOffset(offset);
        if (!visible || GFRectIsNull(r)) return r;
        // The page rect is in web coordinates and the bounds are not, so it is converted for the
        // cut and then back again.
        const GFRect shown = GFRectIntersection(flConvertWebRectToPanekitRect(_webView.get(), r), bounds);
        return GFRectIsNull(shown) ? shown : flConvertPanekitRectToWebRect(_webView.get(), shown);
    };
    if (auto* page = dynamic_cast<FLPageLocation*>(location)) return pageRect(page->pageOffset());
    if (auto* anchor = dynamic_cast<FLAnchorLocation*>(location)) {
        // An empty anchor means the start of the document, so the first page answers for it.
        if (anchor->anchor().empty()) return pageRect(0);
        DOMNode* node = DOMNodeForURLFragment(_webView.get(), anchor->anchor());
        // Without visible the node's first rect is enough. With it, the first rect that reaches
        // the screen is taken, so a node spread over several pages is found on the one shown.
        auto pick = [&](DOMNode* n) {
            if (!n) return GFRectNull;
            const std::vector<GFRect> rects = rectsForDOMNode(_webView.get(), n);
            if (!visible) return rects.empty() ? GFRectNull : rects.front();
            const GFRect shown = rectForVisibleContent(_webView.get());
            for (const GFRect& r : rects)
                if (GFRectIntersectsRect(r, shown)) return GFRectIntersection(r, shown);
            return GFRectNull;
        };
        GFRect r = pick(node);
        // An anchor is often an empty element without any size, so the node after it, usually the
        // content it marks, is measured instead. Only one sibling is tried.
        if (r.size.width == 0 && r.size.height == 0 && node) r = pick(node->nextSibling());
        return r;
    }
    if (location->isOrdinalOnlyLocation()) {
        if (!paginating) return bounds;
        const GFRect r = paginating->contentRectForPageOffset(0);
        return visible ? GFRectIntersection(r, bounds) : r;
    }
    return GFRectNull;
}

// Looks for the background behind a collapsed range, going up from the parent of the node at that
// place. Null means no colour was found, or that the range is not a single point; the clear colour
// means there is something behind it that no plain colour can stand for.
Ref<UXColor> FLHTMLContentViewController::backgroundColorForLocation(FLLocation* location) {
    Ref<DOMRange> range = location ? rangeOfLocation(location) : nullptr;
    if (!range || !range->collapsed()) return nullptr;
    DOMNode* node = range->startContainer();
    // In an element the offset counts children, so this is the child at the point. The search then
    // starts at its parent, and the child's own background is not looked at.
    if (node && node->nodeType() == DOM_ELEMENT_NODE) node = node->childAt(size_t(range->startOffset()));
    DOMElement* element = node ? node->parentElement() : nullptr;
    DOMDocument* document = element ? element->ownerDocument() : nullptr;
    DOMGeometry* geometry = document ? document->geometry() : nullptr;
    while (element && geometry) {
        const CSSColor color = CSSColor::parse(geometry->computedStyle(element, "background-color").value_or(""));
        // Fully transparent backgrounds are passed through to the next ancestor. A partly
        // transparent one, say alpha 128, ends the search with the clear colour, since what shows
        // there is a mixture; only alpha 255 gives the colour itself.
        if (color.valid && color.a > 0) {
            if (color.a < 255) return UXColor::clearColor();
            return UXColor::colorWithRed_green_blue_alpha(color.r / 255.0, color.g / 255.0, color.b / 255.0, 1);
        }
        // Tested after the colour, so the body's own background still counts, but nothing above
        // it.
        if (element == document->body()) return nullptr;
        element = element->parentElement();
        if (element && element->localName() == "img") return UXColor::clearColor();
    }
    return nullptr;
}

// Answers only for a location with a non-empty anchor that is found in the document; all others
// count as horizontal.
bool FLHTMLContentViewController::locationIsVertical(FLLocation* location) {
    auto* anchor = dynamic_cast<FLAnchorLocation*>(location);
    if (!anchor || anchor->anchor().empty() || !_webView) return false;
    DOMNode* node = DOMNodeForURLFragment(_webView.get(), anchor->anchor());
    return node && isVertical(node);
}

// --- Hit testing ------------------------------------------------------------------------------------

std::string FLHTMLContentViewController::annotationUuidIntersectingPoint_inView(GFPoint point, UXView* inView) {
    // The point is in inView's coordinates and is converted into each layer's own. The first layer
    // that contains it wins, and an empty string means no highlight was hit.
    if (!_highlightRenderingController || !inView) return {};
    for (const Ref<DXHighlightContainerLayer>& layer : _highlightRenderingController->highlightLayers()) {
        // A layer not attached yet is not on screen, and shares no layer tree through which the
        // point could be converted.
        if (!layer->superlayer()) continue;
        const GFPoint p = inView->layer()->convertPoint_toLayer(point, layer.get());
        if (_highlightRenderingController->layer_containsHighlightAtPoint(layer.get(), p))
            return _highlightRenderingController->annotationUuidForHighlightLayer(layer.get());
    }
    return {};
}

// A point outside the web view is moved to its nearest edge, so a drag beyond the page still names
// a place in the document: with bounds from 0 to 600, an x of -15 becomes 0 and 640 becomes 600.
GFPoint FLHTMLContentViewController::webLocationForPoint(GFPoint p) {
    if (!_webView) return p;
    const GFRect b = _webView->bounds();
    p.x = std::clamp(p.x, GFRectGetMinX(b), GFRectGetMaxX(b));
    p.y = std::clamp(p.y, GFRectGetMinY(b), GFRectGetMaxY(b));
    return flConvertPanekitPointToWebPoint(_webView.get(), _webView->convertPoint_toView(p, highlightEngineView()));
}

void FLHTMLContentViewController::releaseHighlights() {
    clearHighlights();
    // The delegate is taken off before the reference is dropped, so a fetch controller still held
    // elsewhere cannot call back here. With the member null, startFetchingAnnotations can begin a
    // new fetch.
    if (_highlightsFRC) _highlightsFRC->setDelegate(nullptr);
    _highlightsFRC = nullptr;
    _changedAnnotations.reset();
    invalidateOverlayCache();
    removeDummyHighlight();
    _overflowLogged = false;
}

// Ties selector names to the methods. Several differ from the C++ names, such as
// prepareContentBasedOverlayCache for prepareOverlayCache, so renaming a method must not change
// its string. The delayed refresh in prepareOverlayCache names "_refreshContentBasedOverlay" in
// the same way, and the two strings have to stay alike.
void FLHTMLContentViewController::registerHighlights(OBClassBuilder<FLHTMLContentViewController>& b) {
    using C = FLHTMLContentViewController;
    b.adopts("OBFetchedResultsControllerDelegate")
        .ivar("highlightsFRC", &C::_highlightsFRC)
        .ivar("highlightRenderingController", &C::_highlightRenderingController)
        .ivar("viewWidthAtContentBasedOverlayCacheCreation", &C::_overlayCacheWidth)
        .exposed("startFetchingAnnotations", &C::startFetchingAnnotations)
        .dispatched("annotations", &C::annotationsValue)
        .exposed("highlightRenderingController", &C::highlightRenderingController)
        .exposed("prepareContentBasedOverlayCache", &C::prepareOverlayCache)
        .exposed("invalidateContentBasedOverlayCache", &C::invalidateOverlayCache)
        .exposed("invalidateContentBasedOverlay", &C::invalidateOverlay)
        .exposed("_refreshContentBasedOverlay", &C::_refreshContentBasedOverlay)
        .exposed("_refreshAnnotationsAndSearchResult", &C::_refreshAnnotationsAndSearchResult)
        .exposed("_showAnnotations:", &C::_showAnnotations)
        .exposed("_highlightAnnotation:", &C::_highlightAnnotation)
        .exposed("_isCachedAnnotationRectVisible:", &C::_isCachedAnnotationRectVisible)
        .exposed("drawHighlights", &C::drawHighlights)
        .exposed("clearHighlights", &C::clearHighlights)
        .exposed("removeHighlightForAnnotation:", &C::removeHighlightForAnnotation)
        .exposed("_annotationChanged:forceRender:", &C::_annotationChanged_forceRender)
        .exposed("_highlightLocation:withHighlightType:owner:", &C::_highlightLocation_withHighlightType_owner)
        .dispatched("highlightSearchLocation:", &C::highlightSearchLocationHere)
        .dispatched("clearSearchLocation", &C::clearSearchLocationHere)
        .dispatched("clearSelectionHighlights", &C::clearSelectionHighlightsHere)
        .exposed("DOMRangeForAnnotation:", &C::DOMRangeForAnnotation)
        .exposed("_contentRectForLocation:visible:", &C::_contentRectForLocation_visible)
        .exposed("contentRectForLocation:", &C::contentRectForLocation)
        .exposed("backgroundColorForLocation:", &C::backgroundColorForLocation)
        .exposed("rectForDOMRange:", &C::rectForDOMRange)
        .exposed("visibleRectForDOMRange:", &C::visibleRectForDOMRange)
        .exposed("rectForSelection", &C::rectForSelection)
        .exposed("isRectVisible:", &C::isRectVisible)
        .exposed("visibleRectForLocation:", &C::visibleRectForLocation)
        .dispatched("rectForAnnotation:visible:", &C::rectForAnnotationVisibleHere)
        .exposed("locationIsVertical:", &C::locationIsVertical)
        .exposed("annotationUuidIntersectingPoint:inView:", &C::annotationUuidIntersectingPoint_inView)
        .exposed("gestureRecognizer:shouldReceiveTouch:", &C::gestureRecognizer_shouldReceiveTouchHere)
        .exposed("gestureRecognizerShouldBegin:", &C::gestureRecognizerShouldBeginHere)
        .exposed("controllerWillChangeContent:", &C::controllerWillChangeContent)
        .exposed("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                 &C::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        .exposed("controllerDidChangeContent:", &C::controllerDidChangeContent);
}
