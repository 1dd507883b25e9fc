/*
 * Adds a style and a path source to a drawable info and names the layout and rep classes that go
 * with it. The getters lend plain pointers, while the info itself holds counted references.
 */
#pragma once
// A drawn shape: an outline from its path source, filled and stroked as its
// style says.

#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"

#include "platform/frameworks/rvreading/infos/RVDPathSource.h"
#include "platform/frameworks/rvreading/styles/RVDShapeStyle.h"

class RVDShapeInfo : public RVDDrawableInfo {
public:
    // "initWithContext:geometry:style:pathSource:"
    static Ref<RVDShapeInfo> makeWithContext_geometry_style_pathSource(RVPObjectContext* context,
                                                                       Ref<RVDInfoGeometry> geometry,
                                                                       Ref<RVDShapeStyle> style,
                                                                       Ref<RVDPathSource> pathSource);

    // The pointer is borrowed: a later setPathSource may release the source, so take a Ref to keep
    // it longer.
    RVDPathSource* pathSource() const noexcept { return _pathSource.get(); }  // "pathSource"
    void setPathSource(Ref<RVDPathSource> source);                            // sends willModify
    RVDShapeStyle* shapeStyle() const noexcept { return _style.get(); }       // "shapeStyle"
    void setShapeStyle(Ref<RVDShapeStyle> style);

    static void obRegister(OBRegistry&);

protected:
    // Protected, so derived infos can hand their parts up while other code goes through the make
    // method.
    RVDShapeInfo(RVPObjectContext* context, Ref<RVDInfoGeometry> geometry, Ref<RVDShapeStyle> style,
                 Ref<RVDPathSource> pathSource);

private:
    // Looked up by name when asked, so this header needs no include of the layout class.
    OBClass* impl_layoutClass() { return classNamed("RVDShapeLayout"); }
    OBClass* impl_repClass() { return classNamed("RVDShapeRep"); }

    Ref<RVDShapeStyle> _style;
    Ref<RVDPathSource> _pathSource;
};
