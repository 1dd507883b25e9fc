#pragma once
// The scene widget's additions to scene nodes: queries of the direct children,
// and the idle rotation a camera group runs: a quarter turn about y with ease-in
// over 7.5 s, then an endless turn every 15 s (24° a second) starting where the
// ease-in ended, 0.8° on so the first frame moves. The running animations are
// told apart by their keys, which are their marks ("HXAnimationIdentifier").

#include "platform/core/OBObject.h"
#include "platform/scene/SNMath.h"

#include <string_view>
#include <vector>

class OBRegistry;
class SNNode;

inline constexpr std::string_view HXAnimationIdentifierKey = "HXAnimationIdentifier";
inline constexpr std::string_view HXEaseInRotation = "HXEaseInRotation";
inline constexpr std::string_view HXContinuousRotation = "HXContinuousRotation";

// One double-precision step below 7.5 s: the ease-in ends just before the quarter-turn mark.
double hx_easeInRotationDuration();
inline constexpr double hx_continuousRotationDuration = 15;
inline constexpr double hx_continuousRotationHeadStart = 0.013962634015954637;  // 0.8° in radians

std::vector<Ref<SNNode>> hx_childNodesWithGeometry(const SNNode* node);
std::vector<Ref<SNNode>> hx_childNodesWithLight(const SNNode* node);
std::vector<Ref<SNNode>> hx_childNodesWithCamera(const SNNode* node);
bool hx_isAnimating(const SNNode* node);                         // "isAnimating"
void hx_addContinuousRotationWithEaseIn(SNNode* node);          // "addContinuousRotationWithEaseIn"
void hx_addContinuousRotationWithInitialRotation(SNNode* node, SNVector4 rotation);  // "addContinuousRotationWithInitialRotation:"
bool hx_hasContinuousRotationAnimation(const SNNode* node);     // "hasContinuousRotationAnimation"
void hx_removeContinuousRotationAnimations(SNNode* node);       // "removeContinuousRotationAnimations"
// "p_removeAnimationForKey:shouldPreserveTransform:": with the flag the node keeps what it showed.
void hx_p_removeAnimationForKey_shouldPreserveTransform(SNNode* node, std::string_view key, bool preserve);

// The ease-in's end hands over to the endless turn; the node is its animation's delegate.
void hxRegisterNodeAdditions(OBRegistry& r);
