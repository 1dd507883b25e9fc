/*
 * Builds errors in VIErrorDomain, either from a code with an optional description or from the
 * framework's localized texts.
 */
#include "platform/frameworks/storefw/VIError.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/storefw/VIUserNotification.h"

Ref<OBError> VIError(int64_t code, std::string_view description) {
    // Without a description the error carries just domain and code, not an empty text.
    if (description.empty()) return OBError::make(std::string(VIErrorDomain), code);
    return OBError::make(std::string(VIErrorDomain), code, description);
}

Ref<OBError> VIDeviceIncompatibleAppErrorWithAppTitle(std::string_view title) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<VIUserNotification>());
    // The lookup key itself contains %@ and is passed unformatted; the title goes into the text
    // that the lookup returns.
    std::string reason = obStringWithFormat(bundle->localizedStringForKey("DEVICE_INCOMPATIBLE_APP_REASON_%@"), OBValue(std::string(title)));
    return OBError::make(std::string(VIErrorDomain), VIErrorDeviceIncompatibleApp,
                         OBDictionary{{std::string(OBLocalizedDescriptionKey), bundle->localizedStringForKey("DEVICE_INCOMPATIBLE_APP_TITLE")},
                                      {std::string(OBLocalizedFailureReasonErrorKey), reason}});
}
