#pragma once
// What an expanded rep may ask of the expanded view showing it: its panels
// animated or laid out again, its state (1 while expanding) and the rep on the
// page it came from. The expanded view controller answers it.

#include "platform/core/OBObject.h"

#include <cstdint>

inline constexpr const char* HXWExpandedRepControllerProtocol = "HXWExpandedRepController";

class HXWExpandedRepController {
public:
    enum State : int64_t { HXWExpandedRepControllerStateExpanding = 1 };
    virtual ~HXWExpandedRepController() = default;
    // "expandedRepControllerInvalidateChildrenInPanel:invalidateWPAuto:"
    virtual void expandedRepControllerInvalidateChildrenInPanel_invalidateWPAuto(int64_t panel, bool wpAuto) = 0;
    virtual OBObject* expandedRepSourceRep() = 0;  // "expandedRepSourceRep"
    // "expandedRepControllerAnimatePanel:withCrossFadeContent:backgroundLayout:duration:"
    virtual void expandedRepControllerAnimatePanel_withCrossFadeContent_backgroundLayout_duration(int64_t panel, bool crossFade,
                                                                                                  bool backgroundLayout,
                                                                                                  double duration) = 0;
    virtual void expandedRepControllerUpdatePanelVisibility() = 0;  // "expandedRepControllerUpdatePanelVisibility"
    virtual int64_t expandedRepControllerState() = 0;             // "expandedRepControllerState"
    virtual bool expandedRepControllerHasRoomForPanels() = 0;     // "expandedRepControllerHasRoomForPanels"
};
