#pragma once
// The rep of one page on the canvas: it draws nothing (its layer shows the
// theme's page colour), holds the reps of the page's bodies and drawables, and
// above them shows the margin-note markers of the page and the bookmark ribbon.
// Widgets win hit tests over text, a tap on blank space near a text being
// edited goes to that text, and a tap on the bookmark hot spot adds or removes
// the page's bookmark (asked of the canvas controller's delegate by name).

#include "app/reader/annotations/views/DXMarginNote.h"
#include "app/reader/annotations/views/DXMarginNotesController.h"
#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"
#include "platform/frameworks/rvreading/canvas/RVDGesture.h"

#include <optional>
#include <vector>

class OBRegistry;

void hxRegisterMarginNotesOwnerProtocol(OBRegistry& r);

class HXPageRep : public RVDContainerRep, public RVDGestureTarget {
public:
    // The ribbon, relative to the page's top right: 48 in from the right edge, 34 by 44.
    static constexpr GFFloat kRibbonInset = 48, kRibbonWidth = 34, kRibbonHeight = 44;
    static constexpr const char* kRibbonImageName = "fl_bookmark_on_page";

    static Ref<HXPageRep> make() { return adopt(new HXPageRep()); }

    bool drawsPageBackground();  // dispatched: the flow and hosting page reps draw none
    bool supportsBookmarking();  // dispatched
    bool masksToBounds() const { return true; }
    void setNeedsDisplay() {}
    void setNeedsDisplayInRect(GFRect rect);
    void drawInLayerContext(OBObject* context);
    // As its layer's delegate: the layer shows only its background colour, so it is never given a
    // bitmap (an opaque one would start black and hide the background).
    void displayLayer(UXLayer*) {}

    // The ribbon.
    UXLayer* bookmarkLayer() const noexcept { return _bookmarkLayer.get(); }
    GFRect bookmarkRibbonFrame();
    void updateBookmarkVisibleState();
    void updateBookmarkStatus() { p_updateBookmarkStatusAnimated(false); }
    void updateBookmarkStatusAnimated() { p_updateBookmarkStatusAnimated(true); }
    void p_updateBookmarkStatusAnimated(bool animated);

    // RVDGestureTarget: short taps on the hot spot or the ribbon.
    bool canHandleGesture(RVDGesture* gesture) override;
    bool handleGesture(RVDGesture* gesture) override;

    // Margin notes: the page is the notes owner of its bodies.
    DXMarginNotesController* marginNotesController() const noexcept { return _marginNotesController.get(); }
    void setMarginNotesController(DXMarginNotesController* controller);
    int32_t marginNoteSideForPageRelativeRect(GFRect rect);
    Ref<DXMarginNote> marginNoteForAnnotation_inRep_highlightBounds(OBObject* annotation, RVDRep* rep, GFRect bounds);
    void showEditorForMarginNote(DXMarginNote* note);
    GFPoint convertCanvasPointToOwnerPoint(GFPoint point) const { return convertNaturalPointFromUnscaledCanvas(point); }
    HXPageRep* marginNotesOwner() { return this; }
    OBObject* noteMarkerForUnscaledPoint(GFPoint) { return nullptr; }

    static void obRegister(OBRegistry&);

protected:
    HXPageRep() = default;

private:
    void setUpForLayout(RVDLayout* layout, RVDCanvas* canvas);
    bool impl_drawsPageBackground() { return true; }
    bool impl_supportsBookmarking() { return true; }
    bool impl_directlyManagesLayerContent() { return true; }
    void impl_drawInContext(GFContext*) {}
    void impl_viewScaleDidChange();
    void updatePageBackground();
    void impl_updateFromLayout();
    void impl_addAdditionalChildLayersToArray(std::vector<Ref<UXLayer>>* layers);
    RVDRep* impl_hitRep(GFPoint point);
    RVDRep* impl_hitRep_withGesture_passingTest(GFPoint point, OBObject* gesture, const std::function<bool(RVDRep*)>& test);
    std::vector<Ref<RVDRep>> impl_childRepsForHitTesting();
    void impl_setChildReps(std::vector<Ref<RVDRep>> reps);

    OBObject* canvasControllerObject() const;
    Ref<OBObject> bookmarkingDelegate() const;  // the canvas controller's delegate, when it answers the bookmark calls
    bool isBookmarked();
    // Where the ribbon hit lands: 0 nowhere, 1 the hot spot, 2 the visible ribbon of a bookmarked page.
    int bookmarkTarget(RVDGesture* gesture);
    Ref<OBObject> ribbonImage() const;

    Ref<DXMarginNotesController> _marginNotesController;
    Ref<UXLayer> _bookmarkLayer;
    bool _bookmarkStatusDirty = true;
    std::optional<std::vector<Ref<RVDRep>>> _hitTestOrder;
};
