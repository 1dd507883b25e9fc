#pragma once
// A reading position on a flow page held still while chunk estimates give way
// to real heights: a chunk and an offset below its top, made for a canvas
// point. Its drift tells how far the anchored text has moved down since.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class HXFlowPageController;
class OBRegistry;

class HXFlowLayoutAnchor : public OBObject {
public:
    // "initWithPageController:absoluteOffset:": the controller is held.
    static Ref<HXFlowLayoutAnchor> makeWithPageController_absoluteOffset(HXFlowPageController* controller,
                                                                         GFPoint absoluteOffset);

    HXFlowPageController* pageController() const noexcept { return _pageController.get(); }
    uint64_t bodyIndex() const noexcept { return _bodyIndex; }
    double offsetFromBodyTop() const noexcept { return _offsetFromBodyTop; }
    GFPoint originalAbsoluteOffset() const noexcept { return _originalAbsoluteOffset; }
    void setOriginalAbsoluteOffset(GFPoint offset) { _originalAbsoluteOffset = offset; }
    // Where the anchored text stands now less where it stood: only y is meant.
    GFPoint deltaFromOriginalOffset();

    static void obRegister(OBRegistry&);

private:
    HXFlowLayoutAnchor(HXFlowPageController* controller, GFPoint absoluteOffset);

    Ref<HXFlowPageController> _pageController;
    uint64_t _bodyIndex = 0;
    double _offsetFromBodyTop = 0;
    GFPoint _originalAbsoluteOffset;
};
