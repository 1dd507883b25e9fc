#pragma once
// Asked when a presentation meets a compact width: which style to show in
// instead. The form with traits is asked first; both are optional.

#include "platform/core/OBObject.h"

class UXPresentationController;
class UXTraitCollection;

class UXAdaptivePresentationControllerDelegate {
public:
    virtual ~UXAdaptivePresentationControllerDelegate() = default;
    // "adaptivePresentationStyleForPresentationController:traitCollection:"
    virtual int64_t adaptivePresentationStyleForPresentationController_traitCollection(UXPresentationController*,
                                                                                       UXTraitCollection*) {
        return 0;
    }
    // "adaptivePresentationStyleForPresentationController:"
    virtual int64_t adaptivePresentationStyleForPresentationController(UXPresentationController*) { return 0; }
};
