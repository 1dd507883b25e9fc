/*
 * Registers the character style class with the runtime as a kind of RVSStyle; it adds no selectors
 * of its own.
 */
#include "platform/frameworks/rvreading/styles/RVWPCharacterStyle.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(RVWPCharacterStyle);

void RVWPCharacterStyle::obRegister(OBRegistry& r) { r.def<RVWPCharacterStyle, RVSStyle>("RVWPCharacterStyle"); }
