#pragma once
// The strings of a text token.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class OBRegistry;

class FormulonMathMLTokenContent : public OBObject {
public:
    static Ref<FormulonMathMLTokenContent> make() { return adopt(new FormulonMathMLTokenContent()); }

    // Read by key under these names; the tests build trees through them.
    std::vector<std::string> mChildren;

    static void obRegister(OBRegistry&);

protected:
    FormulonMathMLTokenContent() = default;
};
