/*
 * Holds the state shared by compose sheets: the attachments gathered, whether the device permits
 * the sheet, and a flag that lets it finish once.
 */
#include "platform/ui/UXComposeSheetController.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSDeviceProperties.h"

OB_REGISTERS(UXComposeSheetController);

bool UXComposeSheetController::deviceAllows(std::string_view property) {
    OBValue v = PSDeviceProperties::storedValueForKey(property);
    // A property that is unset, or set to something other than a number, counts as allowed; only a
    // false number refuses.
    return !v.isNumber() || v.boolValue();
}

void UXComposeSheetController::addAttachment(OBData data, std::string type, std::string fileName) {
    _attachments.push_back({std::move(data), std::move(type), std::move(fileName)});
}

bool UXComposeSheetController::markFinished() {
    // The flag is set on the first call, so a caller can report the result only when this answers
    // true.
    if (_finished) return false;
    _finished = true;
    return true;
}

void UXComposeSheetController::obRegister(OBRegistry& r) {
    r.def<UXComposeSheetController, UXViewController>("UXComposeSheetController")
        .property("subject", &UXComposeSheetController::subject, &UXComposeSheetController::setSubject)
        .exposed("isFinished", &UXComposeSheetController::isFinished);
}
