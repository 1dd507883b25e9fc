/*
 * Performs in one step: the text kept by the preparation goes to the general pasteboard, even when
 * empty, and the activity finishes at once as completed, having no composer to wait for.
 */
#include "app/reader/sharing/VXActivityCopy.h"

#include "app/reader/sharing/VXActivityTypes.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXUniformTypeIdentifiers.h"
#include "platform/ui/UXPasteboard.h"

OB_REGISTERS(VXActivityCopy);

std::string VXActivityCopy::activityType() { return std::string(VXActivityTypeCopyToPasteboard); }

void VXActivityCopy::performActivity() {
    UXPasteboard::generalPasteboard()->setValue_forPasteboardType(OBValue(_text), kVXUTITypeText);
    activityDidFinish(true);
}

void VXActivityCopy::obRegister(OBRegistry& r) { r.def<VXActivityCopy, VXActivity>("VXActivityCopy").exposed("text", &VXActivityCopy::text); }
