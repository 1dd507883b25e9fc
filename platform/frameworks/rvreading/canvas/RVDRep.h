#pragma once
// What a layout looks like and where it answers touches: a rep draws its
// layout into its layer (in the layout's natural coordinates, origin top left,
// one unit a point) and hit-tests points of the unscaled canvas. Reps form a
// tree like their layouts: each holds its children, the canvas holds the top.
//
// Made by class name: the layout's repClassOverride, else its info's repClass;
// "initWithLayout:canvas:" gives the rep its layout and canvas.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/layout/RVDLayout.h"
#include "platform/ui/UXLayer.h"

#include <functional>
#include <string>
#include <vector>

class GFContext;
class RVDCanvas;

// Hit-test options: whether the rep itself can be hit, whether its children are asked first.
enum RVDHitTestOptions : uint32_t {
    RVDHitTestSelf = 1,
    RVDHitTestChildren = 4,
};

// How far (in points on screen) a touch may miss a rep and still hit it, when nothing is hit exactly.
inline constexpr GFFloat RVDHitSlop = 8;

class RVDRep : public OBObject {
public:
    static Ref<RVDRep> newRepForLayout_canvas(RVDLayout* layout, RVDCanvas* canvas);
    ~RVDRep() override;

    void initWithLayout_canvas(RVDLayout* layout, RVDCanvas* canvas);  // "initWithLayout:canvas:", dispatched
    RVDLayout* layout() const noexcept { return _layout.get(); }        // "layout"
    RVDInfo* info() const;                                              // "info"
    RVDCanvas* canvas() const;                                          // "canvas"
    RVDRep* parentRep() const noexcept { return _parentRep; }          // "parentRep"
    void setParentRep(RVDRep* parent) { _parentRep = parent; }          // "setParentRep:"
    const std::vector<Ref<RVDRep>>& childReps() const noexcept { return _childReps; }  // "childReps"
    void setChildReps(std::vector<Ref<RVDRep>> reps);                  // "setChildReps:", dispatched
    // Levels of reps above this one.
    size_t depth() const;

    // Geometry: natural coordinates are the layout's own.
    GFRect naturalBounds() const;                                       // "naturalBounds"
    GFAffineTransform transformInRoot() const;
    GFPoint convertNaturalPointToUnscaledCanvas(GFPoint point) const;   // "convertNaturalPointToUnscaledCanvas:"
    GFRect convertNaturalRectToUnscaledCanvas(GFRect rect) const;       // "convertNaturalRectToUnscaledCanvas:"
    // The inverse: a transform that cannot be inverted, or a point that is not finite, answers the
    // non-finite point (and the null rect): no place, never a division by zero.
    GFPoint convertNaturalPointFromUnscaledCanvas(GFPoint point) const; // "convertNaturalPointFromUnscaledCanvas:"
    GFRect convertNaturalRectFromUnscaledCanvas(GFRect rect) const;     // "convertNaturalRectFromUnscaledCanvas:"
    GFRect frameInUnscaledCanvas() const;                               // "frameInUnscaledCanvas"
    GFRect layerFrameInScaledCanvas() const;                            // "layerFrameInScaledCanvas"
    GFAffineTransform transformToConvertNaturalFromLayerRelative() const;
    // The inverse: natural points into the layer's bounds space.
    GFAffineTransform transformToConvertNaturalToLayerRelative() const;

    // Drawing. The layer is made on first use; it draws through drawInContext:.
    UXLayer* layer();                                                  // "layer"
    void drawInContext(GFContext* context);                            // "drawInContext:", dispatched
    void drawLayer_inContext(UXLayer* layer, GFContext* context);      // the layer's delegate
    // Dispatched: layers the rep shows besides its own, above it (after the children's).
    void addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    std::vector<Ref<UXLayer>> overlayLayers();                         // "overlayLayers", dispatched
    bool directlyManagesLayerContent();                                // "directlyManagesLayerContent"
    // Dispatched: how far the rep draws outside its natural bounds (a stroke's reach); its layer is that much larger.
    GFFloat layerOutset();                                             // "layerOutset"
    // Dispatched: the layer follows the layout (frame, transform, scale) and redraws.
    void updateFromLayout();                                           // "updateFromLayout"
    void viewScaleDidChange();                                         // "viewScaleDidChange"
    void willBeRemoved();                                              // "willBeRemoved", dispatched
    // Dispatched: the canvas put the rep under its parent (or at the top), its parent chain set; and it took the
    // rep from there, after the rep's subtree heard willBeRemoved, the parent chain still set.
    void wasAddedToParent();                                           // "wasAddedToParent"
    void willBeRemovedFromParent();                                    // "willBeRemovedFromParent"
    void i_willBeRemoved();                                            // "i_willBeRemoved": the subtree
    // Takes the live content of another rep of the same info (a replaced canvas).
    void replaceContentsFromRep(RVDRep* rep);                          // "replaceContentsFromRep:"

