/*
 * Drives an open PDF on top of the thumbnail reader: it sets up pagination, page count and page
 * scroller, then makes a content controller for a page location the base asks about. Page offsets
 * start at 0 and page numbers at 1, so passing from one to the other adds or takes away one. The
 * observer in _frc starts with the first page made or as the view appears, stops once the view has
 * disappeared, and its changes go to the controller of the annotation's page. Documents come from
 * the shared DXPdfCache, whose entry is locked while pages are read. The impl_ methods are reached
 * by selector, through the table in obRegister.
 */
#include "app/reader/pdf/FLPDFBookViewController.h"

#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/annotations/views/DXNoteFullscreenEditorController.h"
#include "app/reader/annotations/views/DXNotePopoverEditorController.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/FLPageLocation.h"
#include "app/reader/pdf/DXPdfCache.h"
#include "app/reader/pdf/DXPdfCacheObject.h"
#include "app/reader/pdf/DXPdfRenderingCache.h"
#include "app/reader/thumbnails/FLThumbnailDirectory.h"
#include "app/reader/thumbnails/FLThumbnailScrubber.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBObject+OBPerforming.h"
#include "platform/frameworks/vxcommoncore/DXAnnotationSerializationManager.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBPredicate.h"

OB_REGISTERS(FLPDFBookViewController);

namespace {

// The logger is made on the first call and kept for the life of the process; the language
// guarantees that two threads calling at once still make just one.
const OBLog& log() {
    static const Ref<OBLog> l = OBLog::logWithSubsystem_category("reader", "pdf");
    return *l;
}

// Stands for a page count or page number that is not known yet, so compare with it before doing
// arithmetic on either.
constexpr int64_t NF = FLBookViewController::NotFound;

}  // namespace

Ref<FLPDFBookViewController> FLPDFBookViewController::makeWithBook(DXBookInfo* book) {
    return FLBookViewController::makeWithBook<FLPDFBookViewController>(book);
}

void FLPDFBookViewController::initWithBook(DXBookInfo* book) {
    // The pagination counts a PDF's pages and gives the first one to show. The EPUB readers' set-up registers
    // the app's maker of it, but a PDF may be the first book the app opens: without one no page ever shows.
    if (!FLBookViewController::hasPaginationControllerFactory())
        FLBookViewController::setPaginationControllerFactory(&FLBookViewController::newPaginationControllerByName);
    // The base has to take the book before the steps below, since pageScroller() reads book() for
    // the reading direction.
    FLBookViewController::initWithBook(book);
    setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierDefaultPageTheme).get());
    // The qualified name calls the base's setter directly, past an override of it.
    FLBookViewController::setPageCount(NF);  // until pagination counts the pages
    setHidesPageControlsOnOpen(false);
    // Called for its effect: it makes the scroller and installs it, so
    // pageNavigationViewController() has an answer before the view is shown.
    pageScroller();
}

// The proxy targets this reader and the fetched results controller has it as delegate. Another
// holder may keep either alive longer, so both are cut off here; otherwise a delayed scrub or a
// late change could call into a destroyed reader.
FLPDFBookViewController::~FLPDFBookViewController() {
    if (_performSelectorProxy) _performSelectorProxy->teardown();
    if (_frc) _frc->setDelegate(nullptr);
}

// Made on first use and then kept. A delayed "scrub:" is both scheduled and cancelled through this
// one proxy, which is how a cancel finds the request it is meant for.
VXPerformSelectorProxy* FLPDFBookViewController::performSelectorProxy() {
    if (!_performSelectorProxy) _performSelectorProxy = VXPerformSelectorProxy::makeWithTarget(this);
    return _performSelectorProxy.get();
}

// Makes the scroller on the first call and wires it up as delegate source, navigation controller
// and child. The member is assigned before the wiring, so a call that comes back here during it
// gets the same scroller instead of making a second.
FLPageScrollerViewController* FLPDFBookViewController::pageScroller() {
    if (!_pageScroller) {
        _pageScroller = FLPageScrollerViewController::makeWithTransitionStyle_navigationOrientation_options(1, 0, {});
        _pageScroller->setDelegate(this);
        // This may still be NotFound; a count that comes later goes through setPageCount.
        _pageScroller->setPageCount(FLBookViewController::pageCount());
        // A book that says "rtl" gives 1; a different direction, or no book, gives 0.
        _pageScroller->setLayoutDirection(book() && book()->pageProgressionDirection() == "rtl" ? 1 : 0);
        setPageNavigationViewController(_pageScroller.get());
        addChildViewController(_pageScroller.get());
    }
    return _pageScroller.get();
}

