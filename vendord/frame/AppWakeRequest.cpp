#include "vendord/frame/AppWakeRequest.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(AppWakeRequest);

Ref<AppWakeRequest> AppWakeRequest::make() { return adopt(new AppWakeRequest()); }

Ref<AppWakeRequest> AppWakeRequest::kiosklyFinishRequestWithAppIdentifier_issueIdentifiers(std::string appIdentifier,
                                                                                          OBArray issueIdentifiers) {
    Ref<AppWakeRequest> request = make();
    request->appIdentifier = std::move(appIdentifier);
    request->launchOptions = OBDictionary{{"UXApplicationLaunchOptionsKiosklyDownloadsKey", OBValue(std::move(issueIdentifiers))}};
    request->processAssertionIdentifier = "com.orivane.vendord.finishdownload";
    request->processAssertionReason = std::string(AppWakeReasonBackgroundDownload);
    request->processAssertionInterval = 10;
    request->shouldLaunchApp = true;
    return request;
}

Ref<AppWakeRequest> AppWakeRequest::initWithDictionary(const OBValue& dictionary) {
    const OBValue& identifier = dictionary["applicationIdentifier"];
    if (!identifier.isString() || identifier.string().empty()) return nullptr;
    Ref<AppWakeRequest> request = make();
    request->appIdentifier = identifier.string();
    if (dictionary["launchOptions"].isDictionary()) request->launchOptions = dictionary["launchOptions"];
    if (dictionary["processAssertionName"].isString()) request->processAssertionIdentifier = dictionary["processAssertionName"].string();
    if (dictionary["processAssertionReason"].isString()) request->processAssertionReason = dictionary["processAssertionReason"].string();
    request->processAssertionInterval = dictionary["processAssertionDuration"].doubleValue();
    request->shouldLaunchApp = dictionary["shouldLaunchApplication"].boolValue();
    return request;
}

OBValue AppWakeRequest::copyDictionary() const {
    return OBDictionary{{"applicationIdentifier", appIdentifier},
                        {"launchOptions", launchOptions},
                        {"shouldLaunchApplication", shouldLaunchApp},
                        {"processAssertionName", processAssertionIdentifier},
                        {"processAssertionDuration", processAssertionInterval},
                        {"processAssertionReason", processAssertionReason}};
}

Ref<AppWakeRequest> AppWakeRequest::copy() const {
    Ref<AppWakeRequest> request = make();
    request->appIdentifier = appIdentifier;
    request->launchOptions = launchOptions;
    request->processAssertionIdentifier = processAssertionIdentifier;
    request->processAssertionReason = processAssertionReason;
    request->processAssertionInterval = processAssertionInterval;
    request->shouldLaunchApp = shouldLaunchApp;
    return request;
}

void AppWakeRequest::obRegister(OBRegistry& r) {
    r.def<AppWakeRequest, OBObject>("AppWakeRequest")
        .classMethod("kiosklyFinishRequestWithAppIdentifier:issueIdentifiers:",
                     &AppWakeRequest::kiosklyFinishRequestWithAppIdentifier_issueIdentifiers)
        .exposed("copyDictionary", &AppWakeRequest::copyDictionary);
}
