/*
 * Holds what the directory's lists have in common: it reads a book's chapters from the store,
 * turns them into entries with page numbers and titles, and passes picks and previews to the
 * reader. Rows come through a fetched results controller, made when first asked for and dropped
 * when the view has disappeared; a change in the store reaches controllerDidChangeContent, which
 * rebuilds the entries and then updates the view. The reader is an optional delegate, so its
 * methods are looked up by selector and a missing answer has a fallback. Whoever replaces the
 * fetched results controller must go through destroyFetchedResultsController, because
 * ensureFetched remembers which one it has fetched.
 */
#include "FLTOCViewController.h"

#include "app/reader/bookmodel/FLLocation.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/themes/VXThemePage.h"
#include "app/mediacore/themes/VXThemePageNight.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "platform/core/OBAssociation.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXScrollView.h"

#include <algorithm>

OB_REGISTERS(FLTOCViewController);

namespace {
// Used for both adding and removing the observer; the two must name the same notification.
constexpr std::string_view kPaginationLoaded = "FLPaginationDataLoadedNotification";

bool isTablet() { return PSDevice::currentDevice()->userInterfaceIdiom() == PSDeviceIdiomPad; }

// The family a style manager asks the contents to use, when the reader's styles are there to ask.
std::string overrideTOCFontFamily() {
    // The class is looked up by name at run time. Without the class, its shared instance or the
    // method, the result is an empty string and the caller uses the system fonts.
    OBClass* styles = obClassNamed("FLStyleManager");
    if (!styles) return {};
    const Ref<OBObject> shared = obSendBoxed(styles, obSel("sharedInstance")).object();
    static const OBSel familySel = obSel("overrideTOCFontFamily");
    return shared && obRespondsToSelector(shared.get(), familySel) ? obSendBoxed(shared.get(), familySel).stringValue() : std::string();
}
}  // namespace

const OBLog& FLTOCViewController::directoryLog() {
    // Made on the first call and kept for the life of the process, so the returned reference stays
    // valid.
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "directory");
    return *log;
}

std::string FLTOCViewController::localizedOr(std::string_view key, std::string_view fallback) {
    const std::string text = OBBundle::localizedStringForClass(obClassOf<FLTOCViewController>(), key);
    // A lookup that finds no translation may hand back the key itself, so both an empty text and
    // the key count as missing. "TOCSwitcher_Notes" returned for itself shows as "Notes".
    return text.empty() || text == key ? std::string(fallback) : text;
}

FLTOCViewController::~FLTOCViewController() {
    // The fetched results controller was given this object as its delegate, and the notification
    // center has it as an observer; both ties are cut before the object is gone.
    destroyFetchedResultsController();
    OBNotificationCenter::defaultCenter()->removeObserver(this);
}

// A number outside the range becomes the nearest kind instead of being refused. This relies on
// TypeContents being the lowest value and TypeNotes the highest.
void FLTOCViewController::setTocContentType(int64_t type) { _tocContentType = std::clamp<int64_t>(type, TypeContents, TypeNotes); }

std::string FLTOCViewController::title() const {
    switch (_tocContentType) {
        case TypeBookmarks: return localizedOr("TOCSwitcher_Bookmarks", "Bookmarks");
        case TypeContents: return localizedOr("TOCSwitcher_TableOfContentsShort", "Contents");
        default: return localizedOr("TOCSwitcher_Notes", "Notes");
    }
}

void FLTOCViewController::impl_setDirectoryDelegate(OBObject* delegate) {
    // When the delegate is not stored, the flags are left as they were.
    if (!storeDirectoryDelegate(delegate)) return;
    static const OBSel asked[4] = {obSel("tocViewController:didSelectChapter:"), obSel("tocViewController:pageTitleForChapter:"),
                                   obSel("tocViewController:pageTitleForAnnotation:"),
                                   obSel("tocViewController:chapterTitleForAnnotation:")};
    // The answers are kept so that filling many rows does not look up selectors for each one. The
    // place in the list above is the index into _tocFlags, so the order must not change by itself.
    // A null delegate clears all four.
    for (size_t i = 0; i < 4; ++i) _tocFlags[i] = delegate && obRespondsToSelector(delegate, asked[i]);
}

// --- Fonts and colours ------------------------------------------------------------------------------------

