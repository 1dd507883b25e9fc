/*
 * Holds the views and layers that show one page on the canvas: a clipped container for content, a
 * separate border view, and a preview picture with an optional scrim over it. Layout scales the
 * page's frame and applies it to all of them together. The preview moves through the states none,
 * loading, shown and fading out; its picture is found on a caller's queue and installed on the
 * main queue, and each late callback checks the state before it acts. Teardown is final: no
 * preview loads after it.
 */
#include "HXPageLayerAndSubviewHost.h"

#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelPageInfo.h"
#include "app/textbook/model/HXNavigationUnit.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXEvent.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFColor.h"
#include "platform/frameworks/rvreading/canvas/RVDBitmapImageProvider.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

#include <algorithm>

OB_REGISTERS(HXPageLayerAndSubviewHost);

namespace {

constexpr const char* kMainThreadOnly = "This operation must only be performed on the main thread.";

// With the anchor at the top left, a layer's position is the origin of its frame, and a change of
// size leaves that corner in place.
Ref<UXLayer> cornerAnchoredLayer() {
    Ref<UXLayer> layer = UXLayer::make();
    layer->setAnchorPoint({0, 0});
    return layer;
}

}  // namespace

Ref<HXPageLayerAndSubviewHost> HXPageLayerAndSubviewHost::makeWithPageInfo_scrimEnabled_delegate(
    HXModelPageInfo* page, bool scrim, HXPageLayerAndSubviewHostDelegate* delegate) {
    Ref<HXPageLayerAndSubviewHost> host = adopt(new HXPageLayerAndSubviewHost());
    host->_delegate = delegate;
    host->_pageInfo = Ref<HXModelPageInfo>(page);
    host->_view = HXPageLayerAndSubviewNoHitView::make();
    host->_containerView = HXPageLayerAndSubviewNoHitView::make();
    host->_containerView->setClipsToBounds(true);
    host->_containerView->setBackgroundColor(UXColor::whiteColor());
    host->_view->addSubview(host->_containerView.get());
    host->_borderView = HXPageLayerAndSubviewNoHitView::make();
    // Among siblings at the default depth of 0, the border is drawn behind.
    host->_borderView->layer()->setZPosition(-1);
    host->_borderLayer = cornerAnchoredLayer();
    host->_borderLayer->setBorderColor(GFColor::makeGray(0, 0.1));
    host->_borderLayer->setBorderWidth(1);
    host->_borderView->layer()->addSublayer(host->_borderLayer.get());
    host->_previewLayer = cornerAnchoredLayer();
    host->_previewLayer->setHidden(true);
    host->_view->layer()->addSublayer(host->_previewLayer.get());
    // Without a scrim the layer stays null, so later uses of it must test for that.
    if (scrim) {
        host->_scrimLayer = cornerAnchoredLayer();
        host->_scrimLayer->setBackgroundColor(GFColor::makeGray(1, 0.15));
        host->_scrimLayer->setHidden(true);
        host->_view->layer()->addSublayer(host->_scrimLayer.get());
    }
    return host;
}

HXPageLayerAndSubviewHost::~HXPageLayerAndSubviewHost() {
    for (UXView* v : {_view.get(), _borderView.get()})
        if (v && v->superview()) v->removeFromSuperview();
}

// Takes page geometry in unscaled units and must run on the main thread; elsewhere the call is
// reported and ignored. At scale 0.5 a frame at (100, 0) of 768 by 1024 becomes one at (50, 0) of
// 384 by 512.
void HXPageLayerAndSubviewHost::setUnscaledFrame_unscaledLayerOffset_viewScale(GFRect frame, GFPoint offset, double scale) {
    if (!OBThread::isMainThread()) {
        RVU_ASSERT_FAILURE("-[HXPageLayerAndSubviewHost setUnscaledFrame:unscaledLayerOffset:viewScale:]", kMainThreadOnly);
        return;
    }
    // A zero, negative, infinite or NaN scale leaves the previous geometry untouched.
    if (!std::isfinite(scale) || scale <= 0) return;
    const GFRect scaled{{frame.origin.x * scale, frame.origin.y * scale}, {frame.size.width * scale, frame.size.height * scale}};
    // An unchanged scaled frame skips the layout and its count, but the layer offset below is
    // still updated.
    if (!GFRectEqualToRect(scaled, _canvasBoundsFrame)) {
        _canvasBoundsFrame = scaled;
        ++_viewLayouts;
        const GFRect local{{0, 0}, scaled.size};
        UXTransaction::begin();
        // The border, preview and scrim are standalone layers, which would otherwise animate to
        // their new frames and lag behind the views.
        UXTransaction::setDisableActions(true);
        _view->setFrame(scaled);
        _containerView->setFrame(local);
        // Giving the bounds the scaled frame's origin shifts the container's coordinates: with the
        // page at (50, 0), a subview at (50, 0) appears in the page's top left corner.
        _containerView->setBounds(scaled);  // content placed in canvas coordinates lands in the page
        _borderView->setFrame(scaled);
        // Grows the border by one point on each side, so its one-point line lies just outside the
        // page: 384 by 512 becomes 386 by 514 at (-1, -1).
        _borderLayer->setFrame(GFRectInset(local, -1, -1));
        _previewLayer->setFrame(local);
        if (_scrimLayer) _scrimLayer->setFrame(local);
        UXTransaction::commit();
    }
    _layerBoundsOffset = {offset.x * scale, offset.y * scale};
}

