#pragma once
// One study card of the deck: a transform layer with a front and a back face. A small record of parameters
// (its place in the deck, flipped, dragged, popped, flown or filtered out, its scale) decides everything it
// shows: one placement function turns the record into the card's 3-D transform, z position, face transform
// and position, and every change goes through it. The animated operations build records for their key
// frames with the same function, then write the final record back, so the model always holds the end state.
// Main thread only.

#include "HXNoteCardContentLayer.h"
#include "HXNoteCardInfo.h"
#include "HXNoteCardLayerDelegate.h"

#include "platform/core/OBWeakDelegate.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionTransformLayer.h"
#include "platform/ui/UXTransform3D.h"

#include <cstdint>
#include <functional>
#include <vector>

class HXNoteCardInfo;
class HXNoteCardLayerDelegate;
class HXNoteCardLayoutContext;
class UXAnimation;
class UXMediaTimingFunction;

// "_HXNoteTransformParameters"
struct HXNoteTransformParameters {
    int64_t cardIndex = 0;
    bool flipped = false;
    bool flattenFlipped = false;  // only in key frames: turns a flipped, tilted card the rest of the way over
    bool forceHidden = false;
    int32_t poppedState = 0;      // 0 resting, 1 popping, 3 popped, 2 dropping
    GFPoint dragAnchor{};
    GFPoint dragOffset{};
    int32_t shuffleAnimationState = 0;  // only in shuffle key frames
    bool flownOut = false;
    GFPoint flownOutDirection{};
    bool filteredOut = false;
    GFPoint filteredOutDirection{};
    double scaleFactor = 1.0;
    bool useDarkerBackground = false;
};

// "_HXNoteTransform"
struct HXNoteTransform {
    double zPosition = 0;
    UXTransform3D xform{};
    UXTransform3D sublayerXform{};
    GFPoint position{};
};

class HXNoteCardLayer : public RVDNoDefaultImplicitActionTransformLayer {
public:
    static constexpr int32_t kResting = 0, kPopping = 1, kDropping = 2, kPopped = 3;

    // "initWithDelegate:": the delegate must adopt HXNoteCardLayerDelegate.
    static Ref<HXNoteCardLayer> makeWithDelegate(OBObject* delegate);
    ~HXNoteCardLayer() override;

    HXNoteCardLayoutContext* layoutContext() const noexcept { return _layoutContext.get(); }
    void setLayoutContext(HXNoteCardLayoutContext* context);
    HXNoteCardContentLayer* frontLayer() const noexcept { return _frontLayer.get(); }
    // The deck that owns the card, while it lives ("delegate").
    Ref<OBObject> delegate() const { return _delegate.object(); }
    HXNoteCardContentLayer* backLayer() const noexcept { return _backLayer.get(); }
    HXNoteCardContentLayer* upwardFacingLayer() const;
    HXNoteCardContentLayer* downwardFacingLayer() const;
    std::vector<Ref<UXLayer>> interactiveLayers() const;
    // Held weakly: the deck owns its infos. The info must adopt HXNoteCardInfo.
    OBWeakDelegate<HXNoteCardInfo>::Held noteCardInfo() const { return _noteCardInfo.lock(); }
    void setNoteCardInfo(OBObject* info) { _noteCardInfo.set(info); }

    const HXNoteTransformParameters& transformParams() const noexcept { return _transformParams; }
    const HXNoteTransform& appliedTransform() const noexcept { return _transform; }

    int64_t cardIndex() const noexcept { return _transformParams.cardIndex; }
    void setCardIndex(int64_t index);
    bool isFlipped() const noexcept { return _transformParams.flipped; }
    void setFlipped(bool flipped);
    int32_t poppedState() const noexcept { return _transformParams.poppedState; }
    void setPoppedState(int32_t state);
    GFPoint dragAnchor() const noexcept { return _transformParams.dragAnchor; }
    void setDragAnchor(GFPoint anchor);
    GFPoint dragOffset() const noexcept { return _transformParams.dragOffset; }
    void setDragOffset(GFPoint offset);
    bool forceHidden() const noexcept { return _transformParams.forceHidden; }
    void setForceHidden(bool hidden);
    bool flownOut() const noexcept { return _transformParams.flownOut; }
    void setFlownOut(bool out);  // direction (1, 0)
    void setFlownOut_direction(bool out, GFPoint direction);
    bool filteredOut() const noexcept { return _transformParams.filteredOut; }
    void setFilteredOut(bool out);  // direction (1, 0)
    void setFilteredOut_direction(bool out, GFPoint direction);
    double scaleFactor() const noexcept { return _transformParams.scaleFactor; }
    bool useDarkerBackground() const noexcept { return _transformParams.useDarkerBackground; }

