#include "FLTOCContentViewController.h"

#include "DXAssetSharingConnectionClient.h"
#include "FLTOCBookmarksDescription.h"

#include "app/mediacore/imaging/VXUbiquitousFetchedResultsController.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBSortDescriptor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTapGestureRecognizer.h"
#include "platform/ui/UXTraitCollection.h"

#include <algorithm>
#include <cctype>

OB_REGISTERS(FLTOCContentViewController);

namespace {
constexpr int64_t kFailureTag = 9998;

// Languages written from right to left, by their primary subtag.
bool isRightToLeftLanguage(std::string language) {
    language = language.substr(0, language.find_first_of("-_"));
    std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (std::string_view rtl : {"ar", "he", "iw", "fa", "ur", "yi", "ji", "ps", "dv", "ckb", "sd", "ug", "syr", "ku"})
        if (language == rtl) return true;
    return false;
}

// Numbers inside the strings compare by value, the rest without case.
OBComparisonResult compareStandard(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit((unsigned char)a[ei])) ++ei;
            while (ej < b.size() && std::isdigit((unsigned char)b[ej])) ++ej;
            std::string_view na(a.data() + i, ei - i), nb(b.data() + j, ej - j);
            while (na.size() > 1 && na.front() == '0') na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0') nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size() ? OBOrderedAscending : OBOrderedDescending;
            if (const int c = na.compare(nb); c != 0) return c < 0 ? OBOrderedAscending : OBOrderedDescending;
            i = ei, j = ej;
            continue;
        }
        const int ca = std::tolower((unsigned char)a[i]), cb = std::tolower((unsigned char)b[j]);
        if (ca != cb) return ca < cb ? OBOrderedAscending : OBOrderedDescending;
        ++i, ++j;
    }
    if (i == a.size() && j == b.size()) return OBOrderedSame;
    return i == a.size() ? OBOrderedAscending : OBOrderedDescending;
}
}  // namespace

FLTOCContentViewController::~FLTOCContentViewController() { destroyFetchedResultsController(); }

std::string FLTOCContentViewController::reuseIdentifier() const {
    switch (tocContentType()) {
        case TypeBookmarks: return "bookmarkCell";
        case TypeNotes: return "noteCell";
        default: return "tocCell";
    }
}

int64_t FLTOCContentViewController::writingDirection() const {
    DXBookInfo* book = this->book();
    if (!book) return 0;
    if (const std::string language = book->bookLanguage(); !language.empty()) return isRightToLeftLanguage(language) ? 1 : 0;
    return book->pageProgressionDirection() == "rtl" ? 1 : 0;
}

double FLTOCContentViewController::impl_calculateFontSize() {
    if (_preferredFontSize != 0) return _preferredFontSize;
    return obSendSuper<double>(this, obClassOf<FLTOCViewController>(), OB_SEL("calculateFontSize"));
}

// --- Fetching -------------------------------------------------------------------------------------------

