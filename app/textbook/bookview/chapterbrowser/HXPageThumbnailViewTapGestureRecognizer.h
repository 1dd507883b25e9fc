#pragma once
// The page thumbnail's tap: the toolkit's tap, telling a delegate that adopts
// the thumbnail's tap protocol when touches begin (after the tap has seen
// them) and when it resets (after the tap has reset). Main thread only.

#include "platform/ui/UXTapGestureRecognizer.h"

class OBRegistry;

class HXPageThumbnailViewTapGestureRecognizer : public UXTapGestureRecognizer {
public:
    HXPageThumbnailViewTapGestureRecognizer() = default;
    static Ref<HXPageThumbnailViewTapGestureRecognizer> makeWithTarget_action(OBObject* target, OBSel action) {
        return UXGestureRecognizer::makeWithTarget_action<HXPageThumbnailViewTapGestureRecognizer>(target, action);
    }

    static void obRegister(OBRegistry&);

private:
    void impl_touchesBegan(const UXTouchSet& touches, UXEvent* event);
    void impl_reset();
};
