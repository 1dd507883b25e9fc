/*
 * Stores a drawable's place and announces each change through willModify before the field is
 * written.
 */
#include "HXWGutterObjectPositioning.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXWGutterObjectPositioning);

void HXWGutterObjectPositioning::setBodyCharIndex(uint64_t index) {
    // Sent even when the new index equals the old one, and while the old value can still be read.
    willModify();
    _bodyCharIndex = index;
}

void HXWGutterObjectPositioning::setOffset(GFSize offset) {
    willModify();
    _offset = offset;
}

void HXWGutterObjectPositioning::obRegister(OBRegistry& r) {
    r.def<HXWGutterObjectPositioning, RVPObject>("HXWGutterObjectPositioning")
        .exposed("bodyCharIndex", &HXWGutterObjectPositioning::bodyCharIndex)
        .exposed("setBodyCharIndex:", &HXWGutterObjectPositioning::setBodyCharIndex);
}
