#pragma once
// Carries an expanded gallery through one size change of the expanded view (a
// rotation): the canvas is animated with its own scale and translation (mode
// 3) so the point of the picture at the centre of the view stays there, a
// zoomed-out picture is fitted to the new size, a zoomed-in one keeps its
// zoom, and the stage returns to its page afterwards.

#include "app/textbook/widgets/drawables/HXWExpandedTransitionRotationAnimationController.h"
#include "app/textbook/widgets/gallery/HXWGalleryRep.h"

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <utility>
#include <vector>

class HXWGalleryRep;
class HXWPagedCanvasController;
class HXWZoomableCanvasController;
class OBRegistry;
class UXView;

class HXWGalleryExpandedRotationController : public OBObject, public HXWExpandedTransitionRotationAnimationController {
public:
    static constexpr int32_t kCenteredAutoRotation = 3;

    // The arithmetic, on plain numbers. n is the picture's natural size, c the view scale, F and T the old
    // and new view sizes; zoomedIn when the picture is shown larger than its fit.
    static GFSize shrinkSizeToFitInSize(GFSize size, GFSize box);
    static double rotationScale(GFSize n, double c, bool hasZoomable, bool zoomedIn, GFSize from, GFSize to);
    // The top-left content point shown for a centre point at a scale in a view, kept inside the content
    // (centred where the content is smaller than the view).
    static GFPoint clampedUnscaledContentOffset(GFPoint centre, double scale, GFSize view, GFSize content);

    // "initWithRep:pagedCanvasController:zoomableCanvasController:"
    static Ref<HXWGalleryExpandedRotationController> makeWithRep_pagedCanvasController_zoomableCanvasController(
        HXWGalleryRep* rep, HXWPagedCanvasController* paged, HXWZoomableCanvasController* zoomable);
    ~HXWGalleryExpandedRotationController() override;

    int32_t autoRotationMode() override { return kCenteredAutoRotation; }
    double scaleForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return _scale; }
    GFPoint translateForCenteredAutoRotateFromSize_toSize(GFSize, GFSize) override { return _translate; }
    void expandedWillTransitionFromSize_toSize(GFSize from, GFSize to) override;
    void expandedWillRotateTransitionFromSize_toSize(GFSize from, GFSize to) override;
    void expandedWillAnimateRotationFromSize_toSize_duration(GFSize from, GFSize to, double duration) override;
    void expandedDidAnimateRotationToSize(GFSize) override {}
    void expandedDidRotateTransitionToSize(GFSize) override { layOutAtNewSize(); }
    void expandedDidTransitionToSize(GFSize) override { layOutAtNewSize(); }

    HXWGalleryRep* rep() const { return _rep.lock().get(); }
    double targetViewScale() const noexcept { return _targetViewScale; }
    double scale() const noexcept { return _scale; }
    GFPoint translate() const noexcept { return _translate; }
    uint64_t pageIndex() const noexcept { return _pageIndex; }
    GFPoint contentCenterOffset() const noexcept { return _contentCenterOffset; }
    HXWPagedCanvasController* pagedCanvasController() const noexcept { return _pagedCanvasController.get(); }
    HXWZoomableCanvasController* zoomableCanvasController() const noexcept { return _zoomableCanvasController.get(); }

    static void obRegister(OBRegistry&);

private:
    HXWGalleryExpandedRotationController() = default;
    GFSize currentNaturalSize() const;
    bool zoomedIn() const;
    double zoomableViewScale() const;
    void layOutAtNewSize();
    void unclip(UXView* view);
    void restoreClips();

    // Not held: the rep keeps this controller for its size change.
    Weak<HXWGalleryRep> _rep;
    double _targetViewScale = 1;
    double _scale = 1;
    Ref<HXWPagedCanvasController> _pagedCanvasController;
    Ref<HXWZoomableCanvasController> _zoomableCanvasController;
    uint64_t _pageIndex = 0;
    GFPoint _contentCenterOffset{0, 0};
    GFPoint _translate{0, 0};
    std::vector<std::pair<Ref<UXView>, bool>> _unclipped;  // views let overflow while turning, and whether they clipped
};
