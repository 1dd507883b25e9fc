#pragma once
// The base of every reader: one book, opened at its saved place. It loads its
// content controllers one at a time through a priority queue and keeps the
// reader's jump history. Subclasses make the content controllers and turn the
// pages; the base only keeps the state they share.

#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLLocation.h"
#include "app/reader/bookmodel/FLNavigationHistory.h"
#include "app/reader/shell/base/FLViewController.h"
#include "app/reader/shell/content/FLContentViewController.h"

#include <vector>

class OBNotification;

class FLBookViewController : public FLViewController, public FLContentViewControllerDelegate {
public:
    static constexpr int64_t NotFound = FLNotFound;
    static constexpr size_t kLoadQueueCapacity = 12;

    FLBookViewController() = default;
    ~FLBookViewController() override;
    // "initWithBook:" of this class or a subclass.
    template <class T = FLBookViewController>
    static Ref<T> makeWithBook(DXBookInfo* book) {
        Ref<T> controller = makeController<T>();
        controller->initWithBook(book);
        return controller;
    }
    void initWithBook(DXBookInfo* book);

    DXBookInfo* book() const noexcept { return _book.get(); }
    // Once: a second book is reported and ignored.
    void setBook(DXBookInfo* book);
    OBObject* asset() const noexcept { return _book.get(); }

    Ref<FLLocation> currentLocation() { return obSend<Ref<FLLocation>>(this, OB_SEL("currentLocation")); }
    FLLocation* location() const noexcept { return _location.get(); }
    void setLocation(FLLocation* location) { _location = Ref(location); }
    Ref<FLLocation> resumeLocation();
    void setResumeLocation(FLLocation* location) { _resumeLocation = Ref(location); }
    // The current location, else the resume location; none for a negative ordinal.
    Ref<FLLocation> savableLocation();

    // --- Pages ---------------------------------------------------------------------
    int64_t pageCount() const noexcept { return _pageCount; }
    void setPageCount(int64_t count) { _pageCount = count; }
    bool wantsUpsellPage();
    int64_t upsellOrdinal();
    int64_t upsellPageNumber();
    // The first page shown is the upsell page.
    bool isShowingUpsellPage();
    Ref<FLDocument> documentForLocation(FLLocation* location);
    OBRange currentPages() { return obSend<OBRange>(this, OB_SEL("currentPages")); }
    bool turnPages_animated(int64_t count, bool animated) {
        return obSend<bool>(this, OB_SEL("turnPages:animated:"), count, animated);
    }

    // --- Content loading -----------------------------------------------------------
    // Queued last, or second when high priority; the first in the queue is the one loading.
    void preloadContentController_highPriority(FLContentViewController* controller, bool highPriority);
    void cancelPreloadForContent(FLContentViewController* controller);
    const std::vector<Ref<FLContentViewController>>& loadQueue() const noexcept { return _loadQueue; }
    void contentViewReady(FLContentViewController* controller) override;

    // --- Navigation ----------------------------------------------------------------
    // Made on first use, and only for a book that keeps a jump history.
    FLNavigationHistory* navigationHistory();
    void recordJumpLocation(FLLocation* location) { obSend<void>(this, OB_SEL("recordJumpLocation:"), location); }
    void recordedJumpToLocation_animated(FLLocation* location, bool animated);
    void jumpToLocation_animated(FLLocation* location, bool animated) {
        obSend<void>(this, OB_SEL("jumpToLocation:animated:"), location, animated);
    }
    void jumpBackAnimated(bool animated);
    void jumpAheadAnimated(bool animated);
    // A location in a non-linear document opens as a preview of it.
    void showPreviewForLocation(FLLocation* location) {
        obSend<void>(this, OB_SEL("showPreviewForLocation:"), location);
    }

    static void obRegister(OBRegistry&);

private:
    void contentDidFinish(OBNotification* notification);
    void removeFromLoadQueue(FLContentViewController* controller);
    void recordLocation(FLLocation* location);

    Ref<FLLocation> impl_currentLocation() { return nullptr; }
    OBRange impl_currentPages() { return OBMakeRange(0, 0); }
    bool impl_turnPages_animated(int64_t, bool) { return false; }
    void impl_recordJumpLocation(FLLocation* location) { recordLocation(location); }
    void impl_jumpToLocation_animated(FLLocation*, bool) {}
    void impl_showPreviewForLocation(FLLocation*) {}

    Ref<DXBookInfo> _book;
    Ref<FLLocation> _location;
    Ref<FLLocation> _resumeLocation;
    int64_t _pageCount = NotFound;
    std::vector<Ref<FLContentViewController>> _loadQueue;
    Ref<FLNavigationHistory> _navigationHistory;
};
