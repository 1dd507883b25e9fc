#pragma once
// One sign-in of an account for the posts and uploads that wait on it.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSAuthenticateResponse.h"

#include <algorithm>
#include <vector>

class OBRegistry;

class MediaSocialAuthenticationResponse : public OBObject {
public:
    static Ref<MediaSocialAuthenticationResponse> init() { return adopt(new MediaSocialAuthenticationResponse()); }

    int64_t accountIdentifier = 0;
    Ref<VSAuthenticateResponse> authenticateResponse;
    std::vector<int64_t> postIdentifiers, uploadIdentifiers;  // each once, in order of arrival

    void addPostIdentifier(int64_t identifier) { addOnce(postIdentifiers, identifier); }
    void addUploadIdentifier(int64_t identifier) { addOnce(uploadIdentifiers, identifier); }
    static void obRegister(OBRegistry&);

private:
    MediaSocialAuthenticationResponse() = default;
    static void addOnce(std::vector<int64_t>& set, int64_t identifier) {
        if (std::find(set.begin(), set.end(), identifier) == set.end()) set.push_back(identifier);
    }
};
