#pragma once
// One status poll of the media-social service for a group of posts of one
// source application: the answers by activity identifier.

#include "platform/frameworks/storefw/VIOperation.h"
#include "vendord/uploads/MediaSocialPostResponse.h"
#include "vendord/uploads/MediaSocialStatusPollRequest.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class MediaSocialStatusPollOperation : public VIOperation {
public:
    using Responses = std::map<std::string, Ref<MediaSocialPostResponse>>;
    using ResponseBlock = std::function<void(const Responses& responses, OBError* error)>;

    static Ref<MediaSocialStatusPollOperation> initWithStatusPollRequests(const std::vector<Ref<MediaSocialStatusPollRequest>>& requests);
    std::vector<Ref<MediaSocialStatusPollRequest>> statusPollRequests() const;
    ResponseBlock responseBlock() const;
    void setResponseBlock(ResponseBlock block);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    MediaSocialStatusPollOperation() = default;
    Ref<OBURL> _requestURL();
    void answer(const Responses& responses, const Ref<OBError>& error);

    mutable std::mutex _lock;
    std::vector<Ref<MediaSocialStatusPollRequest>> _requests;
    ResponseBlock _responseBlock;
};