    // Hit testing, in unscaled canvas points.
    uint32_t hitTestOptions();                                         // "hitTestOptions", dispatched
    bool containsPoint_withSlop(GFPoint naturalPoint, GFFloat slop);   // "containsPoint:withSlop:", dispatched
    std::vector<Ref<RVDRep>> childRepsForHitTesting();                 // "childRepsForHitTesting", dispatched
    RVDRep* hitRep(GFPoint point);                                     // "hitRep:", dispatched
    // The front-most rep under the point that passes the test: children before the rep itself,
    // the last child first; an exact hit anywhere wins over a hit within the slop.
    RVDRep* hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const std::function<bool(RVDRep*)>& test);
    RVDRep* hitRep_withSlop(GFPoint point, GFFloat slop, const std::function<bool(RVDRep*)>& test);

    // Selection (a read-only canvas selects, never edits).
    bool isSelected() const noexcept { return _selected; }             // "isSelected"
    // Removed from its canvas (it may still be held elsewhere): nothing should be asked of it for the canvas.
    bool hasBeenRemoved() const noexcept { return _removed; }          // "hasBeenRemoved"
    // Whether any of its frame shows in its canvas controller's visible rect (a canvas without one shows all).
    bool isVisibleOnCanvas() const;                                    // "isVisibleOnCanvas"
    void becameSelected() { _selected = true; }                        // "becameSelected"
    void becameNotSelected() { _selected = false; }                    // "becameNotSelected"
    bool isLocked();                                                   // "isLocked", dispatched: false
    RVDRep* repForSelecting() { return this; }                         // "repForSelecting"
    bool handleSingleTapAtPoint(GFPoint point);                        // "handleSingleTapAtPoint:", dispatched
    bool handleDoubleTapAtPoint(GFPoint point);                        // "handleDoubleTapAtPoint:", dispatched
    // Knobs (RVDKnob) change what is selected; a rep that should show them makes them afresh on
    // each invalidateKnobs, and their layers show over the canvas.
    bool shouldCreateKnobs();                                          // "shouldCreateKnobs", dispatched: false
    std::vector<Ref<OBObject>> createKnobs();                          // "createKnobs", dispatched: none
    const std::vector<Ref<OBObject>>& knobs() const noexcept { return mKnobs; }  // "knobs"
    bool knobsAreShowing() const noexcept { return mKnobsAreShowing; }
    OBObject* knobForTag(uint64_t tag);                                // "knobForTag:"
    void invalidateKnobs();                                            // "invalidateKnobs"
    Ref<OBObject> newTrackerForKnob(OBObject* knob);                   // "newTrackerForKnob:": an RVDKnobTracker
    // Dispatched, from a tracker: the knob was dragged to a natural point.
    void knobDidMove_toPosition(OBObject* knob, GFPoint position);     // "knobDidMove:toPosition:"

    // Sends the selector (taking no parameters) through the runtime to this rep and every rep
    // below it; with IfImplemented, only to those that answer it.
    void recursivelyPerformSelector(const std::string& selector);             // "recursivelyPerformSelector:"
    void recursivelyPerformSelectorIfImplemented(const std::string& selector);  // "recursivelyPerformSelectorIfImplemented:"

    static void obRegister(OBRegistry&);

protected:
    RVDRep() = default;
    // Redraws the layer's content on the next display.
    void setNeedsDisplay();

private:
    void impl_initWithLayout_canvas(RVDLayout* layout, RVDCanvas* canvas);
    void impl_setChildReps(std::vector<Ref<RVDRep>> reps);
    void impl_drawInContext(GFContext*) {}
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>*) {}
    std::vector<Ref<UXLayer>> impl_overlayLayers() { return {}; }
    bool impl_directlyManagesLayerContent() { return false; }
    GFFloat impl_layerOutset() { return 0; }
    void impl_updateFromLayout();
    void impl_viewScaleDidChange() { updateFromLayout(); }
    void impl_willBeRemoved() {}
    void impl_wasAddedToParent() {}
    void impl_willBeRemovedFromParent() {}
    uint32_t impl_hitTestOptions() { return RVDHitTestSelf | RVDHitTestChildren; }
    bool impl_containsPoint_withSlop(GFPoint point, GFFloat slop);
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting() { return _childReps; }
    RVDRep* impl_hitRep(GFPoint point);
    bool impl_isLocked() { return false; }
    bool impl_handleTap(GFPoint) { return false; }
    bool impl_shouldCreateKnobs() { return false; }
    std::vector<Ref<OBObject>> impl_createKnobs() { return {}; }
    void impl_knobDidMove(OBObject*, GFPoint) {}
    void dropKnobs();
    void sendToSubtree(const std::string& selector, bool onlyIfImplemented);

    Ref<RVDLayout> _layout;
    Weak<RVDCanvas> _canvas;
    RVDRep* _parentRep = nullptr;
    std::vector<Ref<RVDRep>> _childReps;
    Ref<UXLayer> _layer;
    // Where the rep and everything below it may be hit, in unscaled canvas points, as of the last
    // updateFromLayout: a point outside it (and the slop) skips the whole subtree.
    GFRect _hitBounds = GFRectInfinite;
    bool _skipsByFrame = false;
    bool _removed = false;
    bool _selected = false;
    std::vector<Ref<OBObject>> mKnobs;
    bool mKnobsAreShowing = false;
    friend class RVDCanvas;
};
