#pragma once
// The engine's own paragraph values: what text is laid out with where no style
// gives a value, so a document can write them into its default paragraph style.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>

class RVSPropertySet;
class RVSStyle;

// "paragraphProperties": every property a paragraph style takes, the character ones included.
Ref<RVSPropertySet> paragraphProperties();
// "boxedDefaultValueForProperty:": the engine's value of a paragraph property; null where the engine
// has none of its own (a font name, tabs, a drop cap, the list labels) or for a property that is no
// paragraph property. A null-marker default (no fill) answers true in `isNullMarker`.
OBValue boxedDefaultValueForProperty(int32_t property, bool* isNullMarker = nullptr);
// Sets every paragraph property the style does not hold ("definesProperty:") to the engine's value.
void fillParagraphStyleWithDefaults(RVSStyle* style);
