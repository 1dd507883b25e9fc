#pragma once
// The layout of a text box drawn as a picture: its culling frame is the box's
// and, when it holds text, that of every line of it, so lines that spill out of
// the box are in the picture too.

#include "platform/frameworks/rvreading/layout/RVWPShapeLayout.h"

class HXImagerWPShapeLayout : public RVWPShapeLayout {
public:
    static Ref<HXImagerWPShapeLayout> makeWithInfo(RVDInfo* info);
    static void obRegister(OBRegistry&);

private:
    HXImagerWPShapeLayout() = default;
    GFRect impl_frameForCulling();
};
