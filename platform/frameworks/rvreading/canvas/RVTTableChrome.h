#pragma once
// The header bands a table shows while its layout says so: the column band
// (letters) along its top and the row band (numbers) along its left, each a
// layer in the canvas view's bounds.

#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

class OBRegistry;
class UXLayer;

class RVTTableChrome : public OBObject {
public:
    static constexpr GFFloat kBandThickness = 20;  // in canvas points, at any zoom
    static Ref<RVTTableChrome> make();

    // Places the bands around the table's frame in the canvas view's bounds.
    void updateForTableFrame(GFRect tableFrame);
    UXLayer* columnBodyLayer() const noexcept { return mChromeColumnBodyLayer.get(); }
    UXLayer* rowBodyLayer() const noexcept { return mChromeRowBodyLayer.get(); }
    GFRect columnBandFrame() const;
    GFRect rowBandFrame() const;

    static void obRegister(OBRegistry&);

private:
    RVTTableChrome() = default;
    Ref<UXLayer> mChromeColumnBodyLayer, mChromeRowBodyLayer;
};
