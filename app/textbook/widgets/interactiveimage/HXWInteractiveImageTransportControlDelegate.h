#pragma once
// What the transport strip's rep tells and asks the interactive image's
// controller: a view was chosen, and whether the strip takes touches now.

#include "platform/core/OBObject.h"

#include <cstdint>

class HXWInteractiveImageTransportControlDelegate {
public:
    virtual ~HXWInteractiveImageTransportControlDelegate() = default;
    // "transportControl:calloutOptionSelected:"
    virtual void transportControl_calloutOptionSelected(OBObject* control, uint64_t index) = 0;
    // "transportControl:isInteractionEnabledForRep:"
    virtual bool transportControl_isInteractionEnabledForRep(OBObject* control, OBObject* rep) = 0;
};
