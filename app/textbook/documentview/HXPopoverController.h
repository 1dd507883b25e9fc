#pragma once
// The textbook's pop-over: the kit's pop-over that, once presented, follows
// the keyboard only (it shrinks above it and comes back when it hides), and
// announces its dismissal to the engine.

#include "app/mediacore/controllers/VXPopoverController.h"

#include <string_view>

// Posted with the pop-over as object once it has been dismissed.
inline constexpr std::string_view RVKDidDismissPopoverNotification = "RVKDidDismissPopoverNotification";

class HXPopoverController : public VXPopoverController {
public:
    static Ref<HXPopoverController> makeWithContentViewController(UXViewController* content);

    static void obRegister(OBRegistry&);

protected:
    HXPopoverController() = default;

private:
    void impl_presentPopoverFromRect(GFRect rect, UXView* view, uint64_t arrows, bool animated);
    void impl_dismissPopoverAnimated(bool animated);
};
