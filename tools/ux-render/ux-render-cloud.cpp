/*
 * Turns a cloud tree into a root controller or a plain view, each builder answering null when its
 * key is absent. The two builders test different keys and don't look at each other's, so a tree
 * with both gets a result from each and the caller's order decides which one shows.
 */
#include "tools/ux-render/ux-render-cloud.h"

#include "app/library/cloudbooks/FLUbiquityWelcomeViewController.h"
#include "app/library/screen/FLBadgedButton.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/vxcommoncore/VXUbiquityStatusMonitor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXView.h"

bool isCloudTree(const OBValue& tree) {
    return tree.isDictionary() && (!tree["cloudWelcome"].isNull() || tree["badgedButtons"].isArray());
}

Ref<UXViewController> buildCloudController(const OBValue& tree) {
    if (tree["cloudWelcome"].isNull()) return nullptr;
    return FLUbiquityWelcomeViewController::initWithDelegate_ubiquityStatusMonitor_completion(nullptr, VXUbiquityStatusMonitor::make(),
                                                                                             nullptr);
}

Ref<UXView> buildCloudView(const OBValue& tree, GFRect bounds) {
    if (!tree["badgedButtons"].isArray()) return nullptr;
    Ref<UXView> row = UXView::make(bounds);
    row->setBackgroundColor(UXColor::whiteColor());
    GFFloat x = 20;
    for (const OBValue& count : tree["badgedButtons"].array()) {
        Ref<FLBadgedButton> button = FLBadgedButton::make({{x, 40}, {44, 44}});
        button->setBackgroundColor(UXColor::colorWithWhite_alpha(0.85, 1));
        // An entry that is not a number still gets its button, with the value 0, so positions keep
        // matching the array.
        button->setValue(count.isNumber() ? uint64_t(count.longLongValue()) : 0);
        row->addSubview(button.get());
        // Buttons 44 wide start at 20, 100, 180 and so on, leaving gaps of 36; the row neither
        // wraps nor stops at the bounds' right edge.
        x += 80;
    }
    return row;
}
