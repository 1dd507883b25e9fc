#pragma once
// How a token is set: its script variant (2 bold, 3 italic).

#include "platform/core/OBObject.h"

#include <cstdint>

class OBRegistry;

class FormulonMathMLFontStyling : public OBObject {
public:
    static Ref<FormulonMathMLFontStyling> make() { return adopt(new FormulonMathMLFontStyling()); }

    // Read by key under these names; the tests build trees through them.
    int32_t scriptVariant = 0;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLFontStyling() = default;
};
