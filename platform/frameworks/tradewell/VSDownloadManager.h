#pragma once
// A client's view of the daemon's download queue for the kinds of its options.
// It registers with the daemon (message 18, giving an endpoint for the daemon's
// news), lists its downloads once the daemon has taken it (14), and keeps the
// list and each download's values in step with the news: downloads updated
// (1003: listed again), states changed (1004: the values it carries, or
// fetched), removed (1008), kinds using the network (1006). When the daemon
// goes away it registers again. Requests answer their completion once, on the
// manager's queue: with no error, or with the daemon's refusal, or with
// VSErrorDomain 1002 when the answer has the wrong form, the daemon goes or
// does not answer in time.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSDownload.h"
#include "platform/frameworks/tradewell/VSDownloadManagerObserver.h"
#include "platform/frameworks/tradewell/VSDownloadManagerOptions.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;
class VSWyreConnection;
class VSWyreMessage;

inline constexpr int64_t VSDownloadManagerCancelMessage = 1;
inline constexpr int64_t VSDownloadManagerRemovePersistenceIDMessage = 6;
inline constexpr int64_t VSDownloadManagerFinishMessage = 7;
inline constexpr int64_t VSDownloadManagerGetPropertiesMessage = 13;
inline constexpr int64_t VSDownloadManagerGetDownloadsMessage = 14;
inline constexpr int64_t VSDownloadManagerInsertMessage = 15;
inline constexpr int64_t VSDownloadManagerMoveMessage = 16;
inline constexpr int64_t VSDownloadManagerPauseMessage = 17;
inline constexpr int64_t VSDownloadManagerRegisterMessage = 18;
inline constexpr int64_t VSDownloadManagerResumeMessage = 19;
inline constexpr int64_t VSDownloadManagerRestartMessage = 20;
inline constexpr int64_t VSDownloadManagerGetExternalPropertiesMessage = 27;
inline constexpr int64_t VSDownloadManagerPrioritizeMessage = 28;
inline constexpr int64_t VSDownloadManagerDownloadsChangedMessage = 1003;
inline constexpr int64_t VSDownloadManagerStatesChangedMessage = 1004;
inline constexpr int64_t VSDownloadManagerKindsUsingNetworkMessage = 1006;
inline constexpr int64_t VSDownloadManagerDownloadsRemovedMessage = 1008;

class VSDownloadManager : public OBObject {
public:
    using Completion = std::function<void(const Ref<OBError>& error)>;
    using ValuesCompletion = std::function<void(const OBValue& values, const Ref<OBError>& error)>;
    // The daemon's answer as it came (decoded; null when none came), and the error made of it.
    using ReplyCompletion = std::function<void(const OBValue& reply, const Ref<OBError>& error)>;

    static Ref<VSDownloadManager> initWithManagerOptions(VSDownloadManagerOptions* options);
    ~VSDownloadManager() override;

    const Ref<VSDownloadManagerOptions>& managerOptions() const noexcept { return _options; }
    // In the daemon's order.
    std::vector<Ref<VSDownload>> downloads() const;
    Ref<VSDownload> downloadWithIdentifier(int64_t identifier) const;
    // Whether the daemon has taken the registration (its first, empty message came).
    bool isRegistered() const;
    std::vector<std::string> downloadKindsUsingNetwork() const;

    // Held weakly; the observer derives from VSDownloadManagerObserver.
    void addObserver(OBObject* observer);
    void removeObserver(OBObject* observer);

    // Client downloads as the daemon reads them ({"0": 0, "1": properties, "2": assets by type}),
    // before or after a listed download (0: at the end).
    void addDownloads_beforeDownload_afterDownload_completionBlock(const OBArray& downloads, int64_t before, int64_t after,
                                                                   Completion completion);
    void addDownloads_beforeDownload_afterDownload_replyBlock(const OBArray& downloads, int64_t before, int64_t after,
                                                              ReplyCompletion completion);
    // Lets the daemon forget finished downloads this manager's persistent queue holds.
    void finishDownloads_completionBlock(const std::vector<int64_t>& identifiers, Completion completion);
    bool canCancelDownload(VSDownload* download) const;
    void cancelDownloads_completionBlock(const std::vector<Ref<VSDownload>>& downloads, Completion completion);
    // Before `before` (0: after `after`).
    void moveDownload_beforeDownload_afterDownload_completionBlock(VSDownload* download, int64_t before, int64_t after,
                                                                   Completion completion);
    void prioritizeDownload_aboveDownload_completionBlock(VSDownload* download, int64_t above, Completion completion);
    // Forgets the queue the daemon keeps under a persistence identifier of this client.
    void removePersistedStateForIdentifier(const std::string& persistenceIdentifier);
    // 17 (pause), 19 (resume) or 20 (restart) for the downloads.
    void controlDownloads(int64_t number, const std::vector<int64_t>& identifiers, Completion completion);
    // Values of properties (13: a dictionary by name) or external properties (27: an array in order).
    void getValuesForProperties_external_ofDownload_completionBlock(const std::vector<std::string>& names, bool external,
                                                                    int64_t identifier, ValuesCompletion completion);
    void reloadDownloads();

    // Seconds on the dispatch clock each request may wait for its answer.
    void setTimeoutInterval(double seconds) { _timeout = seconds; }
    // A message of the daemon's news, as it came on the endpoint (for the manager and its benchmark).
    void applyDaemonMessage(const OBValue& message);
    // Sees every message of the daemon's news first, decoded, on the manager's queue (tools print them).
    // News that came before the first handler was set are handed to it, oldest first.
    void setDaemonMessageHandler(std::function<void(const OBValue& message)> handler);

    static void obRegister(OBRegistry&);

private:
    explicit VSDownloadManager(Ref<VSDownloadManagerOptions> options);
    void registerWithDaemon();
    void daemonGone();
    void send(int64_t number, OBDictionary arguments, std::function<void(const Ref<VSWyreMessage>&, const Ref<OBError>&)> block);
    void sendExpectingTrue(int64_t number, OBDictionary arguments, ReplyCompletion completion);
    static ReplyCompletion withoutReply(Completion completion);
    void replaceDownloads(const OBValue& records);
    void mergeRecords(const OBValue& records);
    void applyStateChange(const OBValue& message);
    void removeDownloads(const OBValue& identifiers);
    void tellObservers(const std::function<void(VSDownloadManagerObserver*)>& tell);
    void listed(const OBValue& records, bool replacing);

    Ref<VSDownloadManagerOptions> _options;
    Ref<OBDispatchQueue> _queue;
    Ref<VSWyreConnection> _callback;
    double _timeout = 60;
    mutable std::mutex _lock;
    bool _registered = false;
    int _unansweredRegistrations = 0;
    bool _invalidated = false;
    std::vector<Ref<VSDownload>> _downloads;
    std::map<int64_t, Ref<VSDownload>> _byIdentifier;
    std::vector<std::string> _kindsUsingNetwork;
    std::vector<Weak<OBObject>> _observers;
    std::function<void(const OBValue&)> _messageHandler;
    // Registration runs on the queue as soon as the manager is made, so the daemon's first news can
    // come before the maker has set its handler: kept (the latest few) until it does.
    std::vector<OBValue> _unhandledMessages;
    bool _handlerSet = false;
};