// --- Appearing --------------------------------------------------------------------------------------

FLPdfContentViewController* FLPDFBookViewController::visiblePdfPage() {
    // Null both when no page is visible and when the visible one is not a PDF page, so callers
    // test the result.
    return dynamic_cast<FLPdfContentViewController*>(visibleContentViewController());
}

void FLPDFBookViewController::impl_viewWillAppear(bool animated) {
    // Comes before the base's handler, so what that handler sets up already finds the document's
    // page count.
    takeDocumentPageCount();
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewWillAppear:"), animated);
    // Does nothing if a page made earlier has already started the observer.
    startObservingAnnotations();
    _viewIsAppearing = true;
}

void FLPDFBookViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewDidAppear:"), animated);
    // The observer has been started in viewWillAppear, so the page can get its highlights from
    // dxAnnotationsFor by now. The flag below is cleared last and still reads true while they
    // load.
    if (FLPdfContentViewController* page = visiblePdfPage()) page->loadAnnotations();
    _viewIsAppearing = false;
}

void FLPDFBookViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewWillDisappear:"), animated);
    // Annotations are hidden as the view starts to go, but observation goes on until it has gone,
    // so a change made during the transition still reaches its page.
    if (FLPdfContentViewController* page = visiblePdfPage()) page->hideAnnotations();
}

void FLPDFBookViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("viewDidDisappear:"), animated);
    stopObservingAnnotations();
}

// Nothing paginates a PDF before it shows, and its pages are the open document's: without their count the
// scroller has no page past the first, the strip and the page number nothing to show.
void FLPDFBookViewController::takeDocumentPageCount() {
    // Fills in an unknown count only: one already set by pagination or a caller stays as it is.
    if (FLBookViewController::pageCount() != NF || !book()) return;
    Ref<DXPdfCacheObject> entry = DXPdfCache::sharedInstance()->copyCacheObjectForBook(book());
    // Without an entry the count stays unknown, and the next appearing tries again.
    if (!entry) return;
    int64_t count = 0;
    {
        // The lock covers just the reading of the count. It is released before setPageCount, so
        // work set off by the new count can take the same lock.
        std::lock_guard held(entry->lock());
        count = entry->document() ? entry->document()->pageCount() : 0;
    }
    // A missing document and one without pages both come out as 0, which must not replace
    // NotFound: a count of 0 would pass for a known one.
    if (count > 0) setPageCount(count);
}

// --- Annotations ------------------------------------------------------------------------------------

void FLPDFBookViewController::startObservingAnnotations() {
    // Safe to repeat: viewWillAppear calls this, and so does the making of a page, whichever
    // happens first.
    if (_frc) return;
    OBManagedObjectContext* context = book() ? book()->annotationsManagedObjectContext() : nullptr;
    // With no annotation store there is no observer, and dxAnnotationsFor then answers with an
    // empty list.
    if (!context) return;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    // Ordinal 0 is the one impl_contentViewControllerForLocation_isPreview gives its pages. The
    // annotation type is not among the arguments, so bookmarks can be fetched too;
    // dxAnnotationsFor leaves them out.
    request->setPredicate(predicateForAnnotationsWithAssetID_ordinal(book()->assetID(), 0));
    // Oldest first. dxAnnotationsFor keeps this order in what it returns.
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    _frc = VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
        request.get(), context, "", "");
    if (!_frc) return;
    _frc->setDelegate(this);
    Ref<OBError> error;
    // A failed fetch is logged and the controller stays in place, so a later start returns at its
    // first check until stopObservingAnnotations has cleared _frc.
    if (!_frc->performFetch(&error))
        log().error("Unresolved error %@, %@", error ? error->description() : std::string(),
                    error ? OBValue(error->userInfo()).description() : std::string());
}

void FLPDFBookViewController::stopObservingAnnotations() {
    // The delegate goes before the reference does, because another holder could keep the
    // controller alive and reporting. Clearing _frc is what lets the next start make a new one.
    if (_frc) _frc->setDelegate(nullptr);
    _frc = nullptr;
}