OBFetchedResultsController* FLTOCContentViewController::bookmarksFetchedResultsController() {
    if (_bookmarksFetchedResultsController) return _bookmarksFetchedResultsController.get();
    DXBookInfo* book = this->book();
    OBManagedObjectContext* context = book ? book->annotationsManagedObjectContext() : nullptr;
    if (!context || tocContentType() == TypeContents) return nullptr;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(tocContentType() == TypeBookmarks ? pageBookmarksPredicate(book->assetID())
                                                            : highlightsPredicate(book->assetID()));
    request->setSortDescriptors(
        {OBSortDescriptor::sortDescriptorWithKey_ascending_comparator(
             "annotationLocation", true,
             [](const OBValue& a, const OBValue& b) { return compareStandard(a.stringValue(), b.stringValue()); }),
         OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    request->setFetchLimit(maxRows);
    _bookmarksFetchedResultsController =
        VXUbiquitousFetchedResultsController::makeWithFetchRequest_managedObjectContext_sectionNameKeyPath_cacheName(
            request.get(), context, "", "");
    if (!_bookmarksFetchedResultsController) return nullptr;
    _bookmarksFetchedResultsController->setDelegate(this);
    ensureFetched(_bookmarksFetchedResultsController.get());
    return _bookmarksFetchedResultsController.get();
}

void FLTOCContentViewController::destroyFetchedResultsController() {
    FLTOCViewController::destroyFetchedResultsController();
    if (_bookmarksFetchedResultsController) _bookmarksFetchedResultsController->setDelegate(nullptr);
    forgetFetch(_bookmarksFetchedResultsController.get());
    _bookmarksFetchedResultsController = nullptr;
}

OBFetchedResultsController* FLTOCContentViewController::impl_fetchedResultsController() {
    if (tocContentType() == TypeContents) return tocFetchedResultsController();
    return bookmarksFetchedResultsController();
}

std::vector<FLTOCViewController::Entry> FLTOCContentViewController::annotationEntries(bool bookmarks) {
    std::vector<Entry> out;
    OBFetchedResultsController* fetch = bookmarksFetchedResultsController();
    if (!ensureFetched(fetch)) return out;
    static const OBSel chapterTitleSel = obSel("tocViewController:chapterTitleForAnnotation:");
    Ref<OBObject> reader = heldDirectoryDelegate();
    for (const Ref<OBManagedObject>& object : fetch->fetchedObjects()) {
        Ref<DXAnnotation> annotation = obCast<DXAnnotation>(Ref<OBObject>(object));
        if (!annotation || annotation->isAnnotationDeleted()) continue;
        if (out.size() >= maxRows) break;
        Entry entry;
        entry.annotation = annotation;
        entry.location = ::location(annotation.get());
        entry.note = annotation->annotationNote();
        entry.text = annotation->annotationRepresentativeText();
        if (entry.text.empty()) entry.text = annotation->annotationSelectedText();
        entry.date = annotation->annotationCreationDate();
        if (bookmarks) {
            if (reader && answersChapterTitleForAnnotation())
                entry.title = obSendBoxed(reader.get(), chapterTitleSel, {OBValue(static_cast<OBObject*>(this)), OBValue(annotation)})
                                  .stringValue();
            if (entry.title.empty()) entry.title = localizedOr("Bookmark_NoTitle", "Bookmark");
        } else {
            entry.title = !entry.note.empty() ? entry.note : entry.text;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<FLTOCViewController::Entry> FLTOCContentViewController::readEntries() {
    if (tocContentType() == TypeContents) return contentsEntries();
    return annotationEntries(tocContentType() == TypeBookmarks);
}

void FLTOCContentViewController::entriesDidChange() {
    if (!_sharing)
        for (Entry& entry : mutableEntries()) entry.selected = false;
    if (isViewLoaded()) {
        layoutRows();
        updateView();
    }
}

std::string FLTOCContentViewController::rowText(const Entry& e, bool sharing) {
    std::string text = sharing ? (e.selected ? "\u2713 " : "    ") : "";
    text += e.title;
    if (!e.pageTitle.empty()) text += "  " + e.pageTitle;
    else if (e.pageNumber > 0 && e.pageNumber != NotFoundPage) text += "  " + std::to_string(e.pageNumber);
    return text;
}

double FLTOCContentViewController::topInset() const { return std::max<double>(centeringInsets().top, contentInsets().top); }

// --- Views ------------------------------------------------------------------------------------------------

void FLTOCContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLTOCViewController>(), OB_SEL("viewDidLoad"));
    _tapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("tapGesture:"));
    view()->addGestureRecognizer(_tapRecognizer.get());
    _swipeRecognizer = UXGestureRecognizer::makeWithTarget_action<UXSwipeGestureRecognizer>(this, OB_SEL("swipeGesture:"));
    _swipeRecognizer->setDirection(UXSwipeGestureRecognizerDirectionLeft);
    view()->addGestureRecognizer(_swipeRecognizer.get());
    view()->setClipsToBounds(true);
    reloadEntries();
    setContentLoaded(true);
}

void FLTOCContentViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<FLTOCViewController>(), OB_SEL("viewWillAppear:"), animated);
    reloadEntries();
}

void FLTOCContentViewController::impl_viewDidLayoutSubviews() {
    layoutRows();
    updateView();
}

