/*
 * Answers a page controller and its positioner from one page size, one list of page infos and one
 * storage, all held here. The owner fills the list and sets the storage; the queries read both at
 * the time of the call. The controller and presentation type passed in are ignored, so whoever
 * asks gets the same answer.
 */
#pragma once
// A page controller's delegate for one node laid out without a canvas (a probe
// tool, background work, tests): pages from a list of page infos of one size,
// placed side by side, over one body storage; every question about a canvas,
// a navigation unit or annotations answers "none".

#include "app/textbook/layout/HXPageControllerDelegate.h"
#include "app/textbook/layout/HXPagePositionController.h"
#include "app/textbook/layout/HXPagePositionControllerDelegate.h"

#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXWPStorage.h"

#include <vector>

// The positioner is handed this object's address, so the object has to stay in place while the
// positioner is in use.
class HXPageListDelegate : public HXPageControllerDelegate, public HXPagePositionControllerDelegate {
public:
    explicit HXPageListDelegate(GFSize pageSize)
        : _pageSize(pageSize), _positioner(HXPagePositionController::paginatedPositionerWithDelegate(this)) {}

    GFSize pageSize() const noexcept { return _pageSize; }
    // Hands out the list itself for the owner to fill. A page's index is its position here, and
    // the page counts follow the list's size at once.
    std::vector<Ref<HXModelPageInfo>>& pages() noexcept { return _pages; }
    HXWPStorage* storage() const noexcept { return _storage.get(); }
    void setStorage(Ref<HXWPStorage> storage) { _storage = std::move(storage); }

    GFSize pageSizeForPagePositionController(HXPagePositionController*) override { return _pageSize; }
    // The pointer is borrowed; the delegate's own reference keeps the positioner alive.
    HXPagePositionController* pagePositionControllerForPageController(OBObject*) override { return _positioner.get(); }
    OBObject* accessControllerForPageController(OBObject*) override { return nullptr; }
    void pageControllerNeedsLayout(OBObject*) override {}
    GFPoint canvasOriginForPageController(OBObject*) override { return {}; }
    bool isCompactFlowPresentationForPageController(OBObject*) override { return false; }
    uint64_t pageCountForNavigationUnitForPageController(OBObject*) override { return _pages.size(); }
    bool displaySinglePageChapterSeparatelyForPageController(OBObject*) override { return false; }
    bool isTwoUpForNavigationUnitForPageController(OBObject*) override { return false; }
    uint64_t pageCountForPageController_presentationType(OBObject*, HXPresentationType*) override { return _pages.size(); }
    HXWPStorage* bodyStorageForPageController_presentationType(OBObject*, HXPresentationType*) override {
        return _storage.get();
    }
    // Null past the end: with three pages, indexes 0 to 2 have an info and 3 has none. The pointer
    // is borrowed from the list, which holds the reference.
    HXModelPageInfo* pageInfoForPageController_pageIndex_presentationType(OBObject*, uint64_t index,
                                                                          HXPresentationType*) override {
        return index < _pages.size() ? _pages[index].get() : nullptr;
    }
    bool pageController_needsAnnotationSourceForLayout(OBObject*, OBObject*) override { return false; }
    bool allowsDescendersToClipForPageController(OBObject*) override { return false; }
    // Unlike the other yes-or-no questions here, this one is answered yes.
    bool shouldAllowFinishingPartionedAttachmentLayoutForPageController(OBObject*) override { return true; }
    bool shouldScaleFlowLayoutsForPageController(OBObject*) override { return false; }
    RVDLayoutController* layoutControllerForPageController(OBObject*) override { return nullptr; }

private:
    // Declared before the positioner so that it is set first: members are initialized in order of
    // declaration, and the positioner asks this object for the size.
    GFSize _pageSize;
    Ref<HXPagePositionController> _positioner;
    Ref<HXWPStorage> _storage;
    std::vector<Ref<HXModelPageInfo>> _pages;
};
