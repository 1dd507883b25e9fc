/*
 * Splits a store call in two steps, so that a caller can adjust the request properties between
 * building and running them. The run blocks inside the caller's operation and gathers the outcome,
 * failure included, into one struct. No state is kept between calls.
 */
#include "vendord/subscriptions/SubscriptionStoreRequest.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "vendord/frame/DaemonProtocolDataProvider.h"

Ref<VSURLRequestProperties> SubscriptionJSONRequestProperties(const std::string& bagKey, const OBDictionary& body) {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setURLBagKey(bagKey);
    properties->setHTTPMethod("POST");
    properties->setValue_forHTTPHeaderField("application/json", "Content-Type");
    // When the body cannot be serialized the properties are returned without one, and no error is
    // passed on.
    if (auto json = OBJSONSerialization::dataWithJSONObject_options_error(OBValue(body), 0, nullptr)) properties->setHTTPBody(OBValue(*json));
    properties->setMelodexStoreRequest(true);
    return properties;
}

SubscriptionStoreAnswer SubscriptionRunStoreRequest(VIOperation* operation, VSURLRequestProperties* properties,
                                                    const OBValue& authenticationContext) {
    Ref<VIStoreURLOperation> request = VIStoreURLOperation::initWithRequestProperties(properties);
    request->setDataProvider(DaemonProtocolDataProvider::make().get());
    if (!authenticationContext.isNull()) request->setAuthenticationContext(authenticationContext);
    SubscriptionStoreAnswer answer;
    answer.succeeded = operation->runSubOperation(request.get(), &answer.error);
    // Read whether or not the run succeeded, so a failed answer can still hold what the request
    // had received by then.
    answer.output = request->output();
    answer.response = request->response();
    answer.authenticatedAccountDSID = request->authenticatedAccountDSID();
    return answer;
}
