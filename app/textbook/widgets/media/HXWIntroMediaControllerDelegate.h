#pragma once
// What the book's intro media model asks of the screen that shows it: the info
// of a strip of controls to show over a movie (none for no strip) and the size
// of the view the media fills.

#include "platform/draw/GFGeometry.h"

class OBObject;
class OBRegistry;
class RVDInfo;
class HXWIntroMediaController;

inline constexpr const char* HXWIntroMediaControllerDelegateProtocol = "HXWIntroMediaControllerDelegate";

class HXWIntroMediaControllerDelegate {
public:
    virtual ~HXWIntroMediaControllerDelegate() = default;
    // "controlsInfoForIntroMediaController:"
    virtual RVDInfo* controlsInfoForIntroMediaController(HXWIntroMediaController* controller) = 0;
    // "hostViewSizeForIntroMediaController:"
    virtual GFSize hostViewSizeForIntroMediaController(HXWIntroMediaController* controller) = 0;
};
