/*
 * Makes the shape info from its context, geometry, style and storage, and registers it with the
 * object runtime, where its equation flag can be read and written by name and its layout class is
 * dispatched.
 */
#include "HXNoteCardShapeInfo.h"

#include "platform/core/OBRegistry.h"

OB_REGISTERS(HXNoteCardShapeInfo);

Ref<HXNoteCardShapeInfo> HXNoteCardShapeInfo::makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                                      Ref<RVDInfoGeometry> geometry,
                                                                                      Ref<RVDShapeStyle> style,
                                                                                      Ref<RVWPStorage> storage) {
    return adopt(new HXNoteCardShapeInfo(context, std::move(geometry), std::move(style), std::move(storage)));
}

void HXNoteCardShapeInfo::obRegister(OBRegistry& r) {
    using C = HXNoteCardShapeInfo;
    // The dispatched layoutClass finds HXNoteCardShapeLayout by its registered name, so renaming
    // that registration would break the link between the two.
    r.def<C, RVWPShapeInfo>("HXNoteCardShapeInfo")
        .factory({})
        .ivar("_ignoreEquationAlignment", &C::_ignoreEquationAlignment)
        .property("ignoreEquationAlignment", &C::ignoreEquationAlignment, &C::setIgnoreEquationAlignment)
        .dispatched("layoutClass", &C::impl_layoutClass);
}
