// The flowing-book reader's toolbar rows as the interface runs: insets that
// follow the interface orientation, and the rows mirrored when the whole
// interface reads right to left.

#include "FLFlowingBookViewController.h"

#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>

void FLFlowingBookViewController::updateToolbarOrientationInsets() {
    const UXInterfaceOrientation orientation = UXScreen::mainScreen()->interfaceOrientation();
    const bool portrait = orientation == UXInterfaceOrientationPortrait || orientation == UXInterfaceOrientationPortraitUpsideDown;
    // The chevron and the list picture sit closer to the edge while the device stands upright.
    const GFEdgeInsets edge{0, portrait ? GFFloat(-18) : GFFloat(0), 0, 0};
    if (_libraryButton) _libraryButton->setTitleEdgeInsets(edge);
    if (_tocButton) _tocButton->setImageEdgeInsets(edge);
    if (_resumeButton) _resumeButton->setTitleEdgeInsets(portrait ? GFEdgeInsets{} : GFEdgeInsets{0, 7, 0, -7});
}

bool FLFlowingBookViewController::interfaceRunsRightToLeft() {
    // Tools and tests run without an application object; the device's setting decides alike.
    UXApplication* app = UXApplication::sharedApplication();
    const UXUserInterfaceLayoutDirection direction =
        app ? app->userInterfaceLayoutDirection() : UXApplication::preferredLayoutDirection();
    return direction == UXUserInterfaceLayoutDirectionRightToLeft;
}

void FLFlowingBookViewController::mirrorToolbarGroupsForInterface(std::vector<Ref<UXBarButtonItem>>& top,
                                                                  std::vector<Ref<UXBarButtonItem>>& topRight,
                                                                  std::vector<Ref<UXBarButtonItem>>& bottomLeft,
                                                                  std::vector<Ref<UXBarButtonItem>>& bottomRight) {
    if (!interfaceRunsRightToLeft()) return;
    // Each side takes the other's group, read from the outer edge in.
    std::swap(top, topRight);
    std::swap(bottomLeft, bottomRight);
    for (std::vector<Ref<UXBarButtonItem>>* group : {&top, &topRight, &bottomLeft, &bottomRight})
        std::reverse(group->begin(), group->end());
}
