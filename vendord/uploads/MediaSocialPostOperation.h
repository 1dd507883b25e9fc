#pragma once
// Sends one post to the media-social service: its author, text, transferred
// attachments (by their asset tokens), the catalogue items it names and the
// services it is shared to, as one JSON request; the answer becomes a
// MediaSocialPostResponse handed to the result block once.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/uploads/MediaSocialPostAttachment.h"
#include "vendord/uploads/MediaSocialPostResponse.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

class MediaSocialPostEntity;
class OBRegistry;

// The user agent of the media-social requests made for an application.
std::string MediaSocialUserAgentForBundleIdentifier(const std::string& bundleIdentifier);

class MediaSocialPostOperation : public VIOperation {
public:
    using ResultBlock = std::function<void(MediaSocialPostResponse* response)>;

    static Ref<MediaSocialPostOperation> initWithPostEntity(MediaSocialPostEntity* entity);
    // An operation whose fields the caller fills in.
    static Ref<MediaSocialPostOperation> init() { return adopt(new MediaSocialPostOperation()); }

    OBValue accountID;
    std::string authorID, authorType;
    OBArray contentItems;                 // {identifier, type}
    OBArray externalServiceDestinations;  // {serviceIdentifier, accessToken, pageAccessToken, pageIdentifier}
    std::string text;
    int64_t postIdentifier = 0;
    double createTime = 0;
    bool isAttributed = false;
    std::vector<Ref<MediaSocialPostAttachment>> attachments;

    int64_t postID() const noexcept { return postIdentifier; }
    std::string userAgent() const;
    void setUserAgent(std::string agent);
    ResultBlock resultBlock() const;
    void setResultBlock(ResultBlock block);

    OBDictionary _requestBodyDictionary() const;
    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    MediaSocialPostOperation() = default;
    OBDictionary _attachmentDictionaryWithAttachment(const MediaSocialPostAttachment& attachment) const;
    static OBDictionary _externalServiceDictionaryWithDestination(const OBValue& destination);
    void finish(const Ref<MediaSocialPostResponse>& response, const Ref<OBError>& error, bool success);

    mutable std::mutex _lock;
    std::string _userAgent;
    ResultBlock _resultBlock;
};