bool FLTOCViewController::isLandscape() const {
    const UXInterfaceOrientation o = UXScreen::mainScreen()->interfaceOrientation();
    return o == UXInterfaceOrientationLandscapeLeft || o == UXInterfaceOrientationLandscapeRight;
}

bool FLTOCViewController::isThemeFlowingBook() const {
    VXTheme* t = theme();
    // A cast of a null theme gives null, so a screen without a theme counts as not flowing.
    return dynamic_cast<VXThemePage*>(t) || dynamic_cast<VXThemePageNight*>(t);
}

double FLTOCViewController::impl_calculateFontSize() {
    // Landscape is tested before the device, so a tablet gets 19 points in portrait but 14 in
    // landscape, and a phone gets 14 both ways.
    if (isThemeFlowingBook()) return isLandscape() ? 14 : isTablet() ? 19 : 14;
    return isTablet() ? 17 : 16;
}

// Fills the two cached chapter fonts. They are kept while the size stays the same, and the style
// manager is asked for a family only when a font is missing.
void FLTOCViewController::establishChapterFonts() {
    const double size = calculateFontSize();
    // Both fonts go together when the size changes, say from 19 to 14 on turning a tablet, so the
    // two levels keep one size.
    if (size != _sizeOfCachedFonts) {
        _chapterTopLevelFont = _chapterSubLevelFont = nullptr;
        _sizeOfCachedFonts = size;
    }
    if (_chapterTopLevelFont && _chapterSubLevelFont) return;
    if (const std::string family = overrideTOCFontFamily(); !family.empty()) {
        _chapterSubLevelFont = UXFont::fontWithName_size(family, size);
        _chapterTopLevelFont = UXFont::fontWithName_size(family + " Bold", size);
    }
    // If either font of the family cannot be had, both are replaced by system fonts, so a family
    // without a bold face does not leave two families mixed in one list.
    if (!_chapterTopLevelFont || !_chapterSubLevelFont) {
        _chapterTopLevelFont = UXFont::boldSystemFontOfSize(size);
        _chapterSubLevelFont = UXFont::systemFontOfSize(size);
    }
}

Ref<UXFont> FLTOCViewController::pageLabelFont() { return UXFont::systemFontOfSize(calculateFontSize()); }

Ref<UXColor> FLTOCViewController::themeContentBackgroundColor() const {
    // Falls back both when there is no theme and when the theme has no such colour; the two
    // colours below work the same way.
    Ref<UXColor> c = theme() ? theme()->contentBackgroundColor() : nullptr;
    return c ? c : UXColor::clearColor();
}

Ref<UXColor> FLTOCViewController::textColor() const {
    Ref<UXColor> c = theme() ? theme()->contentTextColor() : nullptr;
    return c ? c : UXColor::blackColor();
}

Ref<UXColor> FLTOCViewController::selectedTextColor() const {
    Ref<UXColor> c = theme() ? theme()->tintColor() : nullptr;
    return c ? c : UXColor::colorWithRed_green_blue_alpha(0, 122.0 / 255, 1, 1);
}

// Unlike the colours above this one has no fallback: without a theme it is null, and the caller
// must expect that.
Ref<UXColor> FLTOCViewController::pageNumberTextColor() const { return theme() ? theme()->tocPageNumberTextColor() : nullptr; }

// --- Entries --------------------------------------------------------------------------------------------------

void FLTOCViewController::logFetchFailure(const OBError* error) {
    // The error may be null, as a fetch can fail without filling it in; empty texts are logged
    // then.
    directoryLog().error("Unresolved error %@, %@", error ? error->description() : std::string(),
                         error ? OBValue(error->userInfo()).description() : std::string());
}

