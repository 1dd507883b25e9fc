#include "vendord/frame/AppWakeRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSVFamilyContentDeletionEvent.h"

OB_REGISTERS(AppWakeRequest);

Ref<AppWakeRequest> AppWakeRequest::make() { return adopt(new AppWakeRequest()); }

Ref<AppWakeRequest> AppWakeRequest::launchingRequest(std::string appIdentifier, std::string_view launchOptionsKey,
                                                     OBValue launchOption, std::string assertionIdentifier, std::string_view reason) {
    Ref<AppWakeRequest> request = make();
    request->appIdentifier = std::move(appIdentifier);
    request->launchOptions = OBDictionary{{std::string(launchOptionsKey), std::move(launchOption)}};
    request->processAssertionIdentifier = std::move(assertionIdentifier);
    request->processAssertionReason = std::string(reason);
    request->processAssertionInterval = 10;
    request->shouldLaunchApp = true;
    return request;
}

Ref<AppWakeRequest> AppWakeRequest::kiosklyFinishRequestWithAppIdentifier_issueIdentifiers(std::string appIdentifier,
                                                                                          OBArray issueIdentifiers) {
    return launchingRequest(std::move(appIdentifier), "UXApplicationLaunchOptionsKiosklyDownloadsKey", OBValue(std::move(issueIdentifiers)),
                            "com.orivane.vendord.finishdownload", AppWakeReasonBackgroundDownload);
}

Ref<AppWakeRequest> AppWakeRequest::familyContentRemovalRequestWithAppIdentifier_accountPairs(std::string appIdentifier,
                                                                                             const OBValue& accountPairs) {
    OBValue payload = VSVFamilyContentDeletionEvent::initWithAccountPairs(accountPairs)->copyPayload();
    if (payload.isNull()) return nullptr;
    return launchingRequest(std::move(appIdentifier), "UXApplicationLaunchOptionsDeletedFamilyContentKey", std::move(payload),
                            "com.orivane.vendord.deletefamilycontent", AppWakeReasonTaskCompletion);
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
        .classMethod("familyContentRemovalRequestWithAppIdentifier:accountPairs:",
                     &AppWakeRequest::familyContentRemovalRequestWithAppIdentifier_accountPairs)
        .exposed("copyDictionary", &AppWakeRequest::copyDictionary);
}
