#pragma once
// One page host for every page the document canvas wants to show, so a page's
// stored preview shows at once while the engine draws the real one: hosts are
// made for new page infos, laid side by side at the page width, start their
// preview loads, drop their previews once their rep's content is drawn, and are
// torn down once their page left the display (never while a rep holds them).
// The host map is guarded by a serial queue entered synchronously from the main
// thread; previews are read on a concurrent queue and applied on the main one.

#include "app/textbook/documentview/HXPageLayerAndSubviewHost.h"

#include "platform/core/OBIndexSet.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class HXModelPageInfo;
class HXPageViewProvider;
class OBDispatchQueue;
class OBRegistry;
class RVDInfo;
class RVDInteractiveCanvasController;

class HXPageViewProviderDelegate {
public:
    virtual ~HXPageViewProviderDelegate() = default;
    virtual void pageViewProviderViewsAdded_pageIndexSet(HXPageViewProvider* provider, OBIndexSet* indexes) = 0;
    virtual GFRect pageViewProviderUnclippedVisibleBounds(HXPageViewProvider* provider) = 0;
    virtual uint64_t pageViewProviderStartAbsolutePageIndex(HXPageViewProvider* provider) = 0;
    // Optional: the page info's own absolute index otherwise.
    virtual uint64_t pageViewProvider_absolutePageIndexForPageInfo(HXPageViewProvider*, HXModelPageInfo* page);
    // Optional: page drawing was released; the pages held go to the canvas. Answers whether the delegate showed them.
    virtual bool pageViewProviderDidReleasePageDrawing(HXPageViewProvider*) { return false; }
};

class HXPageViewProvider : public OBObject, public HXPageLayerAndSubviewHostDelegate {
public:
    // "initWithInteractiveCanvasController:pageSize:"
    static Ref<HXPageViewProvider> makeWithInteractiveCanvasController_pageSize(RVDInteractiveCanvasController* icc,
                                                                               GFSize pageSize);
    ~HXPageViewProvider() override;

    void updateWithInfosToDisplay(const std::vector<Ref<RVDInfo>>& infos);
    HXPageLayerAndSubviewHost* pageHostForAbsolutePageIndex(uint64_t index);
    void enumeratePageHostsUsingBlock(const std::function<void(HXPageLayerAndSubviewHost*)>& block);
    void syncPerformBlock(const std::function<void()>& block);
    // Page drawing held: while held the pages the canvas is to show wait here (their hosts made, their
    // previews showing) and reach the canvas at the last release; teardown releases. The main thread never
    // waits for a release. holdInfosForCanvas answers whether it kept them.
    void pushPageDrawingHold() { ++_drawingHolds; }
    void popPageDrawingHold();
    bool holdsPageDrawing() const noexcept { return _drawingHolds > 0; }
    bool holdInfosForCanvas(const std::vector<Ref<RVDInfo>>& infos);
    void pushDisabled() { ++_disabledCount; }
    void popDisabled();
    void canvasDidLayout();
    void canvasDidStopScrolling();
    void canvasDidLayoutAndRenderOnBackgroundThread();
    // For a rep taking its page over: the host made for the page info, taken back from recycling.
    HXPageLayerAndSubviewHost* layerAndSubviewHostForPageInfo(HXModelPageInfo* page);
    void pageLayerAndSubviewHostRecycle(HXPageLayerAndSubviewHost* host) override;
    void teardown();

    GFSize pageSize() const noexcept { return _pageSize; }
    void setPageSize(GFSize size) { _pageSize = size; }
    HXPageViewProviderDelegate* delegate() const noexcept { return _delegate; }
    void setDelegate(HXPageViewProviderDelegate* delegate) { _delegate = delegate; }
    bool previewEnabled() const noexcept { return _previewEnabled; }
    void setPreviewEnabled(bool on) { _previewEnabled = on; }
    size_t hostCount() const noexcept { return _hosts.size(); }
    OBDispatchQueue* previewLoadQueue() const noexcept { return _previewQueue.get(); }

    static void obRegister(OBRegistry&);

private:
    HXPageViewProvider() = default;
    void update(const std::vector<Ref<RVDInfo>>& infos, bool removeUnused);
    void p_recyclePageHosts();
    void p_updateRenderedPageHosts();
    int64_t relativeIndexOf(HXModelPageInfo* page);
    bool waiting() const;

    std::unordered_map<HXModelPageInfo*, Ref<HXPageLayerAndSubviewHost>> _hosts;  // keys held by their hosts
    std::unordered_set<HXPageLayerAndSubviewHost*> _recycling;                   // members held by _hosts
    Ref<RVDInteractiveCanvasController> _icc;
    Ref<OBDispatchQueue> _mutex, _previewQueue;
    uint64_t _disabledCount = 0;
    uint64_t _drawingHolds = 0;
    std::vector<Ref<RVDInfo>> _heldInfos;
    bool _hasHeldInfos = false;
    bool _previewEnabled = true;
    bool _tornDown = false;
    HXPageViewProviderDelegate* _delegate = nullptr;  // not held
    GFSize _pageSize{};
};
