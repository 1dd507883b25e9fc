#pragma once
// The canvas: the infos to display, laid out by its layout controller, shown
// by a tree of reps whose layers it collects, in drawing order, under its own
// layer. Points of the unscaled canvas are layout points; bounds points are
// those times the view scale.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDRep.h"
#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <unordered_map>
#include <vector>

class GFContext;
class RVDTilingHostingLayer;
class UXLayer;

// The depth the layers below the reps (the owner's under-layers, the reps' backdrops) are shown at: below
// any layer a rep adds behind its own drawing.
inline constexpr GFFloat RVDCanvasBelowRepsZPosition = -1000;

class RVDCanvas : public OBObject {
public:
    static Ref<RVDCanvas> make();
    ~RVDCanvas() override;

    const std::vector<Ref<RVDInfo>>& infosToDisplay() const;        // "infosToDisplay"
    void setInfosToDisplay(std::vector<Ref<RVDInfo>> infos);        // "setInfosToDisplay:"
    RVDLayoutController* layoutController() const noexcept { return _layoutController.get(); }  // "layoutController"

    GFFloat viewScale() const noexcept { return _viewScale; }      // "viewScale"
    void setViewScale(GFFloat scale);                              // not finite or not above 0: ignored
    GFFloat contentsScale() const noexcept { return _contentsScale; }  // "contentsScale": the screen's
    // A new screen scale is told to the reps that answer "screenScaleDidChange".
    void setContentsScale(GFFloat scale);
    // The view starts or stops moving: the reps that answer "viewScrollWillChange" / "viewScrollingEnded" hear
    // it once a scroll (a cached rendering may stand in for live content meanwhile).
    void viewScrollWillChange();
    void viewScrollingEnded();
    bool isViewScrolling() const noexcept { return _viewScrolling; }
    bool isCanvasInteractive() const noexcept { return _interactive; }  // "isCanvasInteractive"
    void setCanvasInteractive(bool on) { _interactive = on; }
    OBObject* canvasController() const { return _canvasController.lock().get(); }  // "canvasController"
    void setCanvasController(OBObject* controller) { _canvasController = Weak<OBObject>(controller); }
    OBObject* delegate() const { return _delegate.lock().get(); }  // "delegate"
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }
    OBObject* accessController() const { return nullptr; }        // "accessController": no shared document here

    // Validates the layouts and brings the reps up to date with them.
    void layoutIfNeeded();                                         // "layoutIfNeeded"
    // Brings the reps up to date with layouts validated elsewhere (a pass on a worker).
    void updateRepsFromLayouts();
    // Drops every layout and rep; the next layout makes them again from the infos.
    void recreateAllLayoutsAndReps();                              // "recreateAllLayoutsAndReps"
    // While a worker validates the layouts, reps cannot read them: a tile asking to be drawn
    // meanwhile keeps its picture and is drawn once the pass is over.
    bool isLayoutRunningOnThread() const noexcept { return _layoutRunningOnThread; }
    void setLayoutRunningOnThread(bool running);
    bool needsLayout() const;
    // Reps for every top-level layout (the default: off-screen pages are ready before they turn in), or only
    // for those in the canvas controller's visible unscaled rect, each made as it scrolls into sight.
    bool createRepsForOffscreenLayouts() const noexcept { return _createRepsForOffscreenLayouts; }
    void setCreateRepsForOffscreenLayouts(bool on);                // "setCreateRepsForOffscreenLayouts:"
    // The reps' layers are collected again at the next layout (a rep's overlays changed), and the
    // canvas controller, when it answers "layoutInvalidated", is told.
    void setNeedsRepUpdate();
    // "invalidateLayers": a rep's additional layers changed (new highlight layers); the same as above.
    void invalidateLayers() { setNeedsRepUpdate(); }
    bool isInLayout() const noexcept { return mInLayout; }

    const std::vector<Ref<RVDRep>>& topLevelReps() const noexcept { return _topLevelReps; }  // "topLevelReps"
    RVDRep* repForLayout(const RVDLayout* layout) const;          // "repForLayout:"
    RVDRep* repForInfo(const RVDInfo* info) const;                // the rep of the info's first layout
    void i_registerRep(RVDRep* rep);                               // "i_registerRep:"
    void i_unregisterRep(RVDRep* rep);                             // "i_unregisterRep:"
    // The front-most top-level rep under an unscaled point (see RVDRep's hit testing).
    RVDRep* hitRep(GFPoint point);                                 // "hitRep:"
    RVDRep* hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const std::function<bool(RVDRep*)>& test);

    GFPoint convertBoundsToUnscaledPoint(GFPoint point) const;     // "convertBoundsToUnscaledPoint:"
    GFPoint convertUnscaledToBoundsPoint(GFPoint point) const;     // "convertUnscaledToBoundsPoint:"
    GFRect convertBoundsToUnscaledRect(GFRect rect) const;         // "convertBoundsToUnscaledRect:"
    GFRect convertUnscaledToBoundsRect(GFRect rect) const;         // "convertUnscaledToBoundsRect:"
    // The union of the top-level layouts' culling frames.
    GFRect unscaledContentBounds() const;
    // The size the canvas's owner gives it in unscaled points (a whole chapter before its pages are laid out);
    // the canvas view covers at least this and at least its content. Zero, the default, is the content's
    // extent alone; a size not finite or below zero reads as zero.
    GFSize unscaledSize() const noexcept { return _unscaledSize; }  // "unscaledSize"
    void setUnscaledSize(GFSize size);                              // "setUnscaledSize:"


    // The layer the reps show in: a tiling layer drawing the rep layers in tree order into shared
    // tiles, under the reps' additional layers and overlays (and the layers of reps that set their
    // own contents), in tree order too.
    UXLayer* canvasLayer();
    RVDTilingHostingLayer* tilingLayer();
    // A rep's drawing changed: the tiles under its layer are drawn again.
    void i_repNeedsDisplay(RVDRep* rep);
    // Layers the canvas's owner shows below all reps and above them (a page's shadow, a mask).
    void setAdditionalLayersUnderReps_overReps(std::vector<Ref<UXLayer>> under, std::vector<Ref<UXLayer>> over);
    // Draws the reps as their layers would show, in unscaled points scaled by the view scale.
    void drawInContext(GFContext* context);

    static void obRegister(OBRegistry&);