// The preview picture.

Ref<OBObject> HXPageLayerAndSubviewHost::previewPictureForPageInfo(HXModelPageInfo* page) {
    // Goes from the page to its content node, the navigation unit containing that node, and the
    // contents tile at the unit's index. A missing link on the way gives null, which the loader
    // takes as no preview.
    HXModelContentNode* node = page ? dynamic_cast<HXModelContentNode*>(page->parent()) : nullptr;
    Ref<RVKDocumentRoot> anyRoot = node && node->context() ? node->context()->documentRoot() : nullptr;
    HXDocumentRoot* root = dynamic_cast<HXDocumentRoot*>(anyRoot.get());
    Ref<HXTOCModel> toc = root ? root->tocModel() : nullptr;
    Ref<HXDocumentNavigationModel> model = root ? root->navigationModel() : nullptr;
    if (!toc || !model) return nullptr;
    Ref<HXNavigationUnit> unit = model->navigationUnitContainingContentNode(node);
    if (!unit) return nullptr;
    const auto& units = model->navigationUnits();
    const auto at = std::find_if(units.begin(), units.end(), [&](const Ref<HXNavigationUnit>& u) { return u == unit; });
    const size_t unitIndex = size_t(at - units.begin());
    HXPresentationType* type = node->paginatedPresentationType();
    // The page index is converted twice, from relative to the node to absolute, then to relative
    // to the unit, because the thumbnails are indexed by page within the unit. A unit index of 2
    // picks the tile's third thumbnail.
    const uint64_t absolute = node->absolutePageIndexForRelativePageIndex_forPresentationType(page->relativePageIndexInParent(), type);
    if (absolute == OBNotFound) return nullptr;
    const uint64_t relative = unit->relativePageIndexForAbsolutePageIndex_forPresentationType(absolute, type);
    if (relative == OBNotFound || unitIndex >= toc->tiles().size()) return nullptr;
    const std::vector<Ref<RVPData>>& thumbs = toc->tiles()[unitIndex]->largerThumbs();
    // The length is checked before decoding, so image data over the limit gives no preview.
    if (relative >= thumbs.size() || !thumbs[relative] || thumbs[relative]->length() > kMaximumPreviewBytes) return nullptr;
    return RVDBitmapImageProvider::temporaryGFImageForImageData(thumbs[relative].get());
}

void HXPageLayerAndSubviewHost::loadPreviewOnQueue(OBDispatchQueue* queue) {
    if (!OBThread::isMainThread()) {
        RVU_ASSERT_FAILURE("-[HXPageLayerAndSubviewHost loadPreviewOnQueue:]", kMainThreadOnly);
        return;
    }
    // A fading preview still has its picture, so asking for it again restores full opacity without
    // another load. With the state back to shown, a fade completion that runs later leaves the
    // picture alone.
    if (_previewState == PreviewFadingOut) {
        _previewLayer->removeAllAnimations();
        if (_scrimLayer) _scrimLayer->removeAllAnimations();
        _previewLayer->setOpacity(1);
        if (_scrimLayer) _scrimLayer->setOpacity(1);
        _previewState = PreviewShown;
        return;
    }
    if (_previewState != PreviewNone || !queue || _tornDown) return;
    _previewState = PreviewLoading;
    // The weak reference keeps a pending load from prolonging the host's life, while the page is
    // held strongly because the queued work reads it.
    Weak<HXPageLayerAndSubviewHost> weak(this);
    Ref<HXModelPageInfo> page = _pageInfo;
    obDispatchAsync(queue, [weak, page] {
        Ref<OBObject> picture = previewPictureForPageInfo(page.get());
        if (!picture) return;  // no preview for this page: it stays awaited until unloaded
        obDispatchAsync(obDispatchGetMainQueue(), [weak, picture] {
            if (Ref<HXPageLayerAndSubviewHost> self = weak.lock()) self->previewDidLoad(picture);
        });
    });
}

