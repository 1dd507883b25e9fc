// Geometries as the inspector shows them: frame, origin, size and the rotation
// in degrees, and the order of two infos' positions (top to bottom, then left
// to right).
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"

#include <cmath>

namespace {

// The rotation of a transform in degrees as the inspector shows it: clockwise on screen, 0 up to 360.
double inspectorAngle(const GFAffineTransform& t) {
    if (!std::isfinite(t.a) || !std::isfinite(t.b) || (t.a == 0 && t.b == 0)) return 0;
    double degrees = -std::atan2(t.b, t.a) * 180 / M_PI;
    degrees = std::fmod(degrees, 360);
    if (degrees < 0) degrees += 360;
    return degrees == 360 ? 0 : degrees;
}

int64_t compare(double a, double b) {
    if (a < b) return -1;
    return a == b ? 0 : 1;
}

}  // namespace

OB_REGISTERS_FN(obRegisterRVDLayoutGeometryAccessibility);

void obRegisterRVDLayoutGeometryAccessibility(OBRegistry&) {
    RVAccessibilitySafeCategoryDefinition("RVDLayoutGeometryAccessibility", "RVDLayoutGeometry")
        .method("_rvaxFrame", +[](OBObject* self, OBSel) { return rvaxGFRectValueForKey(self, "frame"); })
        .method("rvaxOrigin", +[](OBObject* self, OBSel) { return rvaxGFRectValueForKey(self, "frame").origin; })
        .method("rvaxSize", +[](OBObject* self, OBSel) { return rvaxGFRectValueForKey(self, "frame").size; })
        .method("rvaxAngle", +[](OBObject* self, OBSel) { return inspectorAngle(rvaxGFAffineTransformValueForKey(self, "transform")); });

    // An info's geometry answers the inspector's questions too: the layout hands its info's to the inspector.
    RVAccessibilitySafeCategoryDefinition("RVDInfoGeometryAccessibility", "RVDInfoGeometry")
        .method("rvaxPosition", +[](OBObject* self, OBSel) { return rvaxGFPointValueForKey(self, "position"); })
        .method("rvaxOrigin", +[](OBObject* self, OBSel) { return rvaxGFPointValueForKey(self, "position"); })
        .method("rvaxSize", +[](OBObject* self, OBSel) { return rvaxGFSizeValueForKey(self, "size"); })
        .method("rvaxAngle", +[](OBObject* self, OBSel) { return rvaxDoubleValueForKey(self, "angle"); })
        .method("_rvaxCompareGFFloat:toGFFloat:", +[](OBObject*, OBSel, double a, double b) { return compare(a, b); })
        .method("rvaxCompareToInfoGeometry:", +[](OBObject* self, OBSel, OBObject* other) {
            const GFPoint a = rvaxGFPointValueForKey(self, "position");
            const GFPoint b = other ? rvaxGFPointValueForKey(other, "position") : GFPoint{NAN, NAN};
            const int64_t byY = compare(a.y, b.y);
            return byY != 0 ? byY : compare(a.x, b.x);
        });
}
