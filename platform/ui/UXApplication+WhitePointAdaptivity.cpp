/*
 * Asks the key window's root view controller for its style by selector and keeps the answer in one
 * process-wide value, which is read back later.
 */
#include "platform/ui/UXApplication+WhitePointAdaptivity.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

namespace {

int64_t applied = 0;

}  // namespace

void updateWhitePointAdaptivityStyle() {
    static const OBSel preferred = obSel("_preferredWhitePointAdaptivityStyle");
    UXWindow* window = UXWindow::keyWindow();
    UXViewController* root = window ? window->rootViewController() : nullptr;
    // No key window, no root, no such method, or an answer that is not a number: each ends as 0.
    const OBValue answer = root && obRespondsToSelector(root, preferred) ? obSendBoxed(root, preferred) : OBValue();
    // The presentation: nothing on a desktop display but the record of the style.
    applied = answer.isNumber() ? answer.longLongValue() : 0;
}

int64_t currentWhitePointAdaptivityStyle() { return applied; }

void updateWhitePointAdaptivityStyleFromRuntime(OBObject*, OBSel) { updateWhitePointAdaptivityStyle(); }
