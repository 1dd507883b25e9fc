#pragma once
// URL sessions: tasks made from one configuration, whose delegate messages and
// completion handlers all run on the session's delegate queue, in the order
// their events happened. Each session keeps its own cookies in memory.
// Transfers to one host are limited per session; waiting tasks start by
// priority. A background session (its configuration's identifier) is the
// one live session of that name in the process; it records its running tasks
// in a file of the program's own, and the next session of the name, in this
// or a later run, first reports each recorded task ended (cancelled), its
// task identifiers continuing above theirs.
//
// The delegate (an object adopting OBURLSessionDelegate or one of the protocols
// under it) is held weakly: it must outlive the tasks it is to hear of.

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/net/OBURLSessionDelegate.h"
#include "platform/net/OBURLSessionDownloadTask.h"
#include "platform/net/OBURLSessionUploadTask.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class OBOperationQueue;
class OBRegistry;
class OBURL;
class OBURLCookieJar;
class OBURLSessionAssetDownloadTask;
class OBURLSessionConfiguration;

class OBURLSession : public OBObject {
public:
    // The process's session: default configuration, no delegate; it cannot be invalidated.
    static OBURLSession* sharedSession();
    static Ref<OBURLSession> sessionWithConfiguration(const Ref<OBURLSessionConfiguration>& configuration);
    // Without a queue the session makes a serial one of its own.
    static Ref<OBURLSession> sessionWithConfiguration_delegate_delegateQueue(
        const Ref<OBURLSessionConfiguration>& configuration, OBObject* delegate, OBOperationQueue* queue);

    ~OBURLSession() override;

    // A copy: changing it changes nothing here.
    Ref<OBURLSessionConfiguration> configuration() const;
    OBOperationQueue* delegateQueue() const noexcept { return _delegateQueue.get(); }
    Ref<OBObject> delegate() const;
    std::string sessionDescription() const;
    void setSessionDescription(std::string description);

    // Tasks start suspended; resume() starts them. The request is copied.
    Ref<OBURLSessionDataTask> dataTaskWithRequest(const Ref<OBURLRequest>& request);
    Ref<OBURLSessionDataTask> dataTaskWithURL(const Ref<OBURL>& url);
    Ref<OBURLSessionDataTask> dataTaskWithRequest_completionHandler(const Ref<OBURLRequest>& request,
                                                                    OBURLSessionDataTask::CompletionHandler completion);
    Ref<OBURLSessionDataTask> dataTaskWithURL_completionHandler(const Ref<OBURL>& url,
                                                                OBURLSessionDataTask::CompletionHandler completion);
    Ref<OBURLSessionDownloadTask> downloadTaskWithRequest(const Ref<OBURLRequest>& request);
    Ref<OBURLSessionDownloadTask> downloadTaskWithURL(const Ref<OBURL>& url);
    Ref<OBURLSessionDownloadTask> downloadTaskWithRequest_completionHandler(
        const Ref<OBURLRequest>& request, OBURLSessionDownloadTask::CompletionHandler completion);
    Ref<OBURLSessionDownloadTask> downloadTaskWithURL_completionHandler(const Ref<OBURL>& url,
                                                                        OBURLSessionDownloadTask::CompletionHandler completion);

    // The body streamed from a regular file (opened now); the answer comes back as a data task's.
    Ref<OBURLSessionUploadTask> uploadTaskWithRequest_fromFile(const Ref<OBURLRequest>& request, const Ref<OBURL>& fileURL);
    Ref<OBURLSessionUploadTask> uploadTaskWithRequest_fromFile_completionHandler(
        const Ref<OBURLRequest>& request, const Ref<OBURL>& fileURL, OBURLSessionDataTask::CompletionHandler completion);

    // The tasks that run or are suspended after starting, on the delegate queue.
    // Only in an audio-visual background session (else null): the asset's bytes go to the
    // destination file, the options kept with the task.
    Ref<OBURLSessionAssetDownloadTask> assetDownloadTaskWithURL_destinationURL_options(const Ref<OBURL>& URL,
                                                                                        const Ref<OBURL>& destination,
                                                                                        OBDictionary options);
    void getAllTasksWithCompletionHandler(std::function<void(const std::vector<Ref<OBURLSessionTask>>&)> completion);