// Makes the controller for the book's chapters on first use and returns the same one until it is
// destroyed. Without a book or its context it returns null and keeps nothing, so a later call
// tries again.
OBFetchedResultsController* FLTOCViewController::tocFetchedResultsController() {
    if (_fetchedResultsController) return _fetchedResultsController.get();
    DXBookInfo* book = this->book();
    OBManagedObjectContext* context = book ? book->managedObjectContext() : nullptr;
    if (!context) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("FLNavigationInfo");
    request->setPredicate(OBPredicate::predicateWithFormat("bookInfo == %@", OBValue(book)));
    // contentsEntries reads the fields of each row straight after the fetch, so the rows are asked
    // for with their data instead of being filled one by one.
    request->setReturnsObjectsAsFaults(false);
    request->setSortDescriptors(
        {OBSortDescriptor::sortDescriptorWithKey_ascending("absoluteOrder", fetchedResultsControllerAscendingOrder())});
    Ref<OBError> error;
    // Counted first, so that the limit and the batch can match the number of rows; a failed count
    // is answered by the list's own maximum.
    const uint64_t count = context->countForFetchRequest_error(request.get(), &error);
    // Bounded by what the list can show.
    const uint64_t limit = count == uint64_t(OBNotFound) ? maxRows : std::min<uint64_t>(count, maxRows);
    // At least 1, so a book without chapters does not set a limit of zero, which in this kind of
    // fetch request stands for no limit. No rows give 1, 40 rows give 40, and more than maxRows
    // give maxRows.
    request->setFetchLimit(std::max<uint64_t>(limit, 1));
    request->setFetchBatchSize(std::max<uint64_t>(limit, 1));
    _fetchedResultsController =
        OBFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(request.get(), context, "", "");
    // From here on changes in the store call controllerDidChangeContent, so this object must
    // outlive the controller or clear the delegate first.
    if (_fetchedResultsController) _fetchedResultsController->setDelegate(this);
    return _fetchedResultsController.get();
}

// The delegate is cleared first so that no change arrives while the controller is let go, and
// forgetFetch gets the pointer while it is still held. It may be called with no controller, as the
// destructor and releaseViews do after an earlier call.
void FLTOCViewController::destroyFetchedResultsController() {
    if (_fetchedResultsController) _fetchedResultsController->setDelegate(nullptr);
    forgetFetch(_fetchedResultsController.get());
    _fetchedResultsController = nullptr;
}

// Runs the fetch once for each controller and tells whether its objects can be read. Controllers
// are told apart by pointer, so one that was destroyed must be forgotten: a new one could get the
// same address and be taken for fetched.
bool FLTOCViewController::ensureFetched(OBFetchedResultsController* controller) {
    if (!controller) return false;
    if (_lastFetched == controller) return true;
    Ref<OBError> error;
    if (controller->performFetch(&error)) {
        _lastFetched = controller;
        return true;
    }
    // A failed fetch is not remembered, so the next call runs it again.
    logFetchFailure(error.get());
    return false;
}

