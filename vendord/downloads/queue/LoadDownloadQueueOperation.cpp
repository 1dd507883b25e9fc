#include "vendord/downloads/queue/LoadDownloadQueueOperation.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBBlockOperation.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VILoadMoreRanges.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "vendord/downloads/queue/StoreDownload.h"
#include "vendord/downloads/queue/StoreDownloadQueueResponse.h"
#include "vendord/downloads/queue/StoreQueueURLRequest.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(LoadDownloadQueueOperation);

namespace {

const std::string kClassName = "LoadDownloadQueueOperation";
constexpr int64_t kExternalManifestReason = 1;

std::string text(std::optional<uint64_t> value) { return value ? std::to_string(*value) : std::string("(null)"); }

// A record's identity in the gathered list: its item and its transaction.
std::string recordKey(const StoreDownload* download) {
    return std::to_string(download->itemIdentifier()) + "/" + download->transactionIdentifier().stringValue();
}

// Writes all of the bytes; false when the file took fewer.
bool writeAll(int fd, const OBData& data) {
    const uint8_t* bytes = data.bytes();
    for (size_t left = data.length(); left > 0;) {
        ssize_t written = ::write(fd, bytes, left);
        if (written <= 0) return false;
        bytes += written;
        left -= size_t(written);
    }
    return true;
}

// A page as it came, for debugging, at a name anyone can predict: so it is written in place only into a regular file
// of the daemon's own user, never through a link, and is readable by that user alone (it carries account data).
void writeDebugDump(const std::string& identifier, uint64_t start, uint64_t end, const OBValue& page) {
    std::string name = identifier.empty() ? std::string("unknown") : identifier;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    std::string path = "/tmp/downloadQueue-" + name + "_" + std::to_string(start) + "_" + std::to_string(end) + ".plist";
    VSDebugLog(2, "%@: Writing download queue response to %@", kClassName, path);
    auto data = OBPropertyListSerialization::dataWithPropertyList_format_options_error(page, OBPropertyListXMLFormat_v1_0, 0, nullptr);
    int fd = ::open(OBDeviceRoot::hostPath(path).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat status {};
    bool owned = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
    bool written = owned && data && ::fchmod(fd, 0600) == 0 && ::ftruncate(fd, 0) == 0 && writeAll(fd, *data);
    if (fd >= 0) ::close(fd);
    if (!written) VSDebugLog(1, "%@: Could not write download queue response to %@", kClassName, path);
}

}  // namespace

Ref<LoadDownloadQueueOperation> LoadDownloadQueueOperation::initWithRequestProperties(const VSURLRequestProperties* properties) {
    Ref<LoadDownloadQueueOperation> operation = adopt(new LoadDownloadQueueOperation());
    operation->_requestProperties = properties ? properties->copy() : VSURLRequestProperties::make();
    operation->_requestIdentifier = operation->_requestProperties->URLBagKey();
    return operation;
}

Ref<LoadDownloadQueueOperation> LoadDownloadQueueOperation::newLoadAutomaticDownloadQueueOperation() {
    Ref<VSURLRequestProperties> properties = VSURLRequestProperties::make();
    properties->setHTTPMethod("POST");
    Ref<LoadDownloadQueueOperation> operation = initWithRequestProperties(properties.get());
    operation->_automatic = true;
    operation->_requestIdentifier = "automatic-downloads2.downloads-url";
    return operation;
}

std::optional<uint64_t> LoadDownloadQueueOperation::accountIdentifier() const {
    std::lock_guard guard(_lock);
    return _accountIdentifier;
}

void LoadDownloadQueueOperation::setAccountIdentifier(std::optional<uint64_t> identifier) {
    std::lock_guard guard(_lock);
    _accountIdentifier = identifier;
}

std::optional<std::vector<Ref<StoreDownload>>> LoadDownloadQueueOperation::downloads() const {
    std::lock_guard guard(_lock);
    return _downloads;
}

bool LoadDownloadQueueOperation::needsAuthentication() const {
    std::lock_guard guard(_lock);
    return _needsAuthentication;
}

void LoadDownloadQueueOperation::setNeedsAuthentication(bool needs) {
    std::lock_guard guard(_lock);
    _needsAuthentication = needs;
}

int64_t LoadDownloadQueueOperation::reason() const {
    std::lock_guard guard(_lock);
    return _reason;
}

void LoadDownloadQueueOperation::setReason(int64_t reason) {
    std::lock_guard guard(_lock);
    _reason = reason;
}

std::string LoadDownloadQueueOperation::requestIdentifier() const {
    std::lock_guard guard(_lock);
    return _requestIdentifier;
}

void LoadDownloadQueueOperation::setRequestIdentifier(std::string identifier) {
    std::lock_guard guard(_lock);
    _requestIdentifier = std::move(identifier);
}

Ref<VSURLRequestProperties> LoadDownloadQueueOperation::_pageProperties(uint64_t start, uint64_t end) const {
    Ref<VSURLRequestProperties> properties = _requestProperties->copy();
    properties->setAllowedRetryCount(0);
    properties->setCachePolicy(1);
    OBDictionary parameters = properties->requestParameters().isDictionary() ? properties->requestParameters().dictionary() : OBDictionary{};
    if (reason() != kExternalManifestReason) parameters.set("guid", OBValue(VIDevice::currentDevice()->guid()));
    if (std::optional<std::string> variant = VSDevice::currentDevice()->thinnedApplicationVariantIdentifier())
        properties->setValue_forHTTPHeaderField(*variant, std::string(VSHTTPHeaderXOrivaneTADevice));
    if (start >= 1 && start <= end) {
        parameters.set(std::string(kVILoadMoreStartIDParameter), OBValue(std::to_string(start)));
        parameters.set(std::string(kVILoadMoreEndIDParameter), OBValue(std::to_string(end)));
    }
    if (!parameters.empty()) {
        // An external manifest keeps its own method; a queue page is a POST.
        std::string method = properties->HTTPMethod();
        StoreQueueSetFormParameters(properties.get(), parameters);
        if (reason() == kExternalManifestReason && !method.empty()) properties->setHTTPMethod(method);
    }
    return properties;
}

bool LoadDownloadQueueOperation::_addDownloads(const std::vector<Ref<StoreDownload>>& downloads) {
    std::lock_guard guard(_lock);
    if (!_downloads) _downloads.emplace();
    // The keys gathered so far are kept, not made again for every page.
    for (const auto& download : downloads) {
        std::string key = recordKey(download.get());
        if (_downloadKeys.count(key)) continue;
        if (_downloads->size() >= kMaximumDownloads) {
            VSDebugLog(1, "%@: More than %lu downloads in %@", kClassName, kMaximumDownloads, _requestIdentifier);
            return false;
        }
        _downloadKeys.insert(std::move(key));
        _downloads->push_back(download);
    }
    return true;
}

// One page asked for: its bounds, its request and, once its work finished, what came.
struct LoadDownloadQueueOperation::Page {
    uint64_t start = 0, end = 0;
    bool pastBound = false;
    Ref<VSAccount> account;
    Ref<VIStoreURLOperation> request;
    Ref<OBBlockOperation> work;
    std::atomic<bool> answered{false};  // its request has its answer
    std::atomic<bool> ended{false};     // its work is done with it
    bool loaded = false;
    Ref<OBError> error;
    Ref<StoreDownloadQueueResponse> response;
};

std::shared_ptr<LoadDownloadQueueOperation::Page> LoadDownloadQueueOperation::_startPage(uint64_t start, uint64_t end, bool pastBound) {
    auto page = std::make_shared<Page>();
    page->start = start;
    page->end = end;
    page->pastBound = pastBound;
    if (pastBound) return page;
    VSDebugLog(2, "%@: Loading download queue (%@, %llu, %llu) with reason: %ld", kClassName, requestIdentifier(), start, end, reason());
    page->account = StoreQueueAccountForIdentifier(accountIdentifier());
    Ref<VSURLRequestProperties> properties = _pageProperties(start, end);
    properties->setURLBagType(StoreQueueURLBagTypeForAccount(page->account.get()));
    // An address of the caller's own gets the account's token only when the store trusts its host.
    bool trusted = true;
    if (!properties->URL().empty()) {
        Ref<OBURL> url = VSWebURLWithString(properties->URL());
        trusted = url && StoreQueueURLIsTrusted(this, url.get());
    }
    page->request = StoreQueueNewURLOperation(properties.get(), page->account.get(), trusted);
    page->request->setNeedsAuthentication(needsAuthentication());
    page->request->setDelegate(this);
    {
        std::lock_guard guard(_lock);
        _asking.emplace_back(page->request.get(), page.get());
    }
    // run() waits for every page's work before it returns, so the work holds neither the page nor the load.
    page->work = OBBlockOperation::blockOperationWithBlock([this, raw = page.get()] {
        _fetchPage(*raw);
        _pageAnswered(*raw);
        raw->ended = true;
        _pageEnded->signal();
    });
    obDispatchAsync(obDispatchGetGlobalQueue(), [work = page->work] { work->start(); });
    return page;
}

void LoadDownloadQueueOperation::operation_didReceiveResponse(VIStoreURLOperation* operation, OBHTTPURLResponse*) {
    Page* page = nullptr;
    {
        std::lock_guard guard(_lock);
        auto found = std::find_if(_asking.begin(), _asking.end(), [&](const auto& asking) { return asking.first == operation; });
        if (found != _asking.end()) page = found->second;
    }
    if (page) _pageAnswered(*page);
}

void LoadDownloadQueueOperation::_pageAnswered(Page& page) {
    {
        std::lock_guard guard(_lock);
        std::erase_if(_asking, [&](const auto& asking) { return asking.second == &page; });
    }
    if (!page.answered.exchange(true)) _pageEnded->signal();
}

void LoadDownloadQueueOperation::_fetchPage(Page& page) {
    // A sub-operation, so a cancel of the load reaches it.
    page.loaded = runSubOperation(page.request.get(), &page.error);
    if (!page.loaded) return;
    if (VSDebugLevel() != 0) writeDebugDump(requestIdentifier(), page.start, page.end, page.request->output());
    OBValue user = page.request->authenticatedAccountDSID();
    if (!user.isNumber() && page.account) user = OBValue(page.account->uniqueIdentifier());
    page.response = StoreDownloadQueueResponse::initWithDictionary_userIdentifier(page.request->output(), user);
    // The records' bytes and row values, which the merge writes, are made here while later pages are on their way.
    if (auto downloads = page.response->downloads())
        for (const auto& download : *downloads) {
            download->copyPropertyListData();
            download->downloadRowValues();
        }
}

bool LoadDownloadQueueOperation::_takePage(Page& page, std::vector<uint64_t>& ranges) {
    if (page.pastBound) {
        VSDebugLog(1, "%@: More than %lu pages in %@", kClassName, kMaximumPages, requestIdentifier());
        setError(VSError(VSErrorUnknown, "The download queue has too many pages"));
        return false;
    }
    page.work->waitUntilFinished();
    if (!page.loaded) {
        setError(page.error ? page.error : VSError(VSErrorUnknown, "The download queue did not load"));
        return false;
    }
    ranges.insert(ranges.end(), page.response->rangesToLoad().begin(), page.response->rangesToLoad().end());
    if (auto downloads = page.response->downloads(); downloads && !_addDownloads(*downloads)) {
        setError(VSError(VSErrorUnknown, "The download queue holds too many downloads"));
        return false;
    }
    VSDebugLog(2, "%@: Finished loading download queue (%@, %llu, %llu)", kClassName, text(accountIdentifier()), page.start, page.end);
    return true;
}

void LoadDownloadQueueOperation::run() {
    Ref<OBError> error;
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(0);
    Ref<VIURLBag> bag = loadedURLBagWithContext_returningError(context.get(), &error);
    if (!bag) {
        VSDebugLog(1, "%@: Could not load URL bag: %@", kClassName, error ? error->description() : std::string("(null)"));
        setError(error);
        return;
    }
    if (_automatic) {
        OBValue automatic = bag->valueForKey("automatic-downloads2");
        if (!automatic.isDictionary()) automatic = bag->valueForKey("automatic-downloads");
        OBValue url = automatic.isDictionary() ? automatic["downloads-url"] : OBValue();
        _requestProperties->setURL(url.isString() ? url.string() : std::string());
    }
    // Pages are asked in the order their ranges came and taken in that order.
    std::vector<uint64_t> ranges{0, 0};
    size_t next = 0;
    std::set<std::pair<uint64_t, uint64_t>> asked;
    std::deque<std::shared_ptr<Page>> inFlight;  // asked and not yet taken, in the order asked
    // Sign-ins are not made side by side.
    const size_t window = needsAuthentication() ? 1 : kPagesInFlight;
    auto loading = [&] {
        return size_t(std::count_if(inFlight.begin(), inFlight.end(), [](const auto& page) { return !page->pastBound && !page->answered; }));
    };
    bool failed = false, bounded = false;
    while (!isCancelled()) {
        // The first page asked is taken once it ended; what it announces may be asked next.
        if (!inFlight.empty() && (inFlight.front()->pastBound || inFlight.front()->ended)) {
            std::shared_ptr<Page> page = std::move(inFlight.front());
            inFlight.pop_front();
            if (!_takePage(*page, ranges)) {
                failed = true;
                break;
            }
            continue;
        }
        if (!bounded && next + 1 < ranges.size() && loading() < window) {
            uint64_t start = ranges[next], end = ranges[next + 1];
            next += 2;
            // A range the server announces again is not asked again: a loop of "more" ends here.
            if (!asked.insert({start, end}).second) {
                VSDebugLog(1, "%@: Skipping repeated range (%llu, %llu) of %@", kClassName, start, end, requestIdentifier());
                continue;
            }
            bounded = asked.size() > kMaximumPages;
            inFlight.push_back(_startPage(start, end, bounded));
            continue;
        }
        if (inFlight.empty()) break;
        // Some page is still loading: the next one answered lets another be asked; the next to end, the first be taken.
        _pageEnded->wait(OBDispatchTimeForever);
    }
    // What is still under way after a failure or a cancel is not wanted.
    for (const auto& page : inFlight)
        if (page->request) page->request->cancel();
    for (const auto& page : inFlight)
        if (page->work) page->work->waitUntilFinished();
    setSuccess(!failed && inFlight.empty() && next + 1 >= ranges.size());
}

void LoadDownloadQueueOperation::obRegister(OBRegistry& r) {
    r.def<LoadDownloadQueueOperation, VIOperation>("LoadDownloadQueueOperation");
}
