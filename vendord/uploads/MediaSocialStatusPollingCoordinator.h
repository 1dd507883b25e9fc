#pragma once
// Polls the media-social service for the posts it accepted but is still
// processing: at one common interval (the shortest asked for, at least 15 s),
// through a background-task job that wakes the daemon, one poll operation per
// source application. A request leaves when its post is published or when an
// answer comes after its poll duration ran out (result 5).

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/uploads/MediaSocialStatusPollOperation.h"
#include "vendord/uploads/MediaSocialStatusPollingDelegate.h"

#include <string>
#include <vector>

class OBRegistry;
class VIOperationQueue;

inline constexpr std::string_view MediaSocialStatusPollJobIdentifier = "com.orivane.vendord.MediaSocial.poll";

class MediaSocialStatusPollingCoordinator : public OBObject {
public:
    static Ref<MediaSocialStatusPollingCoordinator> initWithDispatchQueue(OBDispatchQueue* queue);
    ~MediaSocialStatusPollingCoordinator() override;

    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    void addPollRequest(const MediaSocialStatusPollRequest* request);
    int64_t numberOfPollRequests() const { return int64_t(_requests.size()); }
    double pollingInterval() const noexcept { return _pollingInterval; }
    // Dispatch-clock seconds.
    double nextScheduledPoll() const noexcept { return _nextScheduledPoll; }
    // A wake of the job with the agent's job status.
    void _handleBackgroundTaskEvent(const OBValue& job);

    static void obRegister(OBRegistry&);

private:
    explicit MediaSocialStatusPollingCoordinator(OBDispatchQueue* queue);
    void _addBackgroundTaskJob();
    void _finishRequests_withResponses(const std::vector<Ref<MediaSocialStatusPollRequest>>& group,
                                       const MediaSocialStatusPollOperation::Responses& responses, bool lastOfBatch);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<MediaSocialStatusPollRequest>> _requests;
    double _pollingInterval = 0;
    double _nextScheduledPoll = 0;
    Ref<VIOperationQueue> _operationQueue;
    Ref<OBObject> _btaObserver;
    OBWeakDelegate<MediaSocialStatusPollingDelegate> _delegate;
};