// Turns the fetched chapters into entries in the order of the fetch. No book, no controller or a
// failed fetch gives an empty list.
std::vector<FLTOCViewController::Entry> FLTOCViewController::contentsEntries() {
    std::vector<Entry> out;
    DXBookInfo* book = this->book();
    OBFetchedResultsController* fetch = tocFetchedResultsController();
    if (!book || !ensureFetched(fetch)) return out;
    for (const Ref<OBManagedObject>& object : fetch->fetchedObjects()) {
        Ref<FLNavigationInfo> info = obCast<FLNavigationInfo>(Ref<OBObject>(object));
        if (!info) continue;
        // The fetch limit already bounds the rows, but the fetched objects can grow as the store
        // changes, so the bound is kept here too.
        if (out.size() >= maxRows) break;
        Entry entry;
        entry.chapter = info;
        const OBValue name = info->name();
        // A chapter without a name keeps its row, with an empty title.
        entry.title = name.isString() ? name.string() : std::string();
        // The level comes from the book, so it is held between 0 and 16: -3 becomes 0 and 40
        // becomes 16, which keeps the indent from growing without end.
        entry.indentation = std::clamp<int64_t>(info->indentationLevel(), 0, 16);
        entry.excludedFromSample = info->isExcludedFromSample();
        Ref<FLAnchorPathLocation> place = FLAnchorPathLocation::makeWithPath(info->href());
        // The location has its path already; the ordinal is added when the book knows the
        // document. A chapter that points at an unknown document still gets a location, without
        // that ordinal.
        if (Ref<FLDocument> document = book->documentAtPath(info->baseHref())) place->setOrdinal(document->documentOrdinal());
        entry.location = place;
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<FLTOCViewController::Entry> FLTOCViewController::readEntries() {
    return _tocContentType == TypeContents ? contentsEntries() : std::vector<Entry>{};
}

// Builds the new list completely, with pages, titles and picks, before it replaces _entries, since
// the picks are carried over from the old list.
void FLTOCViewController::reloadEntries() {
    std::vector<Entry> entries = readEntries();
    static const OBSel titleSel = obSel("tocViewController:pageTitleForAnnotation:");
    static const OBSel chapterTitleSel = obSel("tocViewController:pageTitleForChapter:");
    static const OBSel annotationPageSel = obSel("tocViewController:pageNumberForAnnotation:");
    // Held for the whole loop, because the reader is called many times and must not go away in
    // between.
    Ref<OBObject> reader = heldDirectoryDelegate();
    OBObject* self = this;
    // An annotation's page is where it lies in its document, which the reader knows better than its location's document.
    const bool annotationPages = reader && obRespondsToSelector(reader.get(), annotationPageSel);
    for (Entry& entry : entries) {
        // An annotation's page comes from the reader when it can tell; otherwise, and for a
        // chapter, the page is worked out from the location. An entry with neither keeps the
        // number it was made with.
        if (entry.annotation && annotationPages)
            entry.pageNumber = obSendBoxed(reader.get(), annotationPageSel, {OBValue(self), OBValue(entry.annotation)}).longLongValue();
        else if (entry.location) entry.pageNumber = pageNumberForLocation(entry.location.get());
        if (reader && entry.annotation && answersPageTitleForAnnotation())
            entry.pageTitle = obSendBoxed(reader.get(), titleSel, {OBValue(self), OBValue(entry.annotation)}).stringValue();
        // A chapter outside a sample has no page; the others show the reader's title of their first page.
        if (reader && entry.chapter && !entry.excludedFromSample && entry.pageNumber > 0 && entry.pageNumber != NotFoundPage &&
            answersPageTitleForChapter())
            entry.pageTitle = obSendBoxed(reader.get(), chapterTitleSel, {OBValue(self), OBValue(entry.chapter)}).stringValue();
        // Comes last to overrule the page found from the location: a chapter outside the sample
        // whose location gives page 40 still ends up as NotFoundPage, and no title was asked for
        // it.
        if (entry.excludedFromSample) entry.pageNumber = NotFoundPage;
    }
    // Picked rows stay picked across a reload (a store change while the user picks).
    for (Entry& entry : entries)
        entry.selected = entry.annotation && std::any_of(_entries.begin(), _entries.end(), [&](const Entry& old) {
                             return old.selected && old.annotation == entry.annotation;
                         });
    // The old entries are gone after this line, so anything that compares the two lists has to
    // come before it.
    _entries = std::move(entries);
    _entriesRead = true;
    entriesDidChange();
}

void FLTOCViewController::selectEntryAtIndex(int64_t index) {
    // An index may be out of date after a reload, so one outside the list is ignored.
    if (index < 0 || index >= int64_t(entries().size())) return;
    const Entry& entry = entries()[size_t(index)];
    if (entry.chapter) {
        static const OBSel chapterSel = obSel("tocViewController:didSelectChapter:");
        // A chapter goes to the reader as a chapter when the reader takes it; only without that
        // does its location stand in.
        if (Ref<OBObject> reader = heldDirectoryDelegate(); reader && answersDidSelectChapter())
            obSend<void>(reader.get(), chapterSel, static_cast<OBObject*>(this), entry.chapter.get());
        else if (entry.location) didSelectLocation(entry.location.get());
        return;
    }
    if (entry.location) didSelectLocation(entry.location.get());
}

namespace {
// The entry a preview shows (its chapter or annotation), kept on the preview.
const char kPreviewedEntryKey = 0;
}  // namespace

// Asks the reader for a preview of the annotation, or of the chapter when the entry has no
// annotation. The result is null when the entry has neither, when there is no reader, or when it
// does not offer previews.
Ref<UXViewController> FLTOCViewController::previewViewControllerForEntry(const Entry& entry) {
    static const OBSel chapterSel = obSel("tocViewController:previewViewControllerForChapter:"),
                       annotationSel = obSel("tocViewController:previewViewControllerForAnnotation:");
    Ref<OBObject> object = entry.annotation ? Ref<OBObject>(entry.annotation) : Ref<OBObject>(entry.chapter);
    const OBSel sel = entry.annotation ? annotationSel : chapterSel;
    Ref<OBObject> reader = heldDirectoryDelegate();
    if (!object || !reader || !obRespondsToSelector(reader.get(), sel)) return nullptr;
    Ref<UXViewController> preview =
        obCast<UXViewController>(obSendBoxed(reader.get(), sel, {OBValue(static_cast<OBObject*>(this)), OBValue(object)}).object());
    // The object is kept on the preview instead of its row index, so a commit still finds the
    // right one if the list has been reloaded meanwhile.
    if (preview) obSetAssociatedObject(preview.get(), &kPreviewedEntryKey, OBValue(object), OBAssociationPolicy::Retain);
    return preview;
}

void FLTOCViewController::commitPreviewViewController(UXViewController* preview) {
    static const OBSel chapterSel = obSel("tocViewController:commitPreviewViewController:forChapter:"),
                       annotationSel = obSel("tocViewController:commitPreviewViewController:forAnnotation:");
    if (!preview) return;
    const OBValue kept = obGetAssociatedObject(preview, &kPreviewedEntryKey);
    // Cleared once read, so a second commit of the same preview finds no object and does nothing.
    obSetAssociatedObject(preview, &kPreviewedEntryKey, OBValue(), OBAssociationPolicy::Retain);
    Ref<OBObject> object = kept.isObject() ? kept.object() : nullptr;
    if (!object) return;
    // The kind of the kept object picks the selector, to match the choice made when the preview
    // was created.
    const OBSel sel = obCast<DXAnnotation>(object) ? annotationSel : chapterSel;
    Ref<OBObject> reader = heldDirectoryDelegate();
    if (!reader || !obRespondsToSelector(reader.get(), sel)) return;
    obSendBoxed(reader.get(), sel, {OBValue(static_cast<OBObject*>(this)), OBValue(static_cast<OBObject*>(preview)), OBValue(object)});
}

void FLTOCViewController::controllerDidChangeContent(OBFetchedResultsController*) {
    // The entries are renewed before the view is updated, so the update does not work from the old
    // list.
    reloadEntries();
    updateView();
}

void FLTOCViewController::paginationDataLoaded(OBNotification*) { paginationDidLoad(); }

// --- Life ---------------------------------------------------------------------------------------------------

void FLTOCViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewWillAppear:"), animated);
    // The last disappearance dropped the controller, so this makes and fetches a new one. A null
    // or failing one is let pass here and the screen still appears.
    ensureFetched(fetchedResultsController());
    // The flag keeps a second appearance without a disappearance between from adding the observer
    // twice, which would deliver each notification twice.
    if (_paginationController && !_observingPagination) {
        OBNotificationCenter::defaultCenter()->addObserver_selector_name_object(this, OB_SEL("paginationDataLoaded:"), kPaginationLoaded,
                                                                               _paginationController.get());
        _observingPagination = true;
    }
}

void FLTOCViewController::impl_viewWillDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewWillDisappear:"), animated);
    if (_observingPagination)
        OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, kPaginationLoaded, _paginationController.get());
    _observingPagination = false;
}

