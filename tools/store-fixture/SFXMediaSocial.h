#pragma once
// The store's media-social services, as the scenario's services "mediaSocial"
// scripts them: the upload endpoints per media type (the bytes kept as their
// length and MD5; a token answered, or "uploadStatus"), the post route
// ("postAnswers" in turn, the last repeating; "published" by default), the
// status route ("statusAnswers" in turn per activity) and "unauthorizedCount"
// requests answered 401 with failure type 2034 before any of them is served.
// Uploads answer JSON, the post and status routes property lists.
// "uploadBytesPerSecond" slows the answer of every upload.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

class OBRegistry;

// The bag key of the media-social endpoints' dictionary.
inline constexpr std::string_view SFXMediaSocialBagKey = "VSVURLBagKeyVeltrune";

class SFXMediaSocial : public OBObject {
public:
    static Ref<SFXMediaSocial> make(OBDictionary configuration);
    static bool servesKey(std::string_view key);

    // A store route's answer (the caller holds the store's lock).
    OBTestHTTPResponse answer(std::string_view key, const OBTestHTTPRequest& request, const OBDictionary& parameters);
    void addBagValues(OBDictionary& bag, const std::function<std::string(std::string_view)>& storeURL) const;
    // {"uploads": [{"key", "length", "md5", "contentType", "filename"}], "posts": [the posted JSON], "polls": [activities]}.
    OBDictionary state() const;

    static void obRegister(OBRegistry&);

private:
    SFXMediaSocial() = default;
    OBTestHTTPResponse upload(std::string_view key, const OBTestHTTPRequest& request);
    OBTestHTTPResponse post(const OBTestHTTPRequest& request);
    OBTestHTTPResponse status(const OBDictionary& parameters);

    OBDictionary _configuration;
    int64_t _unauthorizedLeft = 0;
    size_t _postAnswersUsed = 0;
    std::map<std::string, size_t> _statusAnswersUsed;
    int64_t _nextToken = 1;
    OBArray _uploads, _posts, _polls;
};
