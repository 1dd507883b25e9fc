#pragma once
// The store's download queue for a client: its download manager over the
// options, and the reload of the queue from the store's servers (message 5,
// which the daemon answers once its store download queue is part of it; until
// then the daemon's answer is its error for an unclaimed message).

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/frameworks/tradewell/VSDownloadManager.h"

#include <functional>

class OBRegistry;

inline constexpr int64_t VSDownloadQueueReloadFromServerMessage = 5;

class VSDownloadQueue : public OBObject {
public:
    static Ref<VSDownloadQueue> initWithDownloadManagerOptions(VSDownloadManagerOptions* options);

    VSDownloadManager* downloadManager() const noexcept { return _downloadManager.get(); }
    std::vector<Ref<VSDownload>> downloads() const { return _downloadManager->downloads(); }
    // The completion runs once, on any thread.
    void reloadFromServerWithCompletionBlock(std::function<void(const Ref<OBError>& error)> completion);

    static void obRegister(OBRegistry&);

private:
    explicit VSDownloadQueue(Ref<VSDownloadManager> manager) : _downloadManager(std::move(manager)) {}
    Ref<VSDownloadManager> _downloadManager;
};