void FLTOCViewController::impl_viewDidDisappear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewDidDisappear:"), animated);
    // Every appearance fetches afresh.
    destroyFetchedResultsController();
}

void FLTOCViewController::impl_viewDidAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewDidAppear:"), animated);
    if (!_scrollIndicatorsNeedToBeFlashed) {
        _scrollIndicatorsNeedToBeFlashed = true;
        return;
    }
    if (UXScrollView* scroller = scrollView()) scroller->flashScrollIndicators();
    _scrollIndicatorsNeedToBeFlashed = false;
}

void FLTOCViewController::impl_viewWillTransitionToSize(GFSize size, OBObject* coordinator) {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("viewWillTransitionToSize:withTransitionCoordinator:"), size,
                      coordinator);
    // The size of type depends on the orientation and the row heights on the width, so rows
    // measured before the change no longer fit.
    reload();
}

void FLTOCViewController::impl_themeDidChange() {
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("vx_themeDidChange"));
    invalidateFollowingThemeChange();
}

void FLTOCViewController::observeContentSizeCategory() {
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    // Removing first makes the call repeatable: however often it runs, one registration is left.
    center->removeObserver_name_object(this, UXContentSizeCategoryDidChangeNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("preferredContentSizeChanged:"), UXContentSizeCategoryDidChangeNotification, nullptr);
}

