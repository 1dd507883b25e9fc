#pragma once
// Loads one of the store's download queues (or an external manifest, reason 1)
// page by page: the first page without bounds, then every range its replies
// announce under "more", gathering the store download records in reply order
// without repeats. The ranges come from the server, so they are bounded: at
// most kMaximumPages pages and kMaximumDownloads records a load (past either
// the load fails), and a range asked for once is never asked again. Up to
// kPagesInFlight pages load at once (one at a time when the load signs in): a
// page is asked as soon as one of those has its answer (its reply is read while
// the next is on its way), while the replies are taken in
// the order the pages were asked, so what it gathers, and where it stops, is
// what a load of one page after another gives.
// It succeeds only when every page it asked for loaded; after a failed page
// the pages still in flight are cancelled and their replies dropped.

#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class OBRegistry;
class StoreDownload;
class VSURLRequestProperties;

class LoadDownloadQueueOperation : public VIOperation, public VIStoreURLOperationDelegate {
public:
    static constexpr size_t kMaximumPages = 100;
    static constexpr size_t kMaximumDownloads = 10000;
    static constexpr size_t kPagesInFlight = 4;

    static Ref<LoadDownloadQueueOperation> initWithRequestProperties(const VSURLRequestProperties* properties);
    static Ref<LoadDownloadQueueOperation> make() { return initWithRequestProperties(nullptr); }
    // The automatic-downloads queue: a POST to the bag's "automatic-downloads2" (else "automatic-downloads")
    // "downloads-url", worked out when the request is made.
    static Ref<LoadDownloadQueueOperation> newLoadAutomaticDownloadQueueOperation();

    VSURLRequestProperties* requestProperties() const noexcept { return _requestProperties.get(); }
    std::optional<uint64_t> accountIdentifier() const;
    void setAccountIdentifier(std::optional<uint64_t> identifier);
    // None until a page brought an item list.
    std::optional<std::vector<Ref<StoreDownload>>> downloads() const;
    bool needsAuthentication() const;
    void setNeedsAuthentication(bool needs);
    int64_t reason() const;
    void setReason(int64_t reason);
    std::string requestIdentifier() const;
    void setRequestIdentifier(std::string identifier);

    static void obRegister(OBRegistry&);

    // A page's request has its answer: another may be asked while it is read.
    void operation_didReceiveResponse(VIStoreURLOperation* operation, OBHTTPURLResponse* response) override;

protected:
    void run() override;

private:
    struct Page;
    LoadDownloadQueueOperation() = default;
    // The page's request, sent on a worker; the page past the bound is sent nowhere and fails in its turn.
    std::shared_ptr<Page> _startPage(uint64_t start, uint64_t end, bool pastBound);
    // On the worker: the page's request and its reply read.
    void _fetchPage(Page& page);
    // Once for each page, when its answer came or else when its work ended.
    void _pageAnswered(Page& page);
    // Waits for the page and adds what it brought (its records and the ranges it announces);
    // false with the operation's error set when it failed.
    bool _takePage(Page& page, std::vector<uint64_t>& ranges);
    Ref<VSURLRequestProperties> _pageProperties(uint64_t start, uint64_t end) const;
    // Adds the page's records; false (error set) past the bound.
    bool _addDownloads(const std::vector<Ref<StoreDownload>>& downloads);

    Ref<VSURLRequestProperties> _requestProperties;
    bool _automatic = false;
    mutable std::mutex _lock;
    std::optional<uint64_t> _accountIdentifier;
    std::optional<std::vector<Ref<StoreDownload>>> _downloads;
    std::unordered_set<std::string> _downloadKeys;  // the item and transaction of each of _downloads
    bool _needsAuthentication = false;
    int64_t _reason = 0;
    std::string _requestIdentifier;
    Ref<OBDispatchSemaphore> _pageEnded = OBDispatchSemaphore::make(0);  // signalled by each page as it is answered and as it ends
    std::vector<std::pair<const VIStoreURLOperation*, Page*>> _asking;    // the pages whose requests are out (under _lock)
};
