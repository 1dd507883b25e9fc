#include "app/reader/shell/book/FLBookViewController.h"

#include "app/reader/bookmodel/FLAnchorPathLocation.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLHistoryEntity.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"

#include <algorithm>

OB_REGISTERS(FLBookViewController);

static constexpr const char* kSetBookMethod = "-[FLBookViewController setBook:]";

void FLBookViewController::initWithBook(DXBookInfo* book) {
    _loadQueue.reserve(kLoadQueueCapacity);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("contentDidFinish:"), FLContentReadyNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("contentDidFinish:"), FLContentFAILNotification, nullptr);
    setBook(book);
}

FLBookViewController::~FLBookViewController() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

void FLBookViewController::setBook(DXBookInfo* book) {
    if (!OB_CHECK(!_book || _book.get() == book, kSetBookMethod,
                  "You can only set the book for a FLBookViewController once"))
        return;
    if (!book || _book) return;
    _book = Ref(book);
    setLayoutDirection(book->flPageProgressionDirection());
    _resumeLocation = book->readingLocation();
}

Ref<FLLocation> FLBookViewController::resumeLocation() { return _resumeLocation ? _resumeLocation : currentLocation(); }

Ref<FLLocation> FLBookViewController::savableLocation() {
    Ref<FLLocation> location = currentLocation();
    if (!location) location = resumeLocation();
    return location && location->ordinal() >= 0 ? location : nullptr;
}

// --- Pages ------------------------------------------------------------------------------------

bool FLBookViewController::wantsUpsellPage() { return _book && _book->sampleContent().boolValue(); }

int64_t FLBookViewController::upsellOrdinal() { return wantsUpsellPage() ? _book->readingDocumentCount() : NotFound; }

int64_t FLBookViewController::upsellPageNumber() { return wantsUpsellPage() ? _pageCount : NotFound; }

Ref<FLDocument> FLBookViewController::documentForLocation(FLLocation* location) {
    if (!location || !_book) return nullptr;
    if (auto* anchored = dynamic_cast<FLAnchorPathLocation*>(location); anchored && !anchored->path().empty())
        return _book->documentAtPath(anchored->path());
    return location->ordinal() >= 0 ? _book->documentWithOrdinal(location->ordinal()) : nullptr;
}

bool FLBookViewController::isShowingUpsellPage() {
    const int64_t page = upsellPageNumber();
    return page != NotFound && page > 0 && currentPages().location == uint64_t(page);
}

// --- Content loading ----------------------------------------------------------------------------

void FLBookViewController::preloadContentController_highPriority(FLContentViewController* controller,
                                                                 bool highPriority) {
    if (!controller || controller->isContentLoaded()) return;
    Ref<FLContentViewController> keep(controller);
    auto it = std::find(_loadQueue.begin(), _loadQueue.end(), keep);
    if (it != _loadQueue.end()) {
        // The first is loading already; a queued one moves up to second.
        if (highPriority && it != _loadQueue.begin() && it != _loadQueue.begin() + 1) {
            _loadQueue.erase(it);
            _loadQueue.insert(_loadQueue.begin() + 1, keep);
        }
        return;
    }
    if (highPriority && !_loadQueue.empty()) _loadQueue.insert(_loadQueue.begin() + 1, keep);
    else _loadQueue.push_back(keep);
    if (_loadQueue.size() == 1) controller->load();
}

void FLBookViewController::removeFromLoadQueue(FLContentViewController* controller) {
    auto it = std::find(_loadQueue.begin(), _loadQueue.end(), Ref(controller));
    if (it == _loadQueue.end()) return;
    const bool wasLoading = it == _loadQueue.begin();
    _loadQueue.erase(it);
    if (wasLoading && !_loadQueue.empty()) {
        Ref<FLContentViewController> next = _loadQueue.front();
        next->load();
    }
}

void FLBookViewController::cancelPreloadForContent(FLContentViewController* controller) {
    removeFromLoadQueue(controller);
}