private:
    RVDCanvas();
    bool p_updateRepsFromLayouts();
    static void removeDeparted(const std::vector<Ref<RVDRep>>& was, const std::vector<Ref<RVDRep>>& now);
    static void announceArrived(const std::vector<Ref<RVDRep>>& was, const std::vector<Ref<RVDRep>>& now);
    std::vector<Ref<RVDRep>> repsForLayouts(RVDRep* parent, const std::vector<Ref<RVDAbstractLayout>>& layouts);
    std::vector<Ref<RVDAbstractLayout>> topLevelLayoutsForReps() const;
    void p_visibleRectChanged();
    void collectLayers(std::vector<Ref<UXLayer>>& tiled, std::vector<Ref<UXLayer>>& above);
    void tellRepsThatAnswer(OBSel selector);

    Ref<RVDLayoutController> _layoutController;
    std::vector<Ref<RVDRep>> _topLevelReps;
    std::unordered_map<const RVDLayout*, RVDRep*> _repsByLayout;
    std::vector<RVDRep*> mAllReps;  // every rep on the canvas, for notifications; held by their parents
    Ref<RVDTilingHostingLayer> _layer;
    std::vector<Ref<UXLayer>> _layersUnder, _layersOver;
    Weak<OBObject> _canvasController, _delegate;
    GFFloat _viewScale = 1, _contentsScale = 1;
    bool _interactive = false;
    bool _viewScrolling = false;
    bool mInLayout = false;
    bool _repsDirty = true;
    bool _layoutRunningOnThread = false;
    bool _createRepsForOffscreenLayouts = true;
    GFSize _unscaledSize{};
    Ref<OBObject> _scrollObservation;  // while reps follow the visible rect
};
