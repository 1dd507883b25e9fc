#pragma once
// What a self-contained text controller tells its owner: the size its view took
// after the text was laid out again (at most the maximum height).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

inline constexpr const char* RVWSelfContainedWPViewControllerDelegateProtocol = "RVWSelfContainedWPViewControllerDelegate";

class RVWSelfContainedWPViewControllerDelegate {
public:
    virtual ~RVWSelfContainedWPViewControllerDelegate() = default;
    // "selfContainedWPViewController:didChangeSize:"
    virtual void selfContainedWPViewController_didChangeSize(OBObject* controller, GFSize size) = 0;
};