void FLBookViewController::contentDidFinish(OBNotification* notification) {
    // Ready and failed alike free the queue; a controller not queued here changes nothing.
    removeFromLoadQueue(dynamic_cast<FLContentViewController*>(notification->object()));
}

void FLBookViewController::contentViewReady(FLContentViewController*) {}

// --- Navigation -------------------------------------------------------------------------------

FLNavigationHistory* FLBookViewController::navigationHistory() {
    if (!_navigationHistory && _book && _book->wantsJumpBackHistory()) _navigationHistory = FLNavigationHistory::make();
    return _navigationHistory.get();
}

void FLBookViewController::recordLocation(FLLocation* location) {
    if (location && navigationHistory()) navigationHistory()->add(FLHistoryEntity::makeWithLocation(Ref(location)));
}

void FLBookViewController::recordedJumpToLocation_animated(FLLocation* location, bool animated) {
    if (!location) return;
    Ref<FLDocument> document = documentForLocation(location);
    if ((document && document->nonlinearElement()) || (!document && location->ordinal() == -1)) {
        showPreviewForLocation(location);
        return;
    }
    if (Ref<FLLocation> here = savableLocation()) recordJumpLocation(here.get());
    jumpToLocation_animated(location, animated);
}

void FLBookViewController::jumpBackAnimated(bool animated) {
    FLNavigationHistory* history = navigationHistory();
    if (!history || !history->previousEntity()) return;
    if (history->isAtTopOfStack()) {
        Ref<FLLocation> here = savableLocation();
        if (!here && isShowingUpsellPage())
            here = FLLocation::makeWithOrdinal(upsellOrdinal());
        if (here) {
            recordJumpLocation(here.get());
            history->moveCursor(-1);
        }
    }
    Ref<FLHistoryEntity> target = history->moveCursor(-1);
    if (target && target->location()) jumpToLocation_animated(target->location().get(), animated);
}

void FLBookViewController::jumpAheadAnimated(bool animated) {
    FLNavigationHistory* history = navigationHistory();
    if (!history || !history->nextEntity()) return;
    Ref<FLHistoryEntity> target = history->moveCursor(1);
    // Back at the newest entry: the reader is there now, so it is no longer a place to come back to.
    if (!history->nextEntity()) history->truncateHistory();
    if (target && target->location()) jumpToLocation_animated(target->location().get(), animated);
}

void FLBookViewController::obRegister(OBRegistry& r) {
    using C = FLBookViewController;
    r.def<C, FLViewController>("FLBookViewController")
        .adopts("FLContentViewControllerDelegate")
        .property("pageCount", &C::pageCount, &C::setPageCount)
        .exposed("book", &C::book)
        .exposed("setBook:", &C::setBook)
        .exposed("asset", &C::asset)
        .exposed("savableLocation", &C::savableLocation)
        .exposed("upsellOrdinal", &C::upsellOrdinal)
        .exposed("upsellPageNumber", &C::upsellPageNumber)
        .exposed("preloadContentController:highPriority:", &C::preloadContentController_highPriority)
        .exposed("cancelPreloadForContent:", &C::cancelPreloadForContent)
        .exposed("contentDidFinish:", &C::contentDidFinish)
        .exposed("contentViewReady:", &C::contentViewReady)
        .exposed("recordedJumpToLocation:animated:", &C::recordedJumpToLocation_animated)
        .exposed("jumpBackAnimated:", &C::jumpBackAnimated)
        .exposed("jumpAheadAnimated:", &C::jumpAheadAnimated)
        .dispatched("currentLocation", &C::impl_currentLocation)
        .dispatched("currentPages", &C::impl_currentPages)
        .dispatched("turnPages:animated:", &C::impl_turnPages_animated)
        .dispatched("recordJumpLocation:", &C::impl_recordJumpLocation)
        .dispatched("jumpToLocation:animated:", &C::impl_jumpToLocation_animated)
        .dispatched("showPreviewForLocation:", &C::impl_showPreviewForLocation);
}