// Filters the results already fetched, without a new fetch, so the cost grows with the book's
// annotations and not the page's. With a highlight and a bookmark both at offset 1, asking for 1
// gives the highlight alone, and asking for 0 gives nothing.
std::vector<Ref<DXAnnotation>> FLPDFBookViewController::dxAnnotationsFor(int64_t pageOffset) {
    std::vector<Ref<DXAnnotation>> out;
    if (!_frc) return out;
    for (const Ref<OBManagedObject>& object : _frc->fetchedObjects()) {
        Ref<DXAnnotation> a = obCast<DXAnnotation>(Ref<OBObject>(object));
        if (!a || a->annotationType() != kHighlightType) continue;
        // The leading :: picks the free function; a plain name would be looked up in the class and
        // its bases first.
        Ref<FLLocation> where = ::location(a.get());
        // A location that is not a page location has no offset to compare and is left out.
        if (auto* page = dynamic_cast<FLPageLocation*>(where.get()); page && page->pageOffset() == pageOffset) out.push_back(a);
    }
    return out;
}

FLContentViewController* FLPDFBookViewController::contentViewControllerForAnnotation(DXAnnotation* annotation) {
    // A null annotation gives a null location, which the cast below passes on as null, so callers
    // may hand over the result of a failed cast.
    Ref<FLLocation> where = annotation ? ::location(annotation) : nullptr;
    auto* page = dynamic_cast<FLPageLocation*>(where.get());
    // Offset 4 is looked up as page number 5. Only a controller that already exists is returned,
    // so a change on a page nobody has opened does not load it.
    return page ? existingContentViewControllerForPageNumber(page->pageOffset() + 1) : nullptr;
}

void FLPDFBookViewController::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath(
    OBFetchedResultsController* controller, OBObject* object, OBIndexPath* at, uint64_t type, OBIndexPath* to) {
    // Changes from a fetched results controller other than _frc belong to the base. The base class
    // is asked whether it has the handler, because this class has one itself and asking the object
    // would prove nothing.
    if (controller != _frc.get()) {
        if (obClassOf<FLThumbnailBookViewController>()->instancesRespondToSelector(
                OB_SEL("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:")))
            obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(),
                              OB_SEL("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:"), controller, object, at,
                              type, to);
        return;
    }
    auto* annotation = dynamic_cast<DXAnnotation*>(object);
    auto* page = dynamic_cast<FLPdfContentViewController*>(contentViewControllerForAnnotation(annotation));
    // Also covers an object that is not an annotation, so annotation is not null in the switch.
    if (!page) return;
    switch (type) {
        case OBFetchedResultsChangeInsert:
            // Bookmarks can come through the same observer, so the type is checked before a page
            // is told of an addition.
            if (annotation->annotationType() == kHighlightType) page->annotationWasAdded(annotation);
            break;
        case OBFetchedResultsChangeDelete: page->annotationWasRemoved(annotation); break;
        // Whatever is neither an insert nor a delete, a move included, counts as a change to the
        // annotation.
        default: page->annotationDidChange(annotation); break;
    }
}

// --- Pages ------------------------------------------------------------------------------------------

double FLPDFBookViewController::impl_contentAspectRatio() {
    // Zero means not worked out yet. A ratio given through setAspectRatioFromPDF is answered as it
    // is, and setting 0 makes the next call read the document again.
    if (_aspectRatioFromPDF != 0) return _aspectRatioFromPDF;
    double ratio = 0.75;
    Ref<DXPdfCacheObject> entry = book() ? DXPdfCache::sharedInstance()->copyCacheObjectForBook(book()) : nullptr;
    if (Ref<GFPDFDocument> pdf = entry ? entry->pdfDocument() : nullptr) {
        // The page is fetched and measured under the entry's lock, as it belongs to the shared
        // document.
        std::lock_guard g(entry->lock());
        // The second page decides: a first page is often a landscape cover over portrait pages.
        Ref<GFPDFPage> page = pdf->pageAtIndex(pdf->pageCount() >= 2 ? 1 : 0);
        // The box is taken with the page's rotation applied: a 540 by 720 page turned by 90
        // measures 720 by 540 and gives 1.333. An unturned 612 by 792 page gives about 0.773.
        const GFRect box = page ? PDFPageGetBoxRectWithRotation(page.get(), GFPDFBox::Crop) : GFRectNull;
        // A null box or a height of zero keeps the 0.75, which also avoids a division by zero.
        if (!GFRectIsNull(box) && box.size.height > 0) ratio = double(box.size.width) / double(box.size.height);
    }
    // The fallback is remembered as well, so the document is asked once.
    _aspectRatioFromPDF = ratio;
    return ratio;
}

