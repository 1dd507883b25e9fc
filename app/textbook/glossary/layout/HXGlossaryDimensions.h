/*
 * Declares colour getters that need no instance; the private constructor keeps outside code from
 * making one.
 */
#pragma once
// The glossary screens' shared colours.

#include "platform/core/OBObject.h"

class OBRegistry;
class RVUColor;

class HXGlossaryDimensions : public OBObject {
public:
    static Ref<RVUColor> definitionBackgroundColor();
    static Ref<RVUColor> definitionScrollViewBackgroundColor();
    static Ref<RVUColor> definitionsViewBackgroundColor();

    static void obRegister(OBRegistry&);

private:
    HXGlossaryDimensions() = default;
};
