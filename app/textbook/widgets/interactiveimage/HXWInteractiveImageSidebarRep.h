#pragma once
// Draws the common description sidebar: a grey gradient box with a white
// border under the callout's text, and the timings of its moves and fades.
// Layer changes from the layout show at once; while the host sets up an
// animation (a zoom to another callout, or showing and hiding the callouts)
// the rep adds its own animations for what changed, each in its window at the
// end of the zoom: the box moves and fades in the last 0.25 s (on the page it
// slides during all but those), the new text grows in the last 0.35 s and the
// old text fades over the last 0.7 s. The sidebar and each stack show in a
// container layer of their own, so the fades reach the text the canvas tiles.

#include "platform/frameworks/rvreading/canvas/RVDContainerRep.h"

#include <string>
#include <vector>

class HXWInteractiveImageCalloutInfo;
class HXWInteractiveImageSidebarLayout;
class HXWRepContainerLayer;
class UXGradientLayer;

class HXWInteractiveImageSidebarRep : public RVDContainerRep {
public:
    static constexpr float kShownOpacity = 0.95f;
    static constexpr double kMoveWindow = 0.25, kGrowWindow = 0.35, kFadeWindow = 0.7;

    // The animation a change gets: none of its own (the default applies), none at all, or a window.
    struct Timing {
        enum Kind { Default, Suppressed, Animated } kind = Default;
        double begin = 0, duration = 0;  // relative to the transaction
        bool operator==(const Timing&) const = default;
    };
    enum class LayerRole { Own, Gradient, Container, Other };
    // The table for the sidebar's own layers: d the animation's duration, oneCallout when at most one of
    // the current and previous callouts is there (the expanded box comes or goes).
    static Timing timingForLayerChange(LayerRole role, const std::string& key, double d, bool expanded, bool oneCallout);
    // The table for its children's layers: only the previous callout's fade.
    static Timing timingForChildChange(bool previousCallout, const std::string& key, double d);

    HXWInteractiveImageSidebarLayout* sidebarLayout() const;
    UXGradientLayer* gradientLayer() const noexcept { return _gradientLayer.get(); }  // "gradientLayer"
    // The layer whose opacity fades the whole sidebar: the container the sidebar and its text show in.
    UXLayer* containerLayer();
    // "containerLayerForRep:": the container of the sidebar itself or of one of its stacks (made on first
    // need, kept while the stack's rep is on the canvas); none for any other rep.
    UXLayer* containerLayerForRep(OBObject* rep);
    OBObject* layerAndSubviewHost();  // "layerAndSubviewHost": the sidebar's container
    // The rep of the stack the sidebar shows for the callout, while it is on the canvas.
    RVDRep* stackRepForCallout(const HXWInteractiveImageCalloutInfo* callout) const;

    void setVisible_animated(bool visible, bool animated);     // "setVisible:animated:"
    bool masksToBounds() const { return true; }                // "masksToBounds"
    std::vector<Ref<UXLayer>> additionalLayersUnderLayer();    // "additionalLayersUnderLayer"
    void didUpdateLayer(UXLayer* layer);                       // "didUpdateLayer:"
    // "animationForRepLayer:withEvent:": a basic animation, the null action (no animation at all) or none.
    Ref<OBObject> animationForRepLayer_withEvent(UXLayer* layer, const std::string& key);
    // "animationForChildRep:layer:withEvent:"
    Ref<OBObject> animationForChildRep_layer_withEvent(OBObject* rep, UXLayer* layer, const std::string& key);
    bool controlContainerMasksToBounds(OBObject*) const { return true; }  // "controlContainerMasksToBounds:"
    void control_repWasAdded(OBObject* control, OBObject* rep);           // "control:repWasAdded:"
    void control_repWillBeRemoved(OBObject* control, OBObject* rep);      // "control:repWillBeRemoved:"

    static void obRegister(OBRegistry&);

protected:
    HXWInteractiveImageSidebarRep() = default;

private:
    struct Snapshot {
        GFRect ownBounds, gradientBounds;
        GFPoint ownPosition, gradientPosition;
        GFAffineTransform ownTransform;
        float containerOpacity = 1, previousOpacity = 1;
    };
    OBObject* host();
    bool isExpanded();
    double animationDuration();
    bool oneCallout() const;
    UXGradientLayer* ensureGradientLayer();
    // The container the callout's stack shows in, whose opacity fades its text.
    UXLayer* stackLayerForCallout(const HXWInteractiveImageCalloutInfo* callout) const;
    Snapshot snapshot();
    void animateChanges(const Snapshot& before, double d);
    void addAnimation(UXLayer* layer, const std::string& key, const Timing& t, OBValue from, OBValue to);
    void growInCurrentText(double d);
    void impl_updateFromLayout();
    bool impl_directlyManagesLayerContent() { return true; }

    struct StackEntry {
        const OBObject* callout;  // the stack's instance data
        Weak<RVDRep> rep;         // not held
        Ref<HXWRepContainerLayer> container;
        Timing grow;              // the growth to start once the stack's layer has its place
    };
    void placeStackContainer(StackEntry& entry);
    StackEntry* stackEntryForRep(const OBObject* rep);

    Ref<UXGradientLayer> _gradientLayer;
    Ref<HXWRepContainerLayer> _container;
    // The stacks' reps as they join, by their callout.
    std::vector<StackEntry> _stackReps;
    double _visibilityDuration = 0;  // while the rep's own "sidebar visibility" block runs
};
