#pragma once
// What the text layout hands a storage's glyph-line hooks: a delegate (a
// style provider's, an adornment's) that may say a text source is not to be
// filtered at all. Without a delegate, or when it does not answer, the text is
// filtered.

#include "platform/core/OBObject.h"

class OBRegistry;

inline constexpr const char* RVWPGlyphlinePropertiesFilterDelegateProtocol = "RVWPGlyphlinePropertiesFilterDelegate";

class RVWPGlyphlinePropertiesFilterDelegate {
public:
    virtual ~RVWPGlyphlinePropertiesFilterDelegate() = default;
    // "shouldFilterTextSource:", optional: the source is the storage being laid out.
    virtual bool shouldFilterTextSource(OBObject*) { return true; }
};

// The delegate's answer for the source: YES without a delegate or when it does not answer.
bool RVWPShouldFilterTextSource(OBObject* delegate, OBObject* source);

void obRegisterGlyphlinePropertiesFilterDelegateProtocol(OBRegistry& r);
