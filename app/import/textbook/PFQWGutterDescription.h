#pragma once
// What a gutter part of an anchored object hands its anchored drawable in the
// flow layout: the gutter element's style properties, its geometry from
// "data-geometry", its "data-gutter-order" when given, and the image and
// paragraph style among its children. Plain values, one per gutter.

#include "app/import/css/PFSPropertySet.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/styles/RVSStyle.h"

#include <optional>

class OBRegistry;

class PFQWGutterDescription : public OBObject {
public:
    static Ref<PFQWGutterDescription> make() { return adopt(new PFQWGutterDescription()); }

    Ref<PFSPropertySet> properties;
    Ref<RVDInfoGeometry> geometry;
    std::optional<int64_t> gutterOrder;
    Ref<RVDImageInfo> image;
    Ref<RVSStyle> paragraphStyle;

    static void obRegister(OBRegistry&);

private:
    PFQWGutterDescription() = default;
};
