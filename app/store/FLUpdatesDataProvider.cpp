/*
 * Parses a store reply and hands on its "updates" dictionary, telling a malformed reply from one
 * that has no updates.
 */
#include "FLUpdatesDataProvider.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLUpdatesDataProvider);

OBValue FLUpdatesDataProvider::_newUpdatesWithResponseData_error(const OBData& data, Ref<OBError>* outError) {
    Ref<OBError> error;
    const OBValue reply = OBJSONSerialization::JSONObjectWithData_options_error(data, 0, &error);
    if (!reply.isDictionary()) {
        // JSON such as [1] parses without an error, so one is made for it; the parser's own error
        // is passed on.
        if (outError) *outError = error ? error : OBError::make("FLUpdatesDataProviderErrorDomain", 1, "The answer is no JSON object.");
        return {};
    }
    const OBValue& updates = reply["updates"];
    // A wrong type, as in {"updates": 3}, counts as no updates, not as a failure.
    return updates.isDictionary() ? updates : OBValue(OBDictionary());
}

void FLUpdatesDataProvider::obRegister(OBRegistry& r) {
    r.def<FLUpdatesDataProvider, VIURLOperationDataProvider>("FLUpdatesDataProvider");
}
