/*
 * Turns the service's answer into either an asset token or an error. A non-empty token means
 * success whatever the status; otherwise the status picks the kind of error.
 */
#include "vendord/uploads/DirectUploadResponse.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSVMediaSocialPost.h"
#include "platform/net/OBHTTPURLResponse.h"

OB_REGISTERS(DirectUploadResponse);

Ref<DirectUploadResponse> DirectUploadResponse::initWithURLResponse_data(const OBHTTPURLResponse* response, const OBData& data) {
    Ref<DirectUploadResponse> parsed = init();
    // 0 stands for no HTTP response and ends as a plain upload failure unless the body gives a
    // status.
    int64_t status = response ? response->statusCode() : 0;
    // The service answers JSON; a property list reads too.
    OBValue body = OBPropertyListSerialization::propertyListWithData_options_format_error(data, 0, nullptr, nullptr);
    if (body.isNull()) body = OBJSONSerialization::JSONObjectWithData_options_error(data, 0, nullptr);
    std::string message;
    if (body.isDictionary()) {
        const OBValue& responses = body["responses"];
        if (responses.isArray() && !responses.array().empty() && responses[0].isDictionary()) body = responses[0];
        if (body["token"].isString()) parsed->_assetToken = body["token"].string();
        if (body["tokenType"].isString()) parsed->_assetTokenType = body["tokenType"].string();
        if (body["localizedMessage"].isString()) message = body["localizedMessage"].string();
        // A status in the body replaces the HTTP one: an HTTP 200 whose body says 403 is treated
        // as 403.
        if (body["statusCode"].isInteger()) status = body["statusCode"].longLongValue();
        if (!parsed->_assetToken.empty()) return parsed;
    }
    // A type without a token is dropped, so a failed answer carries neither.
    parsed->_assetTokenType.clear();
    if (status == 403) {
        // Kept apart from other failures so callers can ask for a new sign-in.
        parsed->_error = VSErrorBySettingUserInfoValue(VSError(VSErrorAuthenticationNeeded, message).get(),
                                                       VSVMediaSocialHTTPStatusCodeKey, OBValue(status));
    } else {
        parsed->_error = VSError(VSErrorUploadFailed, message);
        // A status such as 200 without a token is still a failure, but its number is not attached
        // because it names no HTTP error.
        if (status >= 400)
            parsed->_error = VSErrorBySettingUserInfoValue(parsed->_error.get(), VSVMediaSocialHTTPStatusCodeKey, OBValue(status));
    }
    return parsed;
}

void DirectUploadResponse::obRegister(OBRegistry& r) { r.def<DirectUploadResponse, OBObject>("DirectUploadResponse"); }
