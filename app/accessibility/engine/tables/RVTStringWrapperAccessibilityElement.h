#pragma once
// A header text handed out by a cell as its column or row header: one element
// per text per table rep, kept in the rep's header cache, so cells of one
// column share it.
#include "app/accessibility/engine/RVAccessibilityElement.h"

#include <string>

class RVTStringWrapperAccessibilityElement : public RVAccessibilityElement {
public:
    // "stringWrapperAccessibilityElementWithTableRep:string:": none for no rep or an empty text.
    static Ref<OBObject> stringWrapperAccessibilityElementWithTableRep_string(OBObject* tableRep, const std::string& text);

    static void obRegister(OBRegistry&);

protected:
    RVTStringWrapperAccessibilityElement() = default;
};