void HXPageLayerAndSubviewHost::previewDidLoad(Ref<OBObject> picture) {
    // If an unload and a new load leave two results pending, the first to arrive is installed and
    // the second is dropped here, as the state is then shown.
    if (_previewState != PreviewLoading || _tornDown || !picture) return;  // unloaded or torn down meanwhile
    _previewState = PreviewShown;
    _previewLayer->setContents(std::move(picture));
    for (UXLayer* l : {_previewLayer.get(), _scrimLayer.get()})
        if (l) {
            // A completed fade leaves the opacity at 0, so it must be restored before the layers
            // can be seen again.
            l->setOpacity(1);
            l->setHidden(false);
        }
}

void HXPageLayerAndSubviewHost::clearAndHidePreview() {
    UXTransaction::begin();
    _previewLayer->setContents(nullptr);
    _previewLayer->setHidden(true);
    if (_scrimLayer) _scrimLayer->setHidden(true);
    UXTransaction::commit();
}

void HXPageLayerAndSubviewHost::unloadPreviewAnimated(bool animated) {
    switch (_previewState) {
    // The queued work is not cancelled; its result is discarded on arrival because the state is no
    // longer loading.
    case PreviewLoading: _previewState = PreviewNone; return;
    case PreviewShown:
        if (!animated) {
            _previewState = PreviewNone;
            clearAndHidePreview();
            return;
        }
        _previewState = PreviewFadingOut;
        {
            Weak<HXPageLayerAndSubviewHost> weak(this);
            UXTransaction::begin();
            UXTransaction::setAnimationDuration(kPreviewFadeDuration);
            // Duration and completion are set before the opacity changes they are meant to cover.
            // The picture is cleared only once the fade ends, and only if no load has revived it
            // meanwhile.
            UXTransaction::setCompletionBlock([weak] {
                Ref<HXPageLayerAndSubviewHost> self = weak.lock();
                if (!self || self->_previewState != PreviewFadingOut) return;
                self->_previewState = PreviewNone;
                self->clearAndHidePreview();
            });
            _previewLayer->setOpacity(0);
            if (_scrimLayer) _scrimLayer->setOpacity(0);
            UXTransaction::commit();
        }
        return;
    // With no preview, or with a fade already running, there is nothing more to start.
    default: return;
    }
}

void HXPageLayerAndSubviewHost::recycle() {
    // A representation still attached is reported, but the delegate is told all the same.
    if (_rep) RVU_ASSERT_FAILURE("-[HXPageLayerAndSubviewHost recycle]", "expected nil value for '%s'", "_rep");
    if (_delegate) _delegate->pageLayerAndSubviewHostRecycle(this);
}

void HXPageLayerAndSubviewHost::teardown() {
    if (_rep) RVU_ASSERT_FAILURE("-[HXPageLayerAndSubviewHost teardown]", "expected nil value for '%s'", "_rep");
    _rep = nullptr;
    // Blocks later loads for good, while resetting the state below makes a result already on its
    // way be dropped.
    _tornDown = true;
    _previewState = PreviewNone;
    _view->removeFromSuperview();
    _borderView->removeFromSuperview();
    // After this, a call to recycle no longer reaches the delegate.
    _delegate = nullptr;
}

void HXPageLayerAndSubviewHost::setHidden(bool hidden) {
    _view->setHidden(hidden);
    // The border view is not a subview of the main view, so hiding that one would leave the border
    // on screen.
    _borderView->setHidden(hidden);
}

std::string HXPageLayerAndSubviewHost::description() const {
    const GFRect f = _view->frame();
    return "<HXPageLayerAndSubviewHost " + std::to_string(reinterpret_cast<uintptr_t>(this)) + "; frame={" +
           std::to_string(f.origin.x) + "," + std::to_string(f.origin.y) + "," + std::to_string(f.size.width) + "," +
           std::to_string(f.size.height) + "}>";
}

void HXPageLayerAndSubviewHost::obRegister(OBRegistry& r) {
    using C = HXPageLayerAndSubviewHost;
    r.def<C, OBObject>("HXPageLayerAndSubviewHost")
        .adopts("HXPageLayerViewProvider")
        .exposed("view", &C::view)
        .exposed("borderView", &C::borderView)
        .exposed("containerView", &C::containerView)
        .exposed("canvasBoundsFrame", &C::canvasBoundsFrame)
        .exposed("visible", &C::visible)
        .exposed("setVisible:", &C::setVisible)
        .exposed("recycle", &C::recycle)
        .exposed("teardown", &C::teardown);
}
