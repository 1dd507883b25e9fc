/*
 * Holds what the concrete activities share: the list of built-in types, the one-time completion,
 * and helpers that test and join the text among the items. A subclass uses the helpers while it is
 * asked and prepared, and calls activityDidFinish when its work or its composer ends.
 */
#include "app/reader/sharing/VXActivity.h"

#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/ui/UXViewController.h"

OB_REGISTERS(VXActivity);

const std::vector<std::string>& VXActivity::activityTypes() {
    // The order counts: VXActivityController copies this list, removes the served types and keeps
    // the rest as they stand here.
    static const std::vector<std::string> types = {
        std::string(VXActivityTypePostToFacebook),   std::string(VXActivityTypePostToTwitter),
        std::string(VXActivityTypePostToWeibo),      std::string(VXActivityTypeMessage),
        std::string(VXActivityTypeMail),             std::string(VXActivityTypePrint),
        std::string(VXActivityTypeCopyToPasteboard), std::string(VXActivityTypeAssignToContact),
        std::string(VXActivityTypeSaveToCameraRoll), std::string(VXActivityTypeAddToReadingList),
        std::string(VXActivityTypePostToFlickr),     std::string(VXActivityTypePostToVimeo),
        std::string(VXActivityTypePostToTencentWeibo), std::string(VXActivityTypeNearshare),
        std::string(VXActivityTypeOpenInFolians),
    };
    return types;
}

void VXActivity::activityDidFinish(bool completed) {
    // The member is emptied before the call, so a second finish, even one made from inside the
    // completion, finds nothing to call, and a completion set by the callback is kept.
    Completion completion = std::move(_completion);
    _completion = nullptr;
    if (completion) completion(completed);
}

bool VXActivity::hasTextItem(const OBArray& items, bool orURL) {
    for (const OBValue& item : items)
        if (item.isString() || (orURL && item.objectAs<OBURL>())) return true;
    return false;
}

std::string VXActivity::joinedStrings(const OBArray& items) {
    // URLs and other objects are skipped: "one ", a URL and "two" give "one two".
    std::string text;
    for (const OBValue& item : items)
        if (item.isString()) text += item.string();
    return text;
}

void VXActivity::obRegister(OBRegistry& r) {
    r.def<VXActivity, OBObject>("VXActivity")
        .classMethod("activityTypes", +[]() { return VXActivity::activityTypes(); })
        .exposed("activityType", &VXActivity::activityType)
        .exposed("activityTitle", &VXActivity::activityTitle)
        .exposed("canPerformActivityItems:", &VXActivity::canPerformActivityItems)
        .exposed("prepareWithActivityItems:", &VXActivity::prepareWithActivityItems)
        .exposed("performActivity", &VXActivity::performActivity)
        .exposed("activityDidFinish:", &VXActivity::activityDidFinish);
}
