/*
 * Runs the idle rotation as animations of a node's "rotation", a vector with the axis in x, y, z
 * and the angle in w. The ease-in has the node as its delegate; when it finishes, the method
 * registered at the end of the file reads the angle on show and starts the endless turn from
 * there. Queries and removal find the animations by key. The hx_ functions that take a node accept
 * null and then do nothing or answer false or empty.
 */
#include "app/textbook/widgets/scene/SNNode+HXAdditions.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/scene/SNNode.h"
#include "platform/scene/SNTransaction.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXMediaTimingFunction.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

OB_REGISTERS_FN(hxRegisterNodeAdditions);

namespace {

bool hasKey(const SNNode* node, std::string_view key) {
    const std::vector<std::string> keys = node->animationKeys();
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

Ref<UXBasicAnimation> rotationAnimation() {
    Ref<UXBasicAnimation> a = UXBasicAnimation::animationWithKeyPath("rotation");
    // The finished ease-in has to stay on the node: the delegate method looks it up by key and
    // reads the angle it still shows.
    a->setRemovedOnCompletion(false);
    return a;
}

void addInTransaction(SNNode* node, UXBasicAnimation* animation, std::string_view key) {
    SNTransaction::begin();
    node->addAnimation_forKey(animation, std::string(key));
    SNTransaction::commit();
}

void impl_animationDidStop_finished(OBObject* self, OBSel, UXAnimation* animation, bool finished) {
    auto* node = dynamic_cast<SNNode*>(self);
    UXAnimation* a = animation;
    // Only an ease-in that ran to its end and is still the one under its key goes on to the
    // endless turn. One that was cut short, removed or replaced by a newer one is ignored.
    if (!node || !a || !finished || node->animationForKey(HXEaseInRotation).get() != a) return;
    // The animation's delegate may be the last owner of the node, so a reference is held while
    // that animation is removed and released.
    Ref<SNNode> keep(node);
    Ref<SNNode> shown = node->presentationNode();
    // Read before the removal below, after which the node would no longer show the angle the
    // ease-in reached.
    const SNVector4 rotation = shown ? shown->rotation() : node->rotation();
    node->removeAnimationForKey(HXEaseInRotation);
    hx_addContinuousRotationWithInitialRotation(node, rotation);
    // The running copy held the node; letting go breaks the cycle.
    a->setDelegate(nullptr);
}

}  // namespace

double hx_easeInRotationDuration() { return std::nextafter(7.5, 0.0); }

std::vector<Ref<SNNode>> hx_childNodesWithGeometry(const SNNode* node) { return node ? node->childNodesWithGeometry() : std::vector<Ref<SNNode>>{}; }
std::vector<Ref<SNNode>> hx_childNodesWithLight(const SNNode* node) { return node ? node->childNodesWithLight() : std::vector<Ref<SNNode>>{}; }
std::vector<Ref<SNNode>> hx_childNodesWithCamera(const SNNode* node) { return node ? node->childNodesWithCamera() : std::vector<Ref<SNNode>>{}; }

bool hx_isAnimating(const SNNode* node) { return node && !node->animationKeys().empty(); }

void hx_addContinuousRotationWithEaseIn(SNNode* node) {
    if (!node) return;
    Ref<UXBasicAnimation> a = rotationAnimation();
    a->setToValue(obBox(SNVector4{0, 1, 0, float(std::numbers::pi / 2)}));
    a->setDuration(hx_easeInRotationDuration());
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionEaseIn));
    // Holds the quarter turn after the duration has passed, so there is no snap back before the
    // handover.
    a->setFillMode(std::string(UXFillModeBoth));
    a->setDelegate(Ref<OBObject>(node));
    addInTransaction(node, a.get(), HXEaseInRotation);
}

void hx_addContinuousRotationWithInitialRotation(SNNode* node, SNVector4 r) {
    if (!node) return;
    // The two ends differ by one full turn, so the jump at each repeat cannot be seen. From a
    // quarter turn the angle runs from about 1.5848 to 7.8679. The axis is taken from r unchanged,
    // so a caller starting from rest must still name one, as in {0, 1, 0, 0}.
    const double from = double(r.w) + hx_continuousRotationHeadStart, to = from + 2 * std::numbers::pi;
    Ref<UXBasicAnimation> a = rotationAnimation();
    a->setFromValue(obBox(SNVector4{r.x, r.y, r.z, float(from)}));
    a->setToValue(obBox(SNVector4{r.x, r.y, r.z, float(to)}));
    a->setDuration(hx_continuousRotationDuration);
    a->setTimingFunction(UXMediaTimingFunction::functionWithName(UXMediaTimingFunctionLinear));
    // Repeats without end, so it never finishes by itself and stops only when removed.
    a->setRepeatCount(HUGE_VALF);
    addInTransaction(node, a.get(), HXContinuousRotation);
}

bool hx_hasContinuousRotationAnimation(const SNNode* node) {
    return node && (hasKey(node, HXContinuousRotation) || hasKey(node, HXEaseInRotation));
}

void hx_removeContinuousRotationAnimations(SNNode* node) {
    if (!node) return;
    if (hasKey(node, HXContinuousRotation)) hx_p_removeAnimationForKey_shouldPreserveTransform(node, HXContinuousRotation, true);
    else if (hasKey(node, HXEaseInRotation)) hx_p_removeAnimationForKey_shouldPreserveTransform(node, HXEaseInRotation, true);
}

void hx_p_removeAnimationForKey_shouldPreserveTransform(SNNode* node, std::string_view key, bool preserve) {
    if (!node) return;
    // The shown transform is taken while the animation is still there. A turn removed 5 s into its
    // 15 s leaves the node turned by a third of a circle plus its starting angle.
    SNMatrix4 shown{};
    if (preserve)
        if (Ref<SNNode> presented = node->presentationNode()) shown = presented->transform();
    node->removeAnimationForKey(key);
    if (!preserve) return;
    SNTransaction::begin();
    // Without this the new transform could itself be animated, and the node would drift to a pose
    // it should already have.
    SNTransaction::setDisableActions(true);
    node->setTransform(shown);
    SNTransaction::commit();
}

void hxRegisterNodeAdditions(OBRegistry& r) {
    // The animation reaches its delegate through this name. Without the entry the ease-in would
    // end and the node would stay at the quarter turn.
    r.extend<SNNode>().function("animationDidStop:finished:", &impl_animationDidStop_finished);
}