    // Testing: ends every running task as disconnected from its background session (-997).
    void _disconnectAllTasksForTesting();

    // No new tasks; once the running ones have ended, the delegate hears
    // "URLSession:didBecomeInvalidWithError:" and the session lets go of it.
    // Making a task afterwards raises "OBGenericException".
    void finishTasksAndInvalidate();
    // The same, cancelling the running tasks first.
    void invalidateAndCancel();

    static void obRegister(OBRegistry&);

private:
    friend class OBURLSessionTask;
    friend class OBURLSessionDataTask;
    friend class OBURLSessionDownloadTask;
    friend class OBURLSessionAssetDownloadTask;
    friend class OBURLSessionUploadTask;

    OBURLSession(const Ref<OBURLSessionConfiguration>& configuration, OBObject* delegate, OBOperationQueue* queue);
    void checkValid() const;
    template <class Task, class Completion>
    Ref<Task> makeTask(const Ref<OBURLRequest>& request, Completion completion);

    // For tasks.
    const Ref<OBURLSessionConfiguration>& liveConfiguration() const noexcept { return _configuration; }
    std::shared_ptr<OBURLCookieJar> cookieJar() const noexcept { return _cookies; }
    void enqueueDelivery(std::function<void()> block);
    void runDeliveries();
    void taskStarted(OBURLSessionTask* task);
    void taskEnded(OBURLSessionTask* task);  // on the delegate queue, after the task's completion
    // A transfer to the host may start now: true takes a slot; false queues the task, which
    // hears admitted() (never on the caller's thread) once a slot and the network allow it.
    bool admitTask(OBURLSessionTask* task, const std::string& host, float priority);
    void releaseHostSlot(const std::string& host);
    void removeWaitingTask(OBURLSessionTask* task);
    bool networkAllowsTransfers() const;
    void admitWaitingTasks();
    // Background sessions: the record of running tasks and the last identifier given.
    std::string recordPath() const;
    void scheduleTaskRecord();
    void writeTaskRecord();
    void reportRecordedTasksEnded();
    void invalidateIfDone();
    // The delegate viewed as P when it answers `selector` (any P for a null
    // selector), held in `hold` for the call.
    template <class P>
    P* delegateAnswering(OBSel selector, Ref<OBObject>& hold) const {
        OBWeakDelegate<OBURLSessionDelegate>::Held held;
        {
            std::lock_guard g(_lock);  // invalidation lets go of the delegate meanwhile
            held = _delegate.lock();
        }
        if (!held || (selector && !obRespondsToSelector(held.object.get(), selector))) return nullptr;
        P* view = dynamic_cast<P*>(held.view);
        if (view) hold = held.object;
        return view;
    }

    Ref<OBURLSessionConfiguration> _configuration;
    OBWeakDelegate<OBURLSessionDelegate> _delegate;
    Ref<OBOperationQueue> _delegateQueue;
    std::shared_ptr<OBURLCookieJar> _cookies;
    bool _isShared = false;
    // The device root the session was made in: its record stays there, and a root that is
    // gone (a finished test's) is never made again by a record written late.
    std::string _recordRoot;

    mutable std::mutex _lock;
    uint64_t _nextTaskIdentifier = 1;
    std::string _sessionDescription;
    std::vector<Ref<OBURLSessionTask>> _tasks;  // started and not yet ended
    bool _invalidated = false;
    struct WaitingTask {
        Ref<OBURLSessionTask> task;
        std::string host;
        float priority;
        uint64_t order;
    };
    std::vector<WaitingTask> _waiting;
    std::map<std::string, int64_t> _runningPerHost;
    uint64_t _waitingOrder = 0;
    Ref<OBObject> _reachabilityObservation;
    bool _invalidationDelivered = false;
    std::deque<std::function<void()>> _deliveries;
    bool _delivering = false;
};
