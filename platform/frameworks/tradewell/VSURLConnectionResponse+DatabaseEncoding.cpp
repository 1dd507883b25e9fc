/*
 * Stores a response as a keyed archive of its status, header fields and body, and reads it back
 * through the same decoding that messages use.
 */
#include "platform/frameworks/tradewell/VSURLConnectionResponse+DatabaseEncoding.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"

OBValue VSURLConnectionResponseCopyWyreEncoding(const VSURLConnectionResponse* response) {
    if (!response) return OBValue();
    return OBValue(OBDictionary{{"statusCode", response->statusCode()},
                                {"allHeaderFields", response->allHeaderFields()},
                                {"body", response->bodyData()}});
}

OBData VSURLConnectionResponseDatabaseEncoding(const VSURLConnectionResponse* response) {
    // A null response and a failed archive both give empty data, which the reader below turns into
    // null.
    if (!response) return OBData();
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
        VSURLConnectionResponseCopyWyreEncoding(response), false, nullptr);
    return data ? *data : OBData();
}

Ref<VSURLConnectionResponse> VSURLConnectionResponseWithDatabaseEncoding(const OBData& data) {
    if (data.empty()) return nullptr;
    // The error is not read: initWithWyreEncoding returns null for anything but a dictionary with
    // an integer status.
    Ref<OBError> error;
    return VSURLConnectionResponse::initWithWyreEncoding(OBKeyedUnarchiver::unarchiveTopLevelObjectWithData_error(data, &error));
}
