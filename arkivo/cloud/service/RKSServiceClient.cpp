#include "RKSServiceClient.h"

#include "arkivo/cloud/RKSBackup.h"
#include "arkivo/cloud/RKURLConnection.h"
#include "arkivo/cloud/RKURLRequest.h"
#include "arkivo/cloud/service/RKSServiceFile.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rekeep/RKError.h"
#include "platform/net/OBHTTPURLResponse.h"

#include <charconv>

OB_REGISTERS(RKSServiceClient);

namespace {

constexpr size_t kMaximumUDIDLength = 128;

bool isHexadecimalUDID(const std::string& text) {
    if (text.empty() || text.size() > kMaximumUDIDLength) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

bool fail(Ref<OBError>* error, int64_t code, const std::string& message, Ref<OBError> underlying = nullptr) {
    if (error) *error = RKError::errorWithCode(code, message, std::move(underlying));
    return false;
}

// Seconds since 1970 as the service writes them: digits only.
std::optional<int64_t> secondsOfHeader(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, rc] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (rc != std::errc() || end != text->data() + text->size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

Ref<RKSServiceClient> RKSServiceClient::clientWithBaseURL_maximumAttributesSize(Ref<OBURL> base, uint64_t maximumAttributesSize) {
    Ref<RKSServiceClient> client = adopt(new RKSServiceClient());
    client->_base = std::move(base);
    client->_maximumAttributesSize = maximumAttributesSize;
    return client;
}

std::optional<OBData> RKSServiceClient::get(const std::string& path, int64_t* lastModified, Ref<OBError>* error) {
    Ref<OBURL> URL = OBURL::URLWithString(_base->absoluteString() + path);
    if (!URL) return fail(error, RKErrorCodeGeneral, "Invalid service URL"), std::nullopt;
    Ref<OBHTTPURLResponse> response;
    Ref<OBError> transport;
    std::optional<OBData> body = RKURLConnection::sendSyncRequest_properties_connection_response_error(
        RKURLRequest::requestWithURL(URL), &RKNoCellularConnectionProperties(), nullptr, &response, &transport);
    if (!body) return fail(error, RKError::codeForOBError(transport.get()), "Error contacting service", transport), std::nullopt;
    int64_t status = response ? response->statusCode() : 0;
    if (status == 404) return fail(error, RKErrorCodeNotFound, "Not found by service"), std::nullopt;
    if (status != 200)
        return fail(error, RKErrorCodeGeneral, obStringWithFormat("Service answered status %d", int(status))), std::nullopt;
    if (lastModified) {
        std::optional<int64_t> seconds = secondsOfHeader(response->valueForHTTPHeaderField("X-Last-Modified"));
        if (!seconds) return fail(error, RKErrorCodeMalformed, "Missing or malformed last-modified time"), std::nullopt;
        *lastModified = *seconds;
    }
    return body;
}

Ref<RKSBackup> RKSServiceClient::backupForUDID_lastModified_error(const std::string& backupUDID, int64_t* lastModified,
                                                                  Ref<OBError>* error) {
    if (!isHexadecimalUDID(backupUDID)) return fail(error, RKErrorCodeInvalidArgument, "Invalid backup UDID"), nullptr;
    int64_t seconds = 0;
    std::optional<OBData> body = get("/backups/" + backupUDID, &seconds, error);
    if (!body) return nullptr;
    Ref<RKSBackup> backup = RKSBackup::makeWithData<RKSBackup>(*body);
    if (!backup) return fail(error, RKErrorCodeMalformed, "Error deserializing backup"), nullptr;
    if (lastModified) *lastModified = seconds;
    return backup;
}

std::optional<std::vector<Ref<RKSServiceFileLike>>> RKSServiceClient::listFilesForBackupUDID_snapshotID_offset_limit_error(
    const std::string& backupUDID, uint32_t snapshotID, uint64_t offset, uint64_t limit, Ref<OBError>* error) {
    if (!isHexadecimalUDID(backupUDID)) return fail(error, RKErrorCodeInvalidArgument, "Invalid backup UDID"), std::nullopt;
    if (limit == 0 || limit > RKSServiceMaximumPageLength)
        return fail(error, RKErrorCodeInvalidArgument, obStringWithFormat("Invalid page length: %llu", (unsigned long long)limit)),
               std::nullopt;
    std::optional<OBData> body =
        get("/backups/" + backupUDID + "/snapshots/" + std::to_string(snapshotID) + "/files?offset=" + std::to_string(offset) +
                "&limit=" + std::to_string(limit),
            nullptr, error);
    if (!body) return std::nullopt;
    std::optional<std::vector<Ref<RKSServiceFile>>> files = RKSServiceFile::filesWithPageData(*body, size_t(limit));
    if (!files)
        return fail(error, RKErrorCodeMalformed, obStringWithFormat("Malformed page or more than %llu records", (unsigned long long)limit)),
               std::nullopt;
    std::vector<Ref<RKSServiceFileLike>> records;
    records.reserve(files->size());
    for (const Ref<RKSServiceFile>& file : *files) {
        file->setMaximumAttributesSize(_maximumAttributesSize);
        records.push_back(file);
    }
    return records;
}

void RKSServiceClient::obRegister(OBRegistry& r) { r.def<RKSServiceClient, OBObject>("RKSServiceClient"); }
