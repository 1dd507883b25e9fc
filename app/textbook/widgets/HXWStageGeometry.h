#pragma once
// Where a widget's stage sits and how round its corners are, as the importer
// read them; fixed once made. A frame or radius that is not finite reads as
// zero: a book's bad numbers must not reach the layout.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class OBRegistry;

class HXWStageGeometry : public OBObject {
public:
    static Ref<HXWStageGeometry> makeWithFrame_cornerRadius(GFRect frame, double cornerRadius);  // "initWithFrame:cornerRadius:"
    GFRect frame() const noexcept { return _frame; }                  // "frame"
    double cornerRadius() const noexcept { return _cornerRadius; }    // "cornerRadius"
    static void obRegister(OBRegistry&);

private:
    HXWStageGeometry(GFRect frame, double radius) : _frame(frame), _cornerRadius(radius) {}
    GFRect _frame;
    double _cornerRadius;
};
