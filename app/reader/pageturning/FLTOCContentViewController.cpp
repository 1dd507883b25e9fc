#include "FLTOCContentViewController.h"

#include "DXAssetSharingConnectionClient.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXAnnotation+FLBookmark.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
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

#include <algorithm>

OB_REGISTERS(FLTOCContentViewController);

namespace {
// A list shows at most this many rows; a longer one is cut, so a hostile book cannot fill memory with views.
constexpr size_t kMaxRows = 10000;

const OBLog& directoryLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("reader", "directory");
    return *log;
}

std::string localizedOr(std::string_view key, std::string_view fallback) {
    const std::string text = OBBundle::localizedStringForClass(obClassOf<FLTOCContentViewController>(), key);
    return text.empty() || text == key ? std::string(fallback) : text;
}
}  // namespace

void FLTOCContentViewController::setTocContentType(int64_t type) {
    _tocContentType = std::clamp<int64_t>(type, TypeContents, TypeNotes);
}

std::string FLTOCContentViewController::title() const {
    switch (_tocContentType) {
        case TypeBookmarks: return localizedOr("TOCSwitcher_Bookmarks", "Bookmarks");
        case TypeNotes: return localizedOr("TOCSwitcher_Notes", "Notes");
        default: return localizedOr("TOCSwitcher_TableOfContentsShort", "Contents");
    }
}

std::vector<FLTOCContentViewController::Entry> FLTOCContentViewController::contentsEntries() {
    std::vector<Entry> out;
    DXBookInfo* book = this->book();
    if (!book) return out;
    for (const Ref<FLNavigationInfo>& info : book->navigationInfos()) {
        if (out.size() >= kMaxRows) break;
        Entry entry;
        entry.chapter = info;
        const OBValue name = info->name();
        entry.title = name.isString() ? name.string() : std::string();
        entry.indentation = std::clamp<int64_t>(info->indentationLevel(), 0, 16);
        Ref<FLAnchorPathLocation> place = FLAnchorPathLocation::makeWithPath(info->href());
        if (Ref<FLDocument> document = book->documentAtPath(info->baseHref())) place->setOrdinal(document->documentOrdinal());
        entry.location = place;
        out.push_back(std::move(entry));
    }
    return out;
}

std::vector<FLTOCContentViewController::Entry> FLTOCContentViewController::annotationEntries(bool bookmarks) {
    std::vector<Entry> out;
    DXBookInfo* book = this->book();
    OBManagedObjectContext* context = book ? book->annotationsManagedObjectContext() : nullptr;
    if (!context) return out;
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(bookmarks ? pageBookmarksPredicate(book->assetID()) : highlightsPredicate(book->assetID()));
    request->setSortDescriptors({OBSortDescriptor::sortDescriptorWithKey_ascending("plLocationRangeStart", true),
                                 OBSortDescriptor::sortDescriptorWithKey_ascending("annotationCreationDate", true)});
    Ref<OBError> error;
    const OBValue found = context->executeFetchRequest_error(request.get(), &error);
    if (!found.isArray()) {
        directoryLog().error("the directory could not read the book's annotations");
        return out;
    }
    for (const OBValue& value : found.array()) {
        if (out.size() >= kMaxRows) break;
        Ref<DXAnnotation> annotation = obCast<DXAnnotation>(value.object());
        if (!annotation || annotation->isAnnotationDeleted()) continue;
        Entry entry;
        entry.annotation = annotation;
        entry.location = ::location(annotation.get());
        const std::string note = annotation->annotationNote();
        entry.title = !bookmarks && !note.empty() ? note : annotation->annotationRepresentativeText();
        if (entry.title.empty()) entry.title = annotation->annotationSelectedText();
        out.push_back(std::move(entry));
    }
    return out;
}

