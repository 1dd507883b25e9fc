#pragma once
// The rep of a review's summary page: it shows the checking text with a
// spinning mark while answers are being checked and, once every answer is
// checked, fades over to the results a quarter second later. The spinner
// exists only while it is wanted: results not shown and the page in view.
// The page and each of its two stacks show in container layers of their own,
// so that hiding a stack and the fade reach their texts.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <optional>
#include <vector>

class HXWRepContainerLayer;
class HXWReviewSummaryLayout;

class HXWReviewSummaryRep : public RVDContainerRep {
public:
    static constexpr double kFadeDelay = 0.25;
    static constexpr double kFadeDuration = 0.25;
    static constexpr int kTickCount = 12;

    static Ref<OBObject> initWithLayout_canvas(OBObject* self, OBSel selector, OBObject* layout, OBObject* canvas);

    HXWReviewSummaryLayout* summaryLayout() const;
    bool wantsSpinner() const noexcept { return _wantsSpinner; }
    bool showingResults() const noexcept { return _showingResults; }
    UXLayer* spinnerLayer() const noexcept { return _spinnerLayer.get(); }
    // The layers the page and each stack show in: what is set on them (the fade, hiding a stack) reaches the
    // texts, which the canvas's shared tiles would otherwise flatten.
    UXLayer* containerLayer();
    OBObject* layerAndSubviewHost() { return containerLayer(); }  // "layerAndSubviewHost"
    UXLayer* resultsContainerLayer() const;
    UXLayer* checkingContainerLayer() const;
    UXLayer* containerLayerForRep(OBObject* rep);  // "containerLayerForRep:": a stack's

    void viewScrollWillChange();   // "viewScrollWillChange": the spinner shows while the page moves
    void viewScrollingEnded();     // "viewScrollingEnded"
    void p_updateWantsSpinner();
    void didUpdateLayer(UXLayer* layer);  // "didUpdateLayer:": which stack shows, and the fade between them

    // Its stacks' reps.
    void control_repWasAdded(OBObject* control, OBObject* rep);
    void control_repWillBeRemoved(OBObject*, OBObject*) {}
    void controlContainer_addChildLayersToArray(OBObject* container, std::vector<Ref<UXLayer>>* layers);

    static void obRegister(OBRegistry&);

private:
    void impl_didUpdateLayer(UXLayer* layer);
    HXWReviewSummaryRep() = default;
    bool delegateShowsResults() const;
    void invalidateCanvasLayers();
    Ref<UXLayer> makeSpinner() const;
    void placeSpinner();
    void impl_updateFromLayout();
    bool impl_directlyManagesLayerContent() { return true; }

    bool _wantsSpinner = false;
    bool _showingResults = false;
    Ref<UXLayer> _spinnerLayer;
    // The look a running fade goes to, so that later layer updates do not start it again.
    std::optional<bool> _fadingTo;
    Ref<HXWRepContainerLayer> _container;
    Ref<HXWRepContainerLayer> _resultsContainer;
    Ref<HXWRepContainerLayer> _checkingContainer;
};
