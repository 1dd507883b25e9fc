#include "vendord/uploads/MediaSocialStatusPollingCoordinator.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/system/PSBackgroundTaskAgent.h"
#include "vendord/frame/BackgroundTaskRequest.h"
#include "vendord/frame/Daemon.h"

#include <algorithm>
#include <map>

OB_REGISTERS(MediaSocialStatusPollingCoordinator);

namespace {
constexpr double kMinimumInterval = 15;
}  // namespace

Ref<MediaSocialStatusPollingCoordinator> MediaSocialStatusPollingCoordinator::initWithDispatchQueue(OBDispatchQueue* queue) {
    Ref<MediaSocialStatusPollingCoordinator> coordinator = adopt(new MediaSocialStatusPollingCoordinator(queue));
    Weak<MediaSocialStatusPollingCoordinator> weak(coordinator.get());
    coordinator->_btaObserver = Daemon::daemon()->addObserverForBackgroundTaskWithIdentifierPrefix_withBlock(
        std::string(MediaSocialStatusPollJobIdentifier), [weak](const std::string&, const OBValue& job) {
            Ref<MediaSocialStatusPollingCoordinator> self = weak.lock();
            if (!self) return;
            obDispatchAsync(self->_dispatchQueue.get(), [weak, job] {
                if (Ref<MediaSocialStatusPollingCoordinator> held = weak.lock()) held->_handleBackgroundTaskEvent(job);
            });
        });
    return coordinator;
}

MediaSocialStatusPollingCoordinator::MediaSocialStatusPollingCoordinator(OBDispatchQueue* queue)
    : _dispatchQueue(queue), _operationQueue(VIOperationQueue::make("com.orivane.vendord.MediaSocialStatusPollingCoordinator")) {
    _operationQueue->setMaxConcurrentOperationCount(1);
}

MediaSocialStatusPollingCoordinator::~MediaSocialStatusPollingCoordinator() {
    if (_btaObserver) Daemon::daemon()->removeBackgroundTaskObserver(_btaObserver.get());
}

void MediaSocialStatusPollingCoordinator::addPollRequest(const MediaSocialStatusPollRequest* request) {
    bool wasPending = !_requests.empty();
    _requests.push_back(request->copy());
    double interval = std::max(request->pollingInterval, kMinimumInterval);
    if (!wasPending) {
        _nextScheduledPoll = OBClock::shared().now() + interval;
        _pollingInterval = interval;
        _addBackgroundTaskJob();
    } else if (interval < _pollingInterval) {
        _nextScheduledPoll = _nextScheduledPoll - _pollingInterval + interval;
        _pollingInterval = interval;
        _addBackgroundTaskJob();
    }
}

void MediaSocialStatusPollingCoordinator::_addBackgroundTaskJob() {
    VSDebugLog(2, "MediaSocialStatusPollingCoordinator: Scheduling poll for time: %@", _nextScheduledPoll);
    Daemon* daemon = Daemon::daemon();
    daemon->cancelBackgroundTaskWithIdentifier(std::string(MediaSocialStatusPollJobIdentifier));
    Ref<BackgroundTaskRequest> request = BackgroundTaskRequest::initWithBackgroundTaskAgentJob(
        {{std::string(PSBackgroundTaskAgentJobCellularAllowed), OBValue(true)},
         {std::string(PSBackgroundTaskAgentJobNetworkRequired), OBValue(true)},
         {std::string(PSBackgroundTaskAgentJobWindowStart), OBValue(_nextScheduledPoll)},
         {std::string(PSBackgroundTaskAgentJobWindowEnd), OBValue(_nextScheduledPoll + _pollingInterval)}});
    request->setRequestIdentifier(std::string(MediaSocialStatusPollJobIdentifier));
    daemon->addBackgroundTaskWithRequest(request.get());
}

void MediaSocialStatusPollingCoordinator::_handleBackgroundTaskEvent(const OBValue& job) {
    if (job[PSBackgroundTaskAgentJobStatusKey].longLongValue() != PSBackgroundTaskAgentJobSatisfied) {
        VSDebugLog(1, "MediaSocialStatusPollingCoordinator: Polling job failed, scheduling a new poll");
        _nextScheduledPoll = OBClock::shared().now() + _pollingInterval;
        return _addBackgroundTaskJob();
    }
    if (_operationQueue->operationCount() > 0) return;
    VSDebugLog(2, "MediaSocialStatusPollingCoordinator: Polling for %@ request(s)", int64_t(_requests.size()));
    std::vector<std::pair<std::string, std::vector<Ref<MediaSocialStatusPollRequest>>>> groups;
    for (const auto& request : _requests) {
        auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == request->sourceApplicationIdentifier; });
        if (group == groups.end()) group = groups.insert(groups.end(), {request->sourceApplicationIdentifier, {}});
        group->second.push_back(request);
    }
    Weak<MediaSocialStatusPollingCoordinator> weak(this);
    for (auto& [source, group] : groups) {
        Ref<MediaSocialStatusPollOperation> operation = MediaSocialStatusPollOperation::initWithStatusPollRequests(group);
        Ref<VIOperationQueue> queue = _operationQueue;
        operation->setResponseBlock([weak, group, queue](const MediaSocialStatusPollOperation::Responses& responses, OBError*) {
            bool last = queue->operationCount() == 1;
            Ref<MediaSocialStatusPollingCoordinator> self = weak.lock();
            if (!self) return;
            obDispatchAsync(self->_dispatchQueue.get(), [weak, group, responses, last] {
                if (Ref<MediaSocialStatusPollingCoordinator> held = weak.lock()) held->_finishRequests_withResponses(group, responses, last);
            });
        });
        _operationQueue->addOperation(operation.get());
    }
}

void MediaSocialStatusPollingCoordinator::_finishRequests_withResponses(const std::vector<Ref<MediaSocialStatusPollRequest>>& group,
                                                                         const MediaSocialStatusPollOperation::Responses& responses,
                                                                         bool lastOfBatch) {
    std::vector<Ref<MediaSocialPostResponse>> reported;
    double now = OBDate::now().timeIntervalSinceReferenceDate();
    auto remove = [&](const MediaSocialStatusPollRequest* request) {
        std::erase_if(_requests, [&](const Ref<MediaSocialStatusPollRequest>& r) { return r->isEqual(request); });
    };
    for (const auto& request : group) {
        auto found = responses.find(request->activityIdentifier);
        if (found == responses.end()) continue;
        const Ref<MediaSocialPostResponse>& response = found->second;
        double timeout = request->postCreateTime + request->pollingDuration;
        if (now > timeout) {
            VSDebugLog(2, "MediaSocialStatusPollingCoordinator: Request %@ exceeded poll for now: %@ timeout time: %@",
                       request->activityIdentifier, now, timeout);
            response->result = MediaSocialPostResultPollingTimedOut;
            remove(request.get());
        } else if (response->result == MediaSocialPostResultDone) {
            remove(request.get());
        }
        reported.push_back(response);
    }
    if (lastOfBatch && !_requests.empty()) {
        _nextScheduledPoll = OBClock::shared().now() + _pollingInterval;
        _addBackgroundTaskJob();
    }
    if (auto delegate = _delegate.lock()) delegate->pollingCoordinator_didPollWithResponses(this, reported);
}

void MediaSocialStatusPollingCoordinator::obRegister(OBRegistry& r) {
    r.def<MediaSocialStatusPollingCoordinator, OBObject>("MediaSocialStatusPollingCoordinator");
}