void FLTOCContentViewController::reloadEntries() {
    std::vector<Entry> entries = _tocContentType == TypeContents ? contentsEntries() : annotationEntries(_tocContentType == TypeBookmarks);
    static const OBSel pageSel = obSel("directoryContent:pageNumberForLocation:");
    static const OBSel titleSel = obSel("tocViewController:pageTitleForAnnotation:");
    static const OBSel chapterTitleSel = obSel("tocViewController:pageTitleForChapter:");
    Ref<OBObject> reader = _directoryDelegate.lock();
    OBObject* self = this;
    for (Entry& entry : entries) {
        if (reader && entry.annotation && obRespondsToSelector(reader.get(), titleSel))
            entry.pageTitle = obSendBoxed(reader.get(), titleSel, {OBValue(self), OBValue(entry.annotation)}).stringValue();
        else if (reader && entry.location && obRespondsToSelector(reader.get(), pageSel))
            entry.pageNumber = obSendBoxed(reader.get(), pageSel, {OBValue(self), OBValue(entry.location)}).longLongValue();
        // Chapters show the reader's title of their first page once it is counted.
        if (reader && entry.chapter && entry.pageNumber > 0 && entry.pageNumber != NotFoundPage &&
            obRespondsToSelector(reader.get(), chapterTitleSel))
            entry.pageTitle = obSendBoxed(reader.get(), chapterTitleSel, {OBValue(self), OBValue(entry.chapter)}).stringValue();
    }
    // Picked notes stay picked across a reload (a store change while the user picks).
    if (_sharing)
        for (Entry& entry : entries)
            entry.selected = entry.annotation && std::any_of(_entries.begin(), _entries.end(), [&](const Entry& old) {
                                 return old.selected && old.annotation == entry.annotation;
                             });
    _entries = std::move(entries);
    _entriesRead = true;
    if (isViewLoaded()) layoutRows();
}

std::string FLTOCContentViewController::rowText(const Entry& e, bool sharing) {
    std::string text = sharing ? (e.selected ? "\u2713 " : "    ") : "";
    text += e.title;
    if (!e.pageTitle.empty()) text += "  " + e.pageTitle;
    else if (e.pageNumber > 0 && e.pageNumber != NotFoundPage) text += "  " + std::to_string(e.pageNumber);
    return text;
}

double FLTOCContentViewController::topInset() const {
    return std::max<double>(_centeringInsets.top, contentInsets().top);
}

void FLTOCContentViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<FLContentViewController>(), OB_SEL("viewDidLoad"));
    _tapRecognizer = UXGestureRecognizer::makeWithTarget_action<UXTapGestureRecognizer>(this, OB_SEL("tapGesture:"));
    view()->addGestureRecognizer(_tapRecognizer.get());
    view()->setClipsToBounds(true);
    reloadEntries();
    setContentLoaded(true);
}

void FLTOCContentViewController::impl_viewDidLayoutSubviews() { layoutRows(); }

void FLTOCContentViewController::layoutRows() {
    const GFRect bounds = view()->bounds();
    // Only the rows that fit are made.
    const size_t fit = bounds.size.height > topInset() ? size_t((bounds.size.height - topInset()) / rowHeight) + 1 : 0;
    const size_t count = std::min(_entries.size(), fit);
    while (_rows.size() > count) {
        _rows.back()->removeFromSuperview();
        _rows.pop_back();
    }
    UXColor* color = theme() ? theme()->contentTextColor().get() : nullptr;
    for (size_t i = 0; i < count; ++i) {
        if (i == _rows.size()) {
            _rows.push_back(UXLabel::make());
            _rows.back()->setFont(UXFont::systemFontOfSize(16));
            view()->addSubview(_rows.back().get());
        }
        const Entry& e = _entries[i];
        _rows[i]->setText(rowText(e, _sharing));
        if (color) _rows[i]->setTextColor(color);
        const double indent = 16 + 16 * double(e.indentation);
        _rows[i]->setFrame({{bounds.origin.x + indent, bounds.origin.y + topInset() + double(i) * rowHeight},
                            {std::max<double>(0, bounds.size.width - indent - 16), rowHeight}});
    }
}

int64_t FLTOCContentViewController::entryIndexAtPoint(GFPoint point) const {
    if (!isViewLoaded() || point.y < topInset()) return -1;
    const auto index = int64_t((point.y - topInset()) / rowHeight);
    return index < int64_t(_entries.size()) ? index : -1;
}

void FLTOCContentViewController::selectEntryAtIndex(int64_t index) {
    if (index < 0 || index >= int64_t(_entries.size()) || !_entries[size_t(index)].location) return;
    static const OBSel selectSel = obSel("directoryContent:didSelectLocation:");
    Ref<OBObject> reader = _directoryDelegate.lock();
    if (reader && obRespondsToSelector(reader.get(), selectSel))
        obSendBoxed(reader.get(), selectSel, {OBValue(static_cast<OBObject*>(this)), OBValue(_entries[size_t(index)].location)});
}

