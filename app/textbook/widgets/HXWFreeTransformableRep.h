#pragma once
// What a widget's rep answers so that two fingers can lift it off the page and
// carry it into the expanded view (or back): the layer to lift, whether it is
// the expanded presentation, whether it may open, its shadow and completion
// rectangle. Reps adopt it in the runtime (they live in several libraries); the
// gesture target asks them by these names. Optional messages are sent only to
// a rep that answers them.

#include <string_view>

class OBRegistry;

namespace HXWFreeTransformableRep {

inline constexpr std::string_view Protocol = "HXWFreeTransformableRep";

// Required, in order.
inline constexpr const char* FreeTransformWillBegin = "freeTransformWillBegin";
inline constexpr const char* FreeTransformDidEnd = "freeTransformDidEnd";
inline constexpr const char* IsFreeTransformInProgress = "isFreeTransformInProgress";
inline constexpr const char* TransformLayer = "transformLayer";
inline constexpr const char* IsExpanded = "isExpanded";
inline constexpr const char* MeetsStageDimensionRequirement = "meetsStageDimensionRequirementForExpanded";
inline constexpr const char* ShadowPath = "shadowPath";
inline constexpr const char* UseTracedShadowPath = "freeTransformUseTracedShadowPath";
inline constexpr const char* RectForCompletion = "rectForCompletion";

// Optional, in order.
inline constexpr const char* MayBeginOverRep = "freeTransformMayBeginOverRep:";
inline constexpr const char* StyledRep = "styledRep";
inline constexpr const char* WantsShadow = "freeTransformWantsShadow";
inline constexpr const char* WillMoveTargetLayer = "freeTransformWillMoveTargetLayer:";
inline constexpr const char* ShouldMoveAboveStatusBar = "freeTransformShouldMoveAboveStatusBar";
inline constexpr const char* InteractionEnabledOverride = "freeTransformInteractionEnabledOverride";
inline constexpr const char* DidEndPassedThreshold = "freeTransformDidEndPassedThreshold:";

void obRegisterProtocol(OBRegistry& r);

}  // namespace HXWFreeTransformableRep
