#pragma once
// A server's request for a login (an HTTP 401 with Basic, Digest or the account
// token): the protection space, how many answers it refused before, its response,
// and the credential the request's URL proposes (its user and password).
// The server's Digest parameters travel with it, so an answered credential
// can be sent the way it asked. It keyed-archives (securely) without its
// response: a download handler hears it so.

#include "platform/core/OBCoding.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <map>
#include <string>

class OBHTTPURLResponse;
class OBRegistry;
class OBURLCredential;
class OBURLProtectionSpace;

enum OBURLSessionAuthChallengeDisposition : int64_t {
    OBURLSessionAuthChallengeUseCredential = 0,
    OBURLSessionAuthChallengePerformDefaultHandling = 1,
    OBURLSessionAuthChallengeCancelAuthenticationChallenge = 2,
    OBURLSessionAuthChallengeRejectProtectionSpace = 3,
};

class OBURLAuthenticationChallenge : public OBObject, public OBSecureCoding {
public:
    // From a 401's "WWW-Authenticate": none when it asks for none of Basic, Digest and the token.
    static Ref<OBURLAuthenticationChallenge> challengeFromResponse_previousFailureCount(OBHTTPURLResponse* response,
                                                                                       int64_t previousFailureCount);
    // A challenge of the space with no response (one read back from an archive is such a one).
    static Ref<OBURLAuthenticationChallenge> initWithProtectionSpace_previousFailureCount(Ref<OBURLProtectionSpace> space,
                                                                                        int64_t previousFailureCount);

    OBURLProtectionSpace* protectionSpace() const noexcept { return _space.get(); }
    int64_t previousFailureCount() const noexcept { return _previousFailureCount; }
    OBHTTPURLResponse* failureResponse() const noexcept { return _response.get(); }
    // The user and password of the URL that was refused, when it has both; else null.
    OBURLCredential* proposedCredential() const noexcept { return _proposedCredential.get(); }
    // The "Authorization" field that answers this challenge with the credential, for the request's
    // method and path (with query).
    std::string authorizationForCredential_method_path(const OBURLCredential* credential, const std::string& method,
                                                       const std::string& path) const;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;
    static void obRegister(OBRegistry&);

private:
    OBURLAuthenticationChallenge();
    ~OBURLAuthenticationChallenge() override;
    Ref<OBURLProtectionSpace> _space;
    int64_t _previousFailureCount = 0;
    Ref<OBHTTPURLResponse> _response;
    Ref<OBURLCredential> _proposedCredential;
    std::map<std::string, std::string> _parameters;  // the Digest ones: nonce, opaque, qop, algorithm
};