    bool isTopCard() const;
    bool isBottomCard() const { return _transformParams.cardIndex == 0; }
    int64_t offsetFromTopOfDeck() const;

    // A drag far enough to count as a throw.
    bool draggedPastThreshold() const;
    // The drag offset at which a card thrown along the direction is fully out of the deck.
    GFPoint extendedDragOffsetInDirection(GFPoint direction) const;
    // The point in the card's own space.
    bool isPointInsideFlipGlyph(GFPoint point);
    void reset();
    // Forgets the delegate first, so nothing is placed from then on.
    void removeCardFromSuperlayer();

    // --- The placement -----------------------------------------------------------------------------------
    // "p_noteTransformForParameters:"
    HXNoteTransform noteTransformForParameters(const HXNoteTransformParameters& p) const;
    // "p_displayAttributesForParameters:"
    HXNoteCardDisplayAttributes displayAttributesForParameters(const HXNoteTransformParameters& p) const;

    // --- Animations --------------------------------------------------------------------------------------
    void setCardIndex_animated_duration(int64_t index, bool animated, double duration);
    void setCardIndex_forceHidden_animated_duration(int64_t index, bool hidden, bool animated, double duration);
    void flipAnimated_duration(bool animated, double duration);
    void popAnimated_duration(bool animated, double duration);
    void unpopAnimated_duration(bool animated, double duration);
    void cancelDragAnimated_duration(bool animated, double duration);
    void completeDragInDirection_newCardIndex_animated_duration_completion(GFPoint direction, int64_t index, bool animated,
                                                                           double duration, std::function<void()> completion);
    void shuffleToIndex_animated_delay_duration_completion(uint64_t index, bool animated, double delay, double duration,
                                                           std::function<void()> completion);
    void setFilteredOut_direction_animated_duration_completion(bool out, GFPoint direction, bool animated, double duration,
                                                               std::function<void()> completion);
    void setFlownOut_animated_duration(bool out, bool animated, double duration);
    void setFlownOut_direction_animated_duration(bool out, GFPoint direction, bool animated, double duration);
    void updateTransformAnimated_duration(bool animated, double duration);
    void setScaleFactor_darkerBackground_animated_duration(double scale, bool darker, bool animated, double duration);
    void animationDidStop_finished(UXAnimation* animation, bool finished);

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardLayer() = default;
    void impl_layoutSublayers();

private:
    void p_applyNoteTransform(const HXNoteTransform& t);
    void p_rebuildNoteTransform();
    void p_settleCheck();
    void tellWillUnsettle();
    HXNoteTransform placementWith(const std::function<void(HXNoteTransformParameters&)>& change) const;
    // A group with the card as its delegate, kept after completion when asked.
    Ref<UXAnimation> makeGroup(std::vector<Ref<UXAnimation>> members, double duration, bool kept);
    // Three basic animations from the applied placement to the target, grouped, under the key.
    void addMove(const HXNoteTransform& target, const Ref<UXMediaTimingFunction> (&curves)[3], double duration,
                 const std::string& key);
    void p_throwUnflipped(GFPoint extended, int64_t index, bool animated, double duration);
    void p_throwFlipped(GFPoint extended, int64_t index, bool animated, double duration);
    // The model after a throw or shuffle: resting at the new index, face up.
    void p_landAtIndex(int64_t index);
    bool isCurrentAnimation(UXAnimation* animation, const char* key) const;
    bool hasRunningAnimations() const;

    OBWeakDelegate<HXNoteCardLayerDelegate> _delegate;
    OBWeakDelegate<HXNoteCardInfo> _noteCardInfo;
    Ref<HXNoteCardContentLayer> _frontLayer;
    Ref<HXNoteCardContentLayer> _backLayer;
    HXNoteTransformParameters _transformParams;
    HXNoteTransform _transform;
    std::function<void()> _completionAnimationCompletionBlock;
    Ref<HXNoteCardLayoutContext> _layoutContext;
};
