/*
 * Fades the caption's layer when the storage shown changes from one caption to something else.
 * Each update from the layout compares the delegate's present storage with the one remembered from
 * the update before, then remembers the new one. The first update that finds a layer only records
 * the storage, so there is nothing to fade from.
 */
#include "app/textbook/widgets/gallery/HXWGalleryCaptionRep.h"

#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayout.h"
#include "app/textbook/widgets/gallery/HXWGalleryCaptionLayoutDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXLayer.h"
#include "platform/frameworks/rvreading/storage/RVWPStorage.h"
#include "platform/ui/UXLayerTransition.h"

OB_REGISTERS(HXWGalleryCaptionRep);

namespace {
constexpr const char* kFadeAnimationKey = "fadeAnimation";
}  // namespace

// Null when the layout is of another class, its delegate is gone or the item has no caption.
RVWPStorage* HXWGalleryCaptionRep::delegateCaptionStorage() const {
    auto* layout = dynamic_cast<HXWGalleryCaptionLayout*>(this->layout());
    HXWGalleryCaptionLayoutDelegate* d = layout ? layout->delegate() : nullptr;
    return d ? d->galleryCaptionStorage() : nullptr;
}

void HXWGalleryCaptionRep::impl_updateFromLayout() {
    obSendSuper<void>(this, obClassOf<HXContainerRep>(), OB_SEL("updateFromLayout"));
    UXLayer* l = layer();
    // Leaves _layerCreated unset, so the first update that does have a layer still counts as the
    // creation.
    if (!l) return;
    if (!_layerCreated) {
        _layerCreated = true;
        didCreateLayer(l);
        return;
    }
    didUpdateLayer(l);
}

// Held weakly, so this is also null once the storage shown before has been destroyed, and the next
// update then does not fade.
RVWPStorage* HXWGalleryCaptionRep::currentCaptionStorage() const { return _currentCaptionStorage.lock().get(); }

void HXWGalleryCaptionRep::didCreateLayer(UXLayer*) { _currentCaptionStorage = Weak<RVWPStorage>(delegateCaptionStorage()); }

// The first caption shows at once; a caption that follows none (an item without one) does too.
void HXWGalleryCaptionRep::didUpdateLayer(UXLayer* layer) {
    RVWPStorage* now = delegateCaptionStorage();
    RVWPStorage* before = currentCaptionStorage();
    // Going from caption A to B fades, and so does A to none; none to B does not, and an update
    // with A still shown adds nothing.
    if (layer && before && now != before) {
        Ref<UXLayerTransition> fade = UXLayerTransition::animation();
        fade->setType(std::string(UXTransitionFade));
        fade->setDuration(kFadeDuration);
        layer->addAnimation_forKey(fade.get(), kFadeAnimationKey);
    }
    // Recorded whether or not a fade was added, null included, so the next update compares with
    // what is shown now.
    _currentCaptionStorage = Weak<RVWPStorage>(now);
}

void HXWGalleryCaptionRep::obRegister(OBRegistry& r) {
    using C = HXWGalleryCaptionRep;
    r.def<C, HXContainerRep>("HXWGalleryCaptionRep")
        .factory([] { return Ref<OBObject>(adopt(new HXWGalleryCaptionRep())); })
        .dispatched("updateFromLayout", &C::impl_updateFromLayout)
        .exposed("didCreateLayer:", &C::didCreateLayer)
        .exposed("didUpdateLayer:", &C::didUpdateLayer)
        .exposed("currentCaptionStorage", &C::currentCaptionStorage);
}