void FLTOCContentViewController::tapGesture(UXGestureRecognizer* recognizer) {
    if (!recognizer) return;
    const int64_t index = entryIndexAtPoint(recognizer->locationInView(view()));
    if (_sharing) toggleSelectionAtIndex(index);
    else selectEntryAtIndex(index);
}

// --- Sharing ------------------------------------------------------------------------------------------

int32_t FLTOCContentViewController::assetSharingConnectionTypeForClient(OBObject*) {
    if (_tocContentType != TypeNotes) return DXAssetSharingConnectionTypeBook;
    if (!_entriesRead) reloadEntries();
    return _entries.empty() ? DXAssetSharingConnectionTypeBook : DXAssetSharingConnectionTypeBookAndNotes;
}

void FLTOCContentViewController::beginAssetSharingConnectionWithClient(OBObject* client) {
    _sharingClient = Weak<OBObject>(client);
    _sharing = true;
    for (Entry& e : _entries) e.selected = false;
    if (isViewLoaded()) layoutRows();
}

void FLTOCContentViewController::endAssetSharingConnectionWithClient(OBObject*) {
    _sharing = false;
    _sharingClient = nullptr;
    for (Entry& e : _entries) e.selected = false;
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
    return std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.selected; });
}

Ref<DXAnnotation> FLTOCContentViewController::bookSharingRequestClient_selectedAnnotationAtIndex(OBObject*, int64_t index) {
    for (const Entry& e : _entries)
        if (e.selected && index-- == 0) return e.annotation;
    return nullptr;
}

int64_t FLTOCContentViewController::bookSharingRequestNumberOfAnnotations(OBObject*) {
    return std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return bool(e.annotation); });
}

Ref<DXAnnotation> FLTOCContentViewController::bookSharingRequestClient_annotationAtIndex(OBObject*, int64_t index) {
    for (const Entry& e : _entries)
        if (e.annotation && index-- == 0) return e.annotation;
    return nullptr;
}

void FLTOCContentViewController::setAllSelected(bool selected) {
    for (Entry& e : _entries) e.selected = selected && e.annotation;
    if (isViewLoaded()) layoutRows();
    notifyBookSharingClientSelectionChanged();
}

void FLTOCContentViewController::selectAll(OBObject*) { setAllSelected(true); }

void FLTOCContentViewController::selectNone(OBObject*) { setAllSelected(false); }

void FLTOCContentViewController::toggleSelectionAtIndex(int64_t index) {
    if (index < 0 || index >= int64_t(_entries.size()) || !_entries[size_t(index)].annotation) return;
    _entries[size_t(index)].selected = !_entries[size_t(index)].selected;
    if (isViewLoaded()) layoutRows();
    notifyBookSharingClientSelectionChanged();
}

void FLTOCContentViewController::deleteSelected(OBObject*) {
    DXBookInfo* book = this->book();
    DXAnnotationProvider* provider = book ? book->annotationProvider() : nullptr;
    std::vector<Ref<DXAnnotation>> doomed;
    for (const Entry& e : _entries)
        if (e.selected && e.annotation) doomed.push_back(e.annotation);
    if (provider && !doomed.empty()) {
        for (const Ref<DXAnnotation>& a : doomed) provider->deleteAnnotation(a.get());
        Ref<OBError> error;
        if (!provider->saveManagedObjectContext(doomed.front()->managedObjectContext(), &error))
            directoryLog().error("the picked notes could not be deleted: %@", error ? error->description() : std::string());
    }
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
    DXAdoptAssetSharingConnectionServer(r.def<C, FLContentViewController>("FLTOCContentViewController")
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews)
        .dispatched("reload", &C::impl_reload)
        .property("layoutDirection", &C::layoutDirection, &C::setLayoutDirection)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .property("directoryDelegate", &C::directoryDelegate, &C::setDirectoryDelegate)
        .property("tocContentType", &C::tocContentType, &C::setTocContentType)
        .property("paginationController", &C::paginationController, &C::setPaginationController)
        .property("vertical", &C::isVertical, &C::setVertical)
        .exposed("title", &C::title)
        .exposed("setCenteringInsets:", &C::setCenteringInsets)
        .exposed("tapGesture:", &C::tapGesture))
        .exposed("selectAll:", &C::selectAll)
        .exposed("selectNone:", &C::selectNone)
        .exposed("deleteSelected:", &C::deleteSelected)
        .exposed("notifyBookSharingClientSelectionChanged", &C::notifyBookSharingClientSelectionChanged);
}
