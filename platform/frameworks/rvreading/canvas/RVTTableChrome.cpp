/*
 * Holds two layers and places them just outside a table's top and left edges; the frames are read
 * back from the layers, so no second copy can drift.
 */
#include "RVTTableChrome.h"

#include "platform/core/OBRegistry.h"
#include "platform/ui/UXLayer.h"

OB_REGISTERS(RVTTableChrome);

Ref<RVTTableChrome> RVTTableChrome::make() {
    Ref<RVTTableChrome> chrome = adopt(new RVTTableChrome());
    chrome->mChromeColumnBodyLayer = UXLayer::make();
    chrome->mChromeRowBodyLayer = UXLayer::make();
    return chrome;
}

// A table at (100, 50) sized 300 by 200 gets its column band at (100, 30), 300 by 20, and its row
// band at (80, 50), 20 by 200. The corner between them stays uncovered.
void RVTTableChrome::updateForTableFrame(GFRect table) {
    mChromeColumnBodyLayer->setFrame({{table.origin.x, table.origin.y - kBandThickness}, {table.size.width, kBandThickness}});
    mChromeRowBodyLayer->setFrame({{table.origin.x - kBandThickness, table.origin.y}, {kBandThickness, table.size.height}});
}

GFRect RVTTableChrome::columnBandFrame() const { return mChromeColumnBodyLayer->frame(); }
GFRect RVTTableChrome::rowBandFrame() const { return mChromeRowBodyLayer->frame(); }

void RVTTableChrome::obRegister(OBRegistry& r) {
    r.def<RVTTableChrome, OBObject>("RVTTableChrome")
        .ivar("mChromeColumnBodyLayer", &RVTTableChrome::mChromeColumnBodyLayer, "@\"UXLayer\"")
        .ivar("mChromeRowBodyLayer", &RVTTableChrome::mChromeRowBodyLayer, "@\"UXLayer\"");
}