void FLTOCViewController::impl_releaseViews() {
    OBNotificationCenter::defaultCenter()->removeObserver_name_object(this, UXContentSizeCategoryDidChangeNotification, nullptr);
    // The fetch and the observer go before the base class releases the views, so neither can call
    // back into a screen whose views are gone.
    destroyFetchedResultsController();
    obSendSuper<void>(this, obClassOf<FLDirectoryContent>(), OB_SEL("releaseViews"));
}

Ref<FLLocation> FLTOCViewController::impl_currentLocation() { return FLLocation::makeWithOrdinal(-101); }

void FLTOCViewController::obRegister(OBRegistry& r) {
    using C = FLTOCViewController;
    // Methods reached by selector text, such as "paginationDataLoaded:" and
    // "preferredContentSizeChanged:" for notifications, must be registered here under exactly the
    // spelling used where they are observed. The overrides that call obSendSuper are registered as
    // dispatched, under the same names they pass on.
    r.def<C, FLDirectoryContent>("FLTOCViewController")
        .adopts("OBFetchedResultsControllerDelegate")
        .adopts("FLTOCViewControllerProtocol")
        .ivar("_tocContentType", &C::_tocContentType)
        .ivar("_scrollIndicatorsNeedToBeFlashed", &C::_scrollIndicatorsNeedToBeFlashed)
        .ivar("_sizeOfCachedFonts", &C::_sizeOfCachedFonts)
        .dispatched("setDirectoryDelegate:", &C::impl_setDirectoryDelegate)
        .dispatched("calculateFontSize", &C::impl_calculateFontSize)
        .dispatched("fetchedResultsController", &C::impl_fetchedResultsController)
        .dispatched("scrollView", &C::impl_scrollView)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("updateView", &C::impl_nothing)
        .dispatched("paginationDidLoad", &C::impl_nothing)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewWillDisappear:", &C::impl_viewWillDisappear)
        .dispatched("viewDidDisappear:", &C::impl_viewDidDisappear)
        .dispatched("viewDidAppear:", &C::impl_viewDidAppear)
        .dispatched("viewWillTransitionToSize:withTransitionCoordinator:", &C::impl_viewWillTransitionToSize)
        .dispatched("vx_themeDidChange", &C::impl_themeDidChange)
        .dispatched("releaseViews", &C::impl_releaseViews)
        .property("tocContentType", &C::tocContentType, &C::setTocContentType)
        .property("paginationController", &C::paginationController, &C::setPaginationController)
        .property("vertical", &C::isVertical, &C::setVertical)
        .property("centeringInsets", &C::centeringInsets, &C::setCenteringInsets)
        .exposed("isVertical", &C::isVertical)
        .exposed("title", &C::title)
        .exposed("isLandscape", &C::isLandscape)
        .exposed("isThemeFlowingBook", &C::isThemeFlowingBook)
        .exposed("establishChapterFonts", &C::establishChapterFonts)
        .exposed("pageLabelFont", &C::pageLabelFont)
        .exposed("themeContentBackgroundColor", &C::themeContentBackgroundColor)
        .exposed("textColor", &C::textColor)
        .exposed("selectedTextColor", &C::selectedTextColor)
        .exposed("pageNumberTextColor", &C::pageNumberTextColor)
        .exposed("tocFetchedResultsController", &C::tocFetchedResultsController)
        .exposed("destroyFetchedResultsController", &C::destroyFetchedResultsController)
        .exposed("fetchedResultsControllerAscendingOrder", &C::fetchedResultsControllerAscendingOrder)
        .exposed("paginationDataLoaded:", &C::paginationDataLoaded)
        .exposed("invalidateFollowingThemeChange", &C::invalidateFollowingThemeChange)
        .exposed("preferredContentSizeChanged:", &C::impl_preferredContentSizeChanged)
        .exposed("controllerDidChangeContent:", &C::controllerDidChangeContent);
    // What a screen must offer to stand in the directory; the types given here have to agree with
    // the methods registered above.
    r.protocol("FLTOCViewControllerProtocol")
        .required<void()>("reload")
        .required<void()>("updateView")
        .required<OBObject*()>("directoryDelegate")
        .required<void(OBObject*)>("setDirectoryDelegate:")
        .required<GFEdgeInsets()>("centeringInsets")
        .required<void(GFEdgeInsets)>("setCenteringInsets:")
        .required<bool()>("isVertical")
        .required<void(bool)>("setVertical:")
        .required<UXScrollView*()>("scrollView");
}