Ref<FLContentViewController> FLPDFBookViewController::impl_contentViewControllerForLocation_isPreview(FLLocation* location,
                                                                                                    bool isPreview) {
    auto* page = dynamic_cast<FLPageLocation*>(location);
    // Null is a normal answer here, for a preview and for a location that names no page; neither
    // starts the observer.
    if (isPreview || !page) return nullptr;
    Ref<FLPdfContentViewController> content = FLPdfContentViewController::make();
    content->setBook(book());
    content->setOrdinal(0);  // the one document of a PDF
    content->setPageOffset(page->pageOffset());
    // A page can be made before the view appears, and dxAnnotationsFor is empty without an
    // observer.
    startObservingAnnotations();
    return content;
}

Ref<FLLocation> FLPDFBookViewController::impl_pageLocationForPageNumber(int64_t page) {
    Ref<FLLocation> known = FLBookViewController::pageLocationForPageNumber(page);
    // The base's answer wins when it has one. NotFound is handed back as no location, since taking
    // one from it would give an offset that looks real.
    if (known || page == NF) return known;
    // Page 5 becomes offset 4 in ordinal 0.
    return FLPageLocation::makeWithOrdinal_andOffset(0, page - 1);
}

void FLPDFBookViewController::impl_jumpToLocation_animated(FLLocation* location, bool animated) {
    // Before pagination has counted the pages a page location is still its page (a link's, the contents').
    auto* page = dynamic_cast<FLPageLocation*>(location);
    const int64_t count = FLBookViewController::pageCount();
    // The shortcut is for a page the base cannot number yet, and only with a known count and an
    // offset inside it. In a book of 10 pages offset 6 turns to page 7, while offset 10 goes on to
    // the base.
    if (page && pageNumberForLocation(location) == NF && count != NF && page->pageOffset() >= 0 && page->pageOffset() < count) {
        turnToPageNumber_animated(page->pageOffset() + 1, animated);
        return;
    }
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("jumpToLocation:animated:"), location, animated);
}

FLPDFActionController* FLPDFBookViewController::pdfActionController() {
    // Asked again on each call until a controller exists, so a managed book gets one as soon as
    // syncing is allowed. Once made it is kept, whatever the setting becomes.
    if (!_pdfActionController && book() && (!book()->isManagedBook() || DXAnnotationSerializationManager::managedBooksAllowedToSync())) {
        _pdfActionController = FLPDFActionController::makeWithBookViewController(this);
        _pdfActionController->setShowsPrint(true);
        _pdfActionController->setShowsEmail(true);
        _pdfActionController->setDelegate(this);
    }
    return _pdfActionController.get();
}

void FLPDFBookViewController::impl_highlightSearchResult(OBObject* result) {
    // Zooms out before the base highlights, so the page is at its fitted size by then. A null
    // result leaves the zoom alone.
    if (result) pageScroller()->zoomVisiblePageToFit(true);
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("highlightSearchResult:"), result);
}

void FLPDFBookViewController::scrub(OBObject* sender) {
    // A direct call may come while a delayed one is waiting; without the cancel the book would
    // turn again when that one fires.
    obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("scrub:"), OBValue(Ref(sender)));
    auto* scrubber = dynamic_cast<FLThumbnailScrubber*>(sender);
    // The page is read from the scrubber now and not when the turn was scheduled, so its last
    // position counts.
    if (scrubber) turnToPageNumber_animated(scrubber->pageNumber(), false);
}

