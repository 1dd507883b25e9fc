#pragma once
// What text wraps around and what holds such things. A layout is wrappable when
// its drawable info has an exterior wrap: its polygon is its box (or outline)
// in root coordinates. A wrappable parent answers, for a text child, the
// wrappables it must keep clear of; the text is validated after them.

#include "platform/core/OBObject.h"

#include <vector>

class OBRegistry;
#include "platform/frameworks/rvreading/infos/RVDExteriorTextWrap.h"
class RVDLayout;
#include "platform/frameworks/rvreading/layout/RVDWrapPolygon.h"

class RVDWrappable {
public:
    virtual ~RVDWrappable() = default;
    virtual Ref<RVDWrapPolygon> wrapPolygon() = 0;           // "wrapPolygon": none without a wrap
    virtual RVDExteriorTextWrap* exteriorTextWrap() = 0;     // "exteriorTextWrap"
};

class RVDWrappableParent {
public:
    virtual ~RVDWrappableParent() = default;
    virtual std::vector<Ref<RVDLayout>> wrappablesForChildLayout(RVDLayout* child) = 0;  // "wrappablesForChildLayout:"
};

void obRegisterWrappableProtocols(OBRegistry& r);
