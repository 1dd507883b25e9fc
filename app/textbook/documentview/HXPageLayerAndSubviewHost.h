#pragma once
// Everything one page of a paginated textbook shows besides its rep: a view
// over the canvas with a clipping container view on a white page, a border
// behind it, and a preview layer (with a scrim) that shows the page's stored
// preview picture at once while the engine draws the real page. The page's
// rep (HXHostingPageRep) takes the host over while it lives and hands it back
// to the page view provider when it goes. Main thread only; the picture is
// read on the provider's preview queue.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "app/textbook/documentview/HXPageLayerAndSubviewNoHitView.h"

#include <cstdint>
#include <string>

class HXModelPageInfo;
class HXPageLayerAndSubviewHost;
class OBDispatchQueue;
class OBRegistry;
class RVDRep;
class UXLayer;

class HXPageLayerAndSubviewHostDelegate {
public:
    virtual ~HXPageLayerAndSubviewHostDelegate() = default;
    virtual void pageLayerAndSubviewHostRecycle(HXPageLayerAndSubviewHost* host) = 0;
};

class HXPageLayerAndSubviewHost : public OBObject {
public:
    // A preview picture larger than this is not decoded.
    static constexpr uint64_t kMaximumPreviewBytes = 64ull << 20;
    static constexpr double kPreviewFadeDuration = 0.2;
    enum PreviewState : int { PreviewNone = 0, PreviewLoading = 1, PreviewShown = 2, PreviewFadingOut = 3 };

    // "initWithPageInfo:scrimEnabled:delegate:": the delegate is not held.
    static Ref<HXPageLayerAndSubviewHost> makeWithPageInfo_scrimEnabled_delegate(HXModelPageInfo* page, bool scrim,
                                                                               HXPageLayerAndSubviewHostDelegate* delegate);
    ~HXPageLayerAndSubviewHost() override;

    HXModelPageInfo* pageInfo() const noexcept { return _pageInfo.get(); }
    RVDRep* rep() const noexcept { return _rep; }
    void setRep(RVDRep* rep) { _rep = rep; }
    UXView* view() const noexcept { return _view.get(); }
    UXView* borderView() const noexcept { return _borderView.get(); }
    UXView* containerView() const noexcept { return _containerView.get(); }
    UXLayer* previewLayer() const noexcept { return _previewLayer.get(); }
    UXLayer* scrimLayer() const noexcept { return _scrimLayer.get(); }
    GFRect canvasBoundsFrame() const noexcept { return _canvasBoundsFrame; }
    bool visible() const noexcept { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    int previewState() const noexcept { return _previewState; }
    uint64_t viewLayouts() const noexcept { return _viewLayouts; }

    void setUnscaledFrame_unscaledLayerOffset_viewScale(GFRect frame, GFPoint offset, double scale);
    void loadPreviewOnQueue(OBDispatchQueue* queue);
    void unloadPreviewAnimated(bool animated);
    // The picture read for the page: shown only while it is still awaited.
    void previewDidLoad(Ref<OBObject> picture);
    void recycle();
    void teardown();
    void setHidden(bool hidden);
    std::string description() const override;

    // The page's larger thumbnail from the book's table of contents, decoded; none when the book has none for it
    // or it is larger than kMaximumPreviewBytes. Safe off the main thread.
    static Ref<OBObject> previewPictureForPageInfo(HXModelPageInfo* page);

    static void obRegister(OBRegistry&);

private:
    HXPageLayerAndSubviewHost() = default;
    void clearAndHidePreview();

    HXPageLayerAndSubviewHostDelegate* _delegate = nullptr;
    RVDRep* _rep = nullptr;  // not held: the rep holds the host
    Ref<HXModelPageInfo> _pageInfo;
    Ref<UXView> _view, _borderView, _containerView;
    Ref<UXLayer> _borderLayer, _previewLayer, _scrimLayer;
    GFRect _canvasBoundsFrame = GFRectNull;
    GFPoint _layerBoundsOffset{};
    int _previewState = PreviewNone;
    bool _visible = true;
    bool _tornDown = false;
    uint64_t _viewLayouts = 0;
};
