/*
 * Finds a controller's delegate in the roles that widgets need, and hides or shows the canvas
 * through the opacity of its layer. The hidden state is a flag associated with the controller, so
 * the class needs no field for it. The setter compares with that flag first, then updates the
 * layer and, if asked, adds a fade.
 */
#include "app/textbook/widgets/reps/RVDInteractiveCanvasController+HXWAdditions.h"

#include "platform/core/OBAssociation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/canvas/RVDInteractiveCanvasController.h"
#include "platform/ui/UXBasicAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXTransaction.h"

OB_REGISTERS_FN(obRegisterRVDInteractiveCanvasControllerHXWAdditions);

namespace {
constexpr double kSuppressionFadeDuration = 0.2;
constexpr std::string_view kSuppressionFadeKey = "hxwSuppressRendering";
// Only the address matters, and the value is not read.
const char kSuppressedKey = 0;  // its address keys the flag on the controller

// Gives null for a missing controller, a missing delegate and one that lacks the protocol, so
// callers have a single case to check.
OBObject* delegateConforming(const RVDInteractiveCanvasController* icc, const char* protocol) {
    OBObject* d = icc ? icc->delegate() : nullptr;
    return d && obConformsToProtocol(d, protocol) ? d : nullptr;
}
}  // namespace

OBObject* hxw_widgetHost(const RVDInteractiveCanvasController* icc) { return delegateConforming(icc, "HXWWidgetHost"); }
OBObject* hxw_avTransportDelegate(const RVDInteractiveCanvasController* icc) {
    return delegateConforming(icc, "HXWAVTransportControllerDelegate");
}
OBObject* hxw_scrollableCanvasHost(const RVDInteractiveCanvasController* icc) {
    return delegateConforming(icc, "HXWScrollableCanvasHosting");
}

bool hxw_shouldSuppressRendering(const RVDInteractiveCanvasController* icc) {
    return icc && obGetAssociatedObject(icc, &kSuppressedKey).boolValue();
}

void hxw_setShouldSuppressRendering_animated(RVDInteractiveCanvasController* icc, bool suppress, bool animated) {
    // Asking for the state already in force changes nothing, so a repeated call does not restart a
    // running fade.
    if (!icc || suppress == hxw_shouldSuppressRendering(icc)) return;
    // The flag is stored before the layer is looked up, so it is kept even when there is no view
    // to hide.
    obSetAssociatedObject(icc, &kSuppressedKey, suppress ? OBValue(true) : OBValue());
    UXLayer* layer = icc->canvasView() ? icc->canvasView()->canvasLayer() : nullptr;
    if (!layer) return;
    // Has to be read before the new opacity is set: hiding a visible canvas goes from 1 to 0, but
    // read afterwards both ends would be 0 and no fade would be seen.
    const float from = layer->opacity(), to = suppress ? 0 : 1;
    UXTransaction::begin();
    // The layer takes its final opacity at once, without an implicit animation. The fade below is
    // only laid over it, so when it ends the layer already holds the right value.
    UXTransaction::setDisableActions(true);
    layer->setOpacity(to);
    UXTransaction::commit();
    if (!animated) {
        // A fade still running from an earlier call would otherwise go on covering the new
        // opacity.
        layer->removeAnimationForKey(kSuppressionFadeKey);
        return;
    }
    Ref<UXBasicAnimation> fade = UXBasicAnimation::animationWithKeyPath("opacity");
    fade->setFromValue(OBValue(double(from)));
    fade->setToValue(OBValue(double(to)));
    fade->setDuration(kSuppressionFadeDuration);
    // Using one key for both directions lets a new fade take the place of an earlier one.
    layer->addAnimation_forKey(fade.get(), std::string(kSuppressionFadeKey));
}

// A receiver of another class becomes null in the casts, which each of the functions called here
// accepts.
void obRegisterRVDInteractiveCanvasControllerHXWAdditions(OBRegistry& r) {
    r.extend("RVDInteractiveCanvasController")
        .function("widgetHost", +[](OBObject* self, OBSel) {
            return hxw_widgetHost(dynamic_cast<RVDInteractiveCanvasController*>(self));
        })
        .function("avTransportDelegate", +[](OBObject* self, OBSel) {
            return hxw_avTransportDelegate(dynamic_cast<RVDInteractiveCanvasController*>(self));
        })
        .function("scrollableCanvasHost", +[](OBObject* self, OBSel) {
            return hxw_scrollableCanvasHost(dynamic_cast<RVDInteractiveCanvasController*>(self));
        })
        .function("shouldSuppressRendering", +[](OBObject* self, OBSel) {
            return hxw_shouldSuppressRendering(dynamic_cast<RVDInteractiveCanvasController*>(self));
        })
        .function("setShouldSuppressRendering:animated:", +[](OBObject* self, OBSel, bool suppress, bool animated) {
            hxw_setShouldSuppressRendering_animated(dynamic_cast<RVDInteractiveCanvasController*>(self), suppress, animated);
        });
}