void FLPDFBookViewController::scrubValueChanged(OBObject* sender) {
    // Through the runtime: an extension of the base's handler is heard.
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("scrubValueChanged:"), sender);
    // Quick scrubbing turns the book once, after the finger rests.
    obCancelPreviousPerformRequests(performSelectorProxy(), OB_SEL("scrub:"), OBValue(Ref(sender)));
    // The wait starts afresh with each change: changes 0.05 s apart keep pushing the turn back,
    // and it comes 0.1 s after the last. The cancel above has to name the same proxy, selector and
    // argument, or the earlier request would stay.
    performSelectorProxy()->performSelector_withObject_afterDelay(OB_SEL("scrub:"), OBValue(Ref(sender)), kScrubTurnDelay);
}

void FLPDFBookViewController::impl_signalBookContentDidLoad(OBObject* content) {
    // Only the page the book opens on lets the open animation go on; a neighbour loading first is ignored.
    auto* page = dynamic_cast<FLContentViewController*>(content);
    FLPageNavigationViewController* nav = pageNavigationViewController();
    // Before the scroller is on a page its offset is NotFound, which matches no real page, so
    // content loading that early stops here.
    if (!contentOpenAnimator() || !page || !nav || nav->pageOffset() != page->pageOffset()) return;
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("signalBookContentDidLoad:"), content);
}

void FLPDFBookViewController::pageNavigationContentViewWillAppear(UXViewController* content) {
    if (auto* page = dynamic_cast<FLContentViewController*>(content)) preloadContentController_highPriority(page, true);
}

void FLPDFBookViewController::assetViewControllerDidCloseAnimated(bool animated) {
    // The base closes first, while the document is still there for it. The cache is shared and the
    // call below names no book, so it is not limited to this one.
    FLThumbnailBookViewController::assetViewControllerDidCloseAnimated(animated);
    DXPdfCache::sharedInstance()->clearNativeObjectCache();
}

Ref<OBObject> FLPDFBookViewController::impl_imageCache() {
    // Made once and kept. Without a book the answer is null and a later call tries again.
    if (_imageCache || !book()) return _imageCache;
    // A protected document's images stay in memory only, so it gets a larger budget there. Whether the file needs
    // a password is decided as it opens: the reader's open document answers for it, else a test-open does.
    const std::string file = book()->bookBundlePath();
    // This looks only for a document that is already open. The test-open below is held by a local
    // reference alone and does not pass through DXPdfCache.
    Ref<DXPdfCacheObject> open = DXPdfCache::sharedInstance()->openCacheObjectForPdfPath(file);
    Ref<GFPDFDocument> test = open ? open->pdfDocument() : GFPDFDocument::makeWithPath(file);
    // A file that cannot be opened counts as unprotected and gets the smaller budget. A document
    // already unlocked still counts as one that requires a password.
    const uint64_t memory = test && PDFDocumentRequiresPassword(test.get()) ? kProtectedImageCacheMemorySize : kImageCacheMemorySize;
    Ref<DXPdfRenderingCache> cache = DXPdfRenderingCache::makeWithIdentifier_memorySize(book()->databaseKey(), int64_t(memory));
    if (!cache) return nullptr;
    cache->setMasterImageSize(FLThumbnailDirectory::defaultCellSize());
    const std::string path = cache->persistentCachePath();
    // The stored path is out of date if it differs from the new cache's. The reset runs while the
    // book still names the old path; after the assignment it would find the new one. The save
    // passes no error out, so a failure there does not stop the cache from being used.
    if (path != book()->persistentCachePath()) {
        book()->resetPersistentCache();
        book()->setPersistentCachePath(path);
        if (OBManagedObjectContext* context = book()->managedObjectContext()) context->save(nullptr);
    }
    _imageCache = cache;
    return _imageCache;
}

// --- Editors ----------------------------------------------------------------------------------------

void FLPDFBookViewController::setEditorShowing(OBObject* editor, bool showing) {
    // Finds the annotation through either kind of note editor and tells its page, if that page has
    // a controller. The flag at the end follows the call even when the editor is of another kind
    // or the page is absent.
    DXAnnotation* annotation = nullptr;
    if (auto* popover = dynamic_cast<DXNotePopoverEditorController*>(editor)) annotation = popover->annotation();
    else if (auto* full = dynamic_cast<DXNoteFullscreenEditorController*>(editor)) annotation = full->annotation();
    if (annotation)
        if (auto* page = dynamic_cast<FLPdfContentViewController*>(contentViewControllerForAnnotation(annotation)))
            page->setEditingState_annotation(showing, annotation);
    _annotationEditorIsShowing = showing;
}

