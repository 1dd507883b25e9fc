#pragma once
// Black stays black; every other colour becomes white (text drawn over a page
// colour that must stay readable).
#include "platform/core/OBObject.h"

class UXColor;

Ref<UXColor> blackOrWhiteColor(const UXColor* color);
