#pragma once
// The text box a study card's text is laid out in: the engine's text shape, laid out by
// HXNoteCardShapeLayout, which can leave out the alignment of equations (a one-paragraph text, such as a
// single formula, stays where the card's alignment puts it).

#include "platform/frameworks/rvreading/infos/RVWPShapeInfo.h"

class HXNoteCardShapeInfo : public RVWPShapeInfo {
public:
    static Ref<HXNoteCardShapeInfo> makeWithContext_geometry_style_wpStorage(RVPObjectContext* context,
                                                                            Ref<RVDInfoGeometry> geometry,
                                                                            Ref<RVDShapeStyle> style,
                                                                            Ref<RVWPStorage> storage);
    bool ignoreEquationAlignment() const noexcept { return _ignoreEquationAlignment; }
    void setIgnoreEquationAlignment(bool on) { _ignoreEquationAlignment = on; }

    static void obRegister(OBRegistry&);

private:
    using RVWPShapeInfo::RVWPShapeInfo;
    OBClass* impl_layoutClass() { return classNamed("HXNoteCardShapeLayout"); }

    bool _ignoreEquationAlignment = false;
};