void FLTOCContentViewController::layoutRows() {
    const GFRect bounds = view()->bounds();
    // Only the rows that fit are made.
    const size_t fit = bounds.size.height > topInset() ? size_t((bounds.size.height - topInset()) / rowHeight) + 1 : 0;
    const size_t count = std::min(entries().size(), fit);
    while (_rows.size() > count) {
        _rows.back()->removeFromSuperview();
        _rows.pop_back();
    }
    Ref<UXColor> color = textColor();
    for (size_t i = 0; i < count; ++i) {
        if (i == _rows.size()) {
            _rows.push_back(UXLabel::make());
            _rows.back()->setFont(UXFont::systemFontOfSize(16));
            view()->addSubview(_rows.back().get());
        }
        const Entry& e = entries()[i];
        _rows[i]->setText(rowText(e, _sharing));
        _rows[i]->setTextColor(color);
        // A chapter outside a sample is drawn at half opacity.
        _rows[i]->setAlpha(e.excludedFromSample ? 0.5 : 1);
        const double indent = 16 + 16 * double(e.indentation);
        _rows[i]->setFrame({{bounds.origin.x + indent, bounds.origin.y + topInset() + double(i) * rowHeight},
                            {std::max<double>(0, bounds.size.width - indent - 16), rowHeight}});
    }
}

FLTOCBookmarksDescription* FLTOCContentViewController::emptyListView() {
    if (!isViewLoaded()) return nullptr;
    return dynamic_cast<FLTOCBookmarksDescription*>(view()->viewWithTag(emptyListTag));
}

void FLTOCContentViewController::impl_updateView() {
    if (!isViewLoaded()) return;
    UXView* root = view();
    if (UXView* old = root->viewWithTag(emptyListTag)) old->removeFromSuperview();
    for (const Ref<UXLabel>& row : _rows) row->setHidden(false);
    if (tocContentType() == TypeContents || !entries().empty()) return;
    // An empty bookmark or note list says how to add one, in place of its rows.
    Ref<UXTraitCollection> traits = root->traitCollection();
    const bool compactWidth = traits->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool compactHeight = traits->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
    const bool bookmarks = tocContentType() == TypeBookmarks;
    const GFEdgeInsets insets = contentInsets();
    const GFRect bounds = root->bounds();
    Ref<FLTOCBookmarksDescription> empty = FLTOCBookmarksDescription::make(
        {{insets.left, insets.top},
         {std::max<GFFloat>(0, bounds.size.width - insets.left - insets.right), std::max<GFFloat>(0, bounds.size.height - insets.top - insets.bottom)}});
    empty->setTag(emptyListTag);
    empty->setBackgroundColor(UXColor::clearColor());
    empty->titleLabel()->setFont(UXFont::systemFontOfSize(compactWidth || compactHeight ? 17 : 27));
    empty->descriptionLabel()->setFont(UXFont::systemFontOfSize(compactWidth || compactHeight ? 13 : 17));
    empty->titleLabel()->setText(bookmarks ? localizedOr("Bookmark_AddingBookmarksTitle", "No Bookmarks")
                                           : localizedOr("Bookmark_AddingHighlightTitle", "No Notes"));
    empty->descriptionLabel()->setText(bookmarks ? localizedOr("Bookmark_AddingBookmarksDescription", "")
                                                 : localizedOr("Bookmark_AddingHighlightDescription", ""));
    if (Ref<UXColor> color = pageNumberTextColor()) {
        empty->titleLabel()->setTextColor(color);
        empty->descriptionLabel()->setTextColor(color);
    }
    for (const Ref<UXLabel>& row : _rows) row->setHidden(true);
    root->addSubview(empty.get());
}

int64_t FLTOCContentViewController::entryIndexAtPoint(GFPoint point) const {
    if (!isViewLoaded() || point.y < topInset()) return -1;
    const auto index = int64_t((point.y - topInset()) / rowHeight);
    return index < int64_t(entries().size()) ? index : -1;
}

void FLTOCContentViewController::tapGesture(UXGestureRecognizer* recognizer) {
    if (!recognizer) return;
    const int64_t index = entryIndexAtPoint(recognizer->locationInView(view()));
    if (_sharing) toggleSelectionAtIndex(index);
    else selectEntryAtIndex(index);
}

