#pragma once
// An anchor the navigator can move to (a storage range, a page, and the kinds
// of the annotation, glossary and navigation code above the model).

#include "app/textbook/model/HXModelBoundAnchor.h"

class HXModelNavigableAnchor : public HXModelBoundAnchor {
public:
    static void obRegister(OBRegistry&);

protected:
    using HXModelBoundAnchor::HXModelBoundAnchor;
};
