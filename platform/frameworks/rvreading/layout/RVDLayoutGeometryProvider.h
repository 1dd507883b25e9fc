#pragma once
// A parent that places its children itself (a page, a widget): asked first for
// each child's geometry; none leaves the child to its info.

class RVDLayout;
class RVDLayoutGeometry;
class OBRegistry;

#include "platform/core/OBObject.h"

class RVDLayoutGeometryProvider {
public:
    virtual ~RVDLayoutGeometryProvider() = default;
    virtual Ref<RVDLayoutGeometry> layoutGeometryForLayout(RVDLayout* layout) = 0;  // "layoutGeometryForLayout:"
};

void obRegisterLayoutGeometryProviderProtocol(OBRegistry& r);
