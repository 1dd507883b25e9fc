/*
 * Registers the effect base class under OBObject, with no methods or properties.
 */
#include "platform/ui/UXVisualEffect.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(UXVisualEffect);

void UXVisualEffect::obRegister(OBRegistry& r) { r.def<UXVisualEffect, OBObject>("UXVisualEffect"); }