void FLPDFBookViewController::impl_willShowAnnotationEditor(OBObject* editor) {
    // The page and the flag are brought up to date before the base hears of the editor, so a query
    // made from its handler sees the new state; hiding follows the same order.
    setEditorShowing(editor, true);
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("willShowAnnotationEditor:"), editor);
}

void FLPDFBookViewController::impl_willHideAnnotationEditor(OBObject* editor) {
    setEditorShowing(editor, false);
    obSendSuper<void>(this, obClassOf<FLThumbnailBookViewController>(), OB_SEL("willHideAnnotationEditor:"), editor);
}

void FLPDFBookViewController::editorController_showEditMenuForAnnotation(DXHighlightColorEditorController*, DXAnnotation* annotation) {
    // Without a controller for the annotation's page there is nothing to show a menu on, and the
    // request is dropped.
    if (auto* page = dynamic_cast<FLPdfContentViewController*>(contentViewControllerForAnnotation(annotation))) page->showMenu(annotation);
}

void FLPDFBookViewController::obRegister(OBRegistry& r) {
    using C = FLPDFBookViewController;
    // The dispatched entries bind private impl_ methods to selectors of the base. A call such as
    // pageLocationForPageNumber on the reader goes through the runtime and ends in the impl_
    // method here. The selector strings must match the base's to the colon, or its own answer
    // would stay in force.
    r.def<C, FLThumbnailBookViewController>("FLPDFBookViewController")
        .adopts("OBFetchedResultsControllerDelegate")
        .adopts("VXPinchToCloseDelegate")
        .ivar("_annotationEditorIsShowing", &C::_annotationEditorIsShowing)
        .ivar("_viewIsAppearing", &C::_viewIsAppearing)
        .ivar("_aspectRatioFromPDF", &C::_aspectRatioFromPDF)
        .exposed("initWithBook:", &C::initWithBook)
        .exposed("performSelectorProxy", &C::performSelectorProxy)
        .exposed("annotationEditorIsShowing", &C::annotationEditorIsShowing)
        .exposed("viewIsAppearing", &C::viewIsAppearing)
        .exposed("aspectRatioFromPDF", &C::aspectRatioFromPDF)
        .exposed("setAspectRatioFromPDF:", &C::setAspectRatioFromPDF)
        .exposed("startObservingAnnotations", &C::startObservingAnnotations)
        .exposed("stopObservingAnnotations", &C::stopObservingAnnotations)
        .exposed("controller:didChangeObject:atIndexPath:forChangeType:newIndexPath:",
                 &C::controller_didChangeObject_atIndexPath_forChangeType_newIndexPath)
        .exposed("contentViewControllerForAnnotation:", &C::contentViewControllerForAnnotation)
        .exposed("isSharingSupported", &C::isSharingSupported)
        .exposed("scrub:", &C::scrub)
        .exposed("scrubValueChanged:", &C::scrubValueChanged)
        .exposed("thumbnailDirectoryWantsPageNumber:", &C::thumbnailDirectoryWantsPageNumber)
        .exposed("pageNavigationContentViewWillAppear:", &C::pageNavigationContentViewWillAppear)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("_contentAspectRatio", &C::impl_contentAspectRatio)
        .dispatched("canOrdinalOnlyLocationsBeVisible", &C::impl_no)
        .dispatched("canShowControlsDuringOpenClose", &C::impl_yes)
        .dispatched("contentViewControllerForLocation:isPreview:", &C::impl_contentViewControllerForLocation_isPreview)
        .dispatched("searchStringLengthLimit", &C::impl_searchStringLengthLimit)
        .dispatched("highlightSearchResult:", &C::impl_highlightSearchResult)
        .dispatched("pageLocationForPageNumber:", &C::impl_pageLocationForPageNumber)
        .dispatched("jumpToLocation:animated:", &C::impl_jumpToLocation_animated)
        .dispatched("imageCache", &C::impl_imageCache)
        .dispatched("actionController", &C::impl_actionController)
        .dispatched("willShowAnnotationEditor:", &C::impl_willShowAnnotationEditor)
        .dispatched("willHideAnnotationEditor:", &C::impl_willHideAnnotationEditor)
        .dispatched("signalBookContentDidLoad:", &C::impl_signalBookContentDidLoad);
}