void FLTOCContentViewController::swipeGesture(UXGestureRecognizer* recognizer) {
    if (!recognizer || _sharing || tocContentType() == TypeContents) return;
    deleteEntryAtIndex(entryIndexAtPoint(recognizer->locationInView(view())));
}

// --- Deleting -----------------------------------------------------------------------------------------------

bool FLTOCContentViewController::deleteAnnotations(const std::vector<Ref<DXAnnotation>>& doomed) {
    DXBookInfo* book = this->book();
    DXAnnotationProvider* provider = book ? book->annotationProvider() : nullptr;
    if (!provider || doomed.empty()) return false;
    for (const Ref<DXAnnotation>& a : doomed) provider->deleteAnnotation(a.get());
    Ref<OBError> error;
    OBManagedObjectContext* context = doomed.front()->managedObjectContext();
    if (provider->saveManagedObjectContext(context, &error)) {
        _deletionFailure.clear();
        if (_failureLabel) _failureLabel->removeFromSuperview();
        return true;
    }
    // Nothing was stored: the rows stay, and the list says why.
    for (const Ref<DXAnnotation>& a : doomed) a->setAnnotationDeleted(false);
    showDeletionFailure(error.get());
    // The list fetches afresh: the rows it let go of when they were marked come back.
    destroyFetchedResultsController();
    reloadEntries();
    return false;
}

void FLTOCContentViewController::showDeletionFailure(const OBError* error) {
    const std::string reason = error ? error->localizedDescription() : std::string();
    directoryLog().error("the directory could not delete from the book's annotations: %@", reason);
    _deletionFailure = localizedOr("TOC_DeleteFailed", "This could not be deleted.");
    if (!reason.empty()) _deletionFailure += " " + reason;
    if (!isViewLoaded()) return;
    if (!_failureLabel) {
        _failureLabel = UXLabel::make();
        _failureLabel->setTag(kFailureTag);
        _failureLabel->setNumberOfLines(2);
        _failureLabel->setFont(UXFont::systemFontOfSize(13));
        _failureLabel->setTextAlignment(UXTextAlignmentCenter);
    }
    _failureLabel->setText(_deletionFailure);
    _failureLabel->setTextColor(textColor());
    _failureLabel->setBackgroundColor(themeContentBackgroundColor());
    const GFRect bounds = view()->bounds();
    _failureLabel->setFrame({{16, std::max<GFFloat>(0, bounds.size.height - 44)}, {std::max<GFFloat>(0, bounds.size.width - 32), 44}});
    view()->addSubview(_failureLabel.get());
}

bool FLTOCContentViewController::deleteEntryAtIndex(int64_t index) {
    if (index < 0 || index >= int64_t(entries().size()) || !entries()[size_t(index)].annotation) return false;
    return deleteAnnotations({entries()[size_t(index)].annotation});
}

// --- Sharing ------------------------------------------------------------------------------------------

int32_t FLTOCContentViewController::assetSharingConnectionTypeForClient(OBObject*) {
    if (tocContentType() != TypeNotes) return DXAssetSharingConnectionTypeBook;
    if (!entriesRead()) reloadEntries();
    return entries().empty() ? DXAssetSharingConnectionTypeBook : DXAssetSharingConnectionTypeBookAndNotes;
}

void FLTOCContentViewController::beginAssetSharingConnectionWithClient(OBObject* client) {
    _sharingClient = Weak<OBObject>(client);
    _sharing = true;
    for (Entry& e : mutableEntries()) e.selected = false;
    if (isViewLoaded()) layoutRows();
}

void FLTOCContentViewController::endAssetSharingConnectionWithClient(OBObject*) {
    _sharing = false;
    _sharingClient = nullptr;
    for (Entry& e : mutableEntries()) e.selected = false;
    if (isViewLoaded()) layoutRows();
}

void FLTOCContentViewController::assetSharingConnectionClient_performRequest(OBObject*, int32_t request) {
    switch (request) {
        case DXAssetSharingRequestSelectAll: selectAll(nullptr); break;
        case DXAssetSharingRequestSelectNone: selectNone(nullptr); break;
        case DXAssetSharingRequestDeleteSelected: deleteSelected(nullptr); break;
        default: break;
    }
}

int64_t FLTOCContentViewController::bookSharingRequestNumberOfSelectedAnnotations(OBObject*) {
    return std::count_if(entries().begin(), entries().end(), [](const Entry& e) { return e.selected; });
}

