#pragma once
// The upload service's answer to one transfer: the asset token it now knows
// the file by, or the error. A 403 asks for the account to sign in again.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBHTTPURLResponse;
class OBRegistry;

class DirectUploadResponse : public OBObject {
public:
    // The status and one block of the answer's body.
    static Ref<DirectUploadResponse> initWithURLResponse_data(const OBHTTPURLResponse* response, const OBData& data);
    static Ref<DirectUploadResponse> init() { return adopt(new DirectUploadResponse()); }

    const std::string& assetToken() const noexcept { return _assetToken; }
    const std::string& assetTokenType() const noexcept { return _assetTokenType; }
    int64_t countOfBytesSent() const noexcept { return _countOfBytesSent; }
    void setCountOfBytesSent(int64_t count) noexcept { _countOfBytesSent = count; }
    OBError* error() const noexcept { return _error.get(); }

    static void obRegister(OBRegistry&);

private:
    DirectUploadResponse() = default;
    std::string _assetToken, _assetTokenType;
    int64_t _countOfBytesSent = 0;
    Ref<OBError> _error;
};
