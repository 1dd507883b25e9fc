#pragma once
// The rep of a gallery's caption: when the gallery moves to an item with
// another caption, the text cross-fades to the new one instead of jumping.

#include "app/textbook/widgets/reps/HXContainerRep.h"

class OBRegistry;
class RVWPStorage;
class UXLayer;

class HXWGalleryCaptionRep : public HXContainerRep {
public:
    static constexpr double kFadeDuration = 0.15;

    // The caption the rep last showed; not held.
    RVWPStorage* currentCaptionStorage() const;
    void didCreateLayer(UXLayer* layer);  // "didCreateLayer:"
    void didUpdateLayer(UXLayer* layer);  // "didUpdateLayer:"

    static void obRegister(OBRegistry&);

private:
    HXWGalleryCaptionRep() = default;
    RVWPStorage* delegateCaptionStorage() const;
    void impl_updateFromLayout();

    Weak<RVWPStorage> _currentCaptionStorage;
    bool _layerCreated = false;
};
