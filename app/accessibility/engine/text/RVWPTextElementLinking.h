#pragma once
// Fields and attachments link themselves to the text canvas controller, which
// holds them weakly and unlinks them when it goes; each finds its text rep, the
// rep on screen whose range holds it, through that controller.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string_view>

Ref<OBObject> rvaxTextLinkedCanvasController(const OBObject* element);
// Unregisters from the old controller and registers with the new; the same one (or none twice) does nothing.
void rvaxTextLinkToCanvasController(OBObject* element, OBObject* controller);
// The rep holding the position (not found: none), else the last rep showing the storage; what names
// the element in the report of a missing controller ("an attachment", "a field").
Ref<OBObject> rvaxTextParentTextRep(OBObject* element, uint64_t position, std::string_view what);