Ref<DXAnnotation> FLTOCContentViewController::bookSharingRequestClient_selectedAnnotationAtIndex(OBObject*, int64_t index) {
    for (const Entry& e : entries())
        if (e.selected && index-- == 0) return e.annotation;
    return nullptr;
}

int64_t FLTOCContentViewController::bookSharingRequestNumberOfAnnotations(OBObject*) {
    return std::count_if(entries().begin(), entries().end(), [](const Entry& e) { return bool(e.annotation); });
}

Ref<DXAnnotation> FLTOCContentViewController::bookSharingRequestClient_annotationAtIndex(OBObject*, int64_t index) {
    for (const Entry& e : entries())
        if (e.annotation && index-- == 0) return e.annotation;
    return nullptr;
}

void FLTOCContentViewController::setAllSelected(bool selected) {
    for (Entry& e : mutableEntries()) e.selected = selected && e.annotation;
    if (isViewLoaded()) layoutRows();
    notifyBookSharingClientSelectionChanged();
}

void FLTOCContentViewController::selectAll(OBObject*) { setAllSelected(true); }

void FLTOCContentViewController::selectNone(OBObject*) { setAllSelected(false); }

void FLTOCContentViewController::toggleSelectionAtIndex(int64_t index) {
    if (index < 0 || index >= int64_t(entries().size()) || !entries()[size_t(index)].annotation) return;
    Entry& entry = mutableEntries()[size_t(index)];
    entry.selected = !entry.selected;
    if (isViewLoaded()) layoutRows();
    notifyBookSharingClientSelectionChanged();
}

void FLTOCContentViewController::deleteSelected(OBObject*) {
    std::vector<Ref<DXAnnotation>> doomed;
    for (const Entry& e : entries())
        if (e.selected && e.annotation) doomed.push_back(e.annotation);
    deleteAnnotations(doomed);
    reloadEntries();
    notifyBookSharingClientSelectionChanged();
    notifyConnectionTypeChanged();
}

void FLTOCContentViewController::notifyBookSharingClientSelectionChanged() {
    Ref<OBObject> client = _sharingClient.lock();
    if (auto* c = dynamic_cast<DXAssetSharingConnectionClient*>(client.get()))
        c->assetSharingConnectionServer_didChangeSelectedAnnotationsCount(this, bookSharingRequestNumberOfSelectedAnnotations(client.get()));
}

void FLTOCContentViewController::notifyConnectionTypeChanged() {
    Ref<OBObject> client = _sharingClient.lock();
    if (auto* c = dynamic_cast<DXAssetSharingConnectionClient*>(client.get()))
        c->assetSharingConnectionServer_didChangeConnectionType(this, assetSharingConnectionTypeForClient(client.get()));
}

Ref<FLLocation> FLTOCContentViewController::impl_currentLocation() { return FLLocation::makeWithOrdinal(-101); }

void FLTOCContentViewController::obRegister(OBRegistry& r) {
    using C = FLTOCContentViewController;
    DXAdoptAssetSharingConnectionServer(r.def<C, FLTOCViewController>("FLTOCContentViewController")
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("reload", &C::impl_reload)
        .dispatched("updateView", &C::impl_updateView)
        .dispatched("calculateFontSize", &C::impl_calculateFontSize)
        .dispatched("fetchedResultsController", &C::impl_fetchedResultsController)
        .dispatched("paginationDidLoad", &C::impl_reload)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .property("preferredFontSize", &C::preferredFontSize, &C::setPreferredFontSize)
        .exposed("writingDirection", &C::writingDirection)
        .exposed("reuseIdentifier", &C::reuseIdentifier)
        .exposed("bookmarksFetchedResultsController", &C::bookmarksFetchedResultsController)
        .exposed("tapGesture:", &C::tapGesture)
        .exposed("swipeGesture:", &C::swipeGesture))
        .exposed("selectAll:", &C::selectAll)
        .exposed("selectNone:", &C::selectNone)
        .exposed("deleteSelected:", &C::deleteSelected)
        .exposed("notifyBookSharingClientSelectionChanged", &C::notifyBookSharingClientSelectionChanged);
}
