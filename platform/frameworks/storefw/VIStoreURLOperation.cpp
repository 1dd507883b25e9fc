#include "platform/frameworks/storefw/VIStoreURLOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBClock.h"
#include "platform/frameworks/storefw/VIClientIdentifier.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/storefw/VIStoreURLLoad.h"
#include "platform/frameworks/tradewell/VSAccount.h"
#include "platform/frameworks/tradewell/VSAccountStore.h"
#include "platform/frameworks/tradewell/VSAuditToken.h"
#include "platform/frameworks/tradewell/VSDebugLog.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLError.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLSessionDataTask.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(VIStoreURLOperation);

namespace {

const char kDefaultUserAgent[] = "Folians";

// A file sent as the body: read in the URL layer's pieces, at most the size it had when opened.
struct FileBody {
    int fd = -1;
    int64_t remaining = 0;
    ~FileBody() {
        if (fd >= 0) ::close(fd);
    }
    int64_t read(uint8_t* buffer, size_t capacity) {
        if (remaining <= 0) return 0;
        ssize_t got;
        do got = ::read(fd, buffer, size_t(std::min<int64_t>(int64_t(capacity), remaining)));
        while (got < 0 && errno == EINTR);
        if (got < 0) return -1;
        // A file that shrank while it was sent would be cut short: the load fails.
        if (got == 0) return -1;
        remaining -= got;
        return got;
    }
};

std::shared_ptr<FileBody> openFileBody(const std::string& path) {
    auto body = std::make_shared<FileBody>();
    // Without waiting: a pipe put where the file should be must not hold the operation.
    body->fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat info{};
    if (body->fd < 0 || ::fstat(body->fd, &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    body->remaining = info.st_size;
    return body;
}

// A stream of the caller's, never read past its length when it has one.
VSURLRequestBodyStream boundedStream(VSURLRequestBodyStream stream, int64_t length) {
    if (length < 0) return stream;
    auto remaining = std::make_shared<int64_t>(length);
    return [stream = std::move(stream), remaining](uint8_t* buffer, size_t capacity) -> int64_t {
        if (*remaining == 0) return 0;
        int64_t got = stream(buffer, size_t(std::min<int64_t>(int64_t(capacity), *remaining)));
        if (got > 0) *remaining -= got;
        // A stream that ends before its length fails the load rather than send a short body.
        return got == 0 ? -1 : got;
    };
}

// Failures of the way to the server, not of the request: another try may get through.
bool isTransientTransportError(const OBError* error) {
    if (!error || error->domain() != OBURLErrorDomain) return false;
    switch (error->code()) {
    case OBURLErrorTimedOut:
    case OBURLErrorCannotFindHost:
    case OBURLErrorCannotConnectToHost:
    case OBURLErrorNetworkConnectionLost:
    case OBURLErrorDNSLookupFailed:
    case OBURLErrorNotConnectedToInternet:
        return true;
    default:
        return false;
    }
}

// The statuses a server answers while it cannot serve for now.
bool isTransientStatus(int64_t status) { return status == 502 || status == 503 || status == 504; }

std::string lowercase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

Ref<VIStoreURLOperation> VIStoreURLOperation::initWithRequestProperties(VSURLRequestProperties* properties) {
    Ref<VSURLRequestProperties> copy = properties ? properties->copy() : VSURLRequestProperties::make();
    return adopt(new VIStoreURLOperation(std::move(copy)));
}

void VIStoreURLOperation::setDataProvider(VIURLOperationDataProvider* provider) {
    std::lock_guard guard(_lock);
    _dataProvider = Ref<VIURLOperationDataProvider>(provider);
}

VIURLOperationDataProvider* VIStoreURLOperation::dataProvider() const {
    std::lock_guard guard(_lock);
    return _dataProvider.get();
}

void VIStoreURLOperation::setAuthenticationContext(OBValue context) {
    std::lock_guard guard(_lock);
    _authenticationContext = std::move(context);
}

OBValue VIStoreURLOperation::authenticationContext() const {
    std::lock_guard guard(_lock);
    return _authenticationContext;
}

void VIStoreURLOperation::setDelegate(OBObject* delegate) {
    std::lock_guard guard(_lock);
    _delegate = delegate;
}

OBValue VIStoreURLOperation::output() const {
    std::lock_guard guard(_lock);
    return _output;
}

VIStoreURLOperationDelegate* VIStoreURLOperation::delegate(Ref<OBObject>& hold) const {
    std::lock_guard guard(_lock);
    hold = _delegate.lock();
    return dynamic_cast<VIStoreURLOperationDelegate*>(hold.get());
}

OBValue VIStoreURLOperation::bagValueForKey(const std::string& key, Ref<OBError>* outError) {
    Ref<VSURLBagContext> context = VSURLBagContext::contextWithBagType(_requestProperties->URLBagType());
    Ref<OBError> bagError;
    OBValue value;
    if (VSIsDaemon()) {
        // The daemon loads (or takes the cached) bag itself: asking the daemon would be asking itself.
        Ref<VILoadURLBagOperation> load = VILoadURLBagOperation::initWithBagContext(context.get());
        Ref<VIURLBag> bag = runSubOperation(load.get(), &bagError) ? load->URLBag() : nullptr;
        if (bag) value = bag->URLBagDictionary()[key];
        else if (!bagError) bagError = OBError::make(std::string(VIErrorDomain), VIErrorNoURL);
    } else {
        auto bag = VSURLBag::URLBagForContext(context.get());
        bag->setTimeoutInterval(_bagTimeout);
        auto done = OBDispatchSemaphore::make(0);
        bag->loadValueForKey_completionBlock(key, [&](const OBValue& v, const Ref<OBError>& e) {
            value = v;
            bagError = e;
            done->signal();
        });
        // The bag answers once, at the latest when its time-out passes.
        done->wait(OBDispatchTimeForever);
    }
    if (bagError && outError) *outError = bagError;
    return bagError ? OBValue() : value;
}

Ref<OBURL> VIStoreURLOperation::resolveURL(Ref<OBError>* outError) {
    Ref<OBURL> url;
    if (!_requestProperties->URL().empty()) {
        url = VSWebURLWithString(_requestProperties->URL());
    } else if (!_requestProperties->URLBagKey().empty()) {
        Ref<OBError> bagError;
        OBValue value = bagValueForKey(_requestProperties->URLBagKey(), &bagError);
        if (bagError) {
            if (outError) *outError = bagError;
            return nullptr;
        }
        url = VSWebURLWithValue(value);
    }
    if (!url && outError) *outError = OBError::make(std::string(VIErrorDomain), VIErrorNoURL, {{"OBLocalizedDescription", "The request has no web address"}});
    return url;
}

bool VIStoreURLOperation::isTrustedHost(const OBURL* url) {
    if (!url || !url->host() || url->host()->empty()) return false;
    return isURL_inTrustedDomains(url, bagValueForKey(std::string(VIURLBagTrustedDomainsKey), nullptr));
}

bool VIStoreURLOperation::isURL_inTrustedDomains(const OBURL* url, const OBValue& domains) {
    std::string host = url && url->host() ? lowercase(*url->host()) : std::string();
    if (host.empty() || !domains.isArray()) return false;
    // A numeric address has no domains: only itself matches.
    bool isAddress = host.find_first_not_of("0123456789.") == std::string::npos || host.find(':') != std::string::npos;
    for (const OBValue& entry : domains.array()) {
        if (!entry.isString()) continue;
        std::string domain = lowercase(entry.string());
        if (!domain.empty() && domain.front() == '.') domain.erase(0, 1);
        if (domain.empty()) continue;
        if (host == domain || (!isAddress && host.ends_with("." + domain))) return true;
    }
    return false;
}

bool VIStoreURLOperation::addMelodexStoreHeadersToRequest_withAccountIdentifier(OBMutableURLRequest* request, const OBValue& accountID,
                                                                                 const OBValue& trustedDomains) {
    if (!request || !isURL_inTrustedDomains(request->URL().get(), trustedDomains)) return false;
    auto setIfMissing = [&](const std::string& value, std::string_view field) {
        if (!value.empty() && request->valueForHTTPHeaderField(field).value_or("").empty())
            request->setValue_forHTTPHeaderField(value, std::string(field));
    };
    setIfMissing(VIDevice::currentDevice()->guid(), "X-Guid");
    if (accountID.isNumber() && accountID.longLongValue() != 0) {
        setIfMissing(std::to_string(accountID.longLongValue()), VSHTTPHeaderXOrivaneDSID);
        Ref<VSAccountStore> store = VSAccountStore::defaultStore();
        Ref<VSAccount> account = store ? store->accountWithUniqueIdentifier(accountID.longLongValue()) : nullptr;
        if (account) setIfMissing(account->secureToken(), VSHTTPHeaderXToken);
    }
    return true;
}

OBDictionary VIStoreURLOperation::headerFields(bool trusted) const {
    Ref<VSURLRequestProperties> fields = _requestProperties->copy();
    // A request made for a client names it by the process its audit token names, unless told otherwise.
    if (fields->clientIdentifier().empty() && fields->clientAuditTokenData().length() > 0) {
        std::string bundle = VSCopyBundleIdentifierForAuditToken(fields->clientAuditTokenData());
        if (!bundle.empty()) fields->setClientIdentifier(VIClientIdentifierForBundleIdentifier(bundle));
    }
    // Another server is told nothing about the device or the store client.
    if (!fields->isMelodexStoreRequest() || !trusted) return fields->HTTPHeaders().isDictionary() ? fields->HTTPHeaders().dictionary() : OBDictionary{};
    std::string guid = VIDevice::currentDevice()->guid();
    if (!guid.empty() && fields->valueForHTTPHeaderField("X-Guid").empty()) fields->setValue_forHTTPHeaderField(guid, "X-Guid");
    if (fields->userAgent().empty()) fields->setUserAgent(kDefaultUserAgent);
    if (!fields->clientIdentifier().empty() && fields->valueForHTTPHeaderField(VSHTTPHeaderClientIdentifier).empty())
        fields->setValue_forHTTPHeaderField(fields->clientIdentifier(), std::string(VSHTTPHeaderClientIdentifier));
    return fields->HTTPHeaders().isDictionary() ? fields->HTTPHeaders().dictionary() : OBDictionary{};
}

void VIStoreURLOperation::fail(const Ref<OBError>& error) {
    setError(error);
    Ref<OBObject> hold;
    if (auto* d = delegate(hold)) d->operation_failedWithError(this, error.get());
}

bool VIStoreURLOperation::setBody(OBMutableURLRequest* request, int pass, Ref<OBError>* outError) const {
    const VSURLRequestProperties& p = *_requestProperties;
    if (p.HTTPBody().isData()) {
        request->setHTTPBody(p.HTTPBody().data());
    } else if (!p.HTTPBodyFilePath().empty()) {
        std::shared_ptr<FileBody> body = openFileBody(p.HTTPBodyFilePath());
        if (!body) {
            *outError = OBError::make(std::string(VIErrorDomain), VIErrorCannotReadBodyFile,
                                      {{"OBLocalizedDescription", "The request's body file cannot be read"}});
            return false;
        }
        request->setValue_forHTTPHeaderField(std::to_string(body->remaining), "Content-Length");
        request->setHTTPBodyStream([body](uint8_t* buffer, size_t capacity) { return body->read(buffer, capacity); });
    } else if (p.HTTPBodyStream()) {
        // A stream is read once: a request sent again cannot send it again.
        if (pass > 0) {
            *outError = OBError::make(std::string(OBURLErrorDomain), OBURLErrorRequestBodyStreamExhausted);
            return false;
        }
        if (p.HTTPBodyStreamLength() >= 0)
            request->setValue_forHTTPHeaderField(std::to_string(p.HTTPBodyStreamLength()), "Content-Length");
        request->setHTTPBodyStream(boundedStream(p.HTTPBodyStream(), p.HTTPBodyStreamLength()));
    }
    return true;
}

VIStoreURLOperation::Loaded VIStoreURLOperation::load(const Ref<OBURL>& url, bool trusted, int pass, VIURLOperationDataProvider* provider) {
    Loaded loaded;
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    if (!_requestProperties->HTTPMethod().empty()) request->setHTTPMethod(_requestProperties->HTTPMethod());
    request->setTimeoutInterval(_requestProperties->timeoutInterval());
    request->setHTTPShouldHandleCookies(_requestProperties->HTTPShouldHandleCookies());
    request->setAllHTTPHeaderFields(headerFields(trusted));
    if (!setBody(request.get(), pass, &loaded.error)) return loaded;
    {
        Ref<OBObject> hold;
        if (auto* d = delegate(hold)) d->operation_willSendRequest(this, request.get());
    }

    Ref<VIStoreURLLoad> loader = VIStoreURLLoad::make(provider, kMaximumBodyBytes);
    Ref<OBURLSession> session = OBURLSession::sessionWithConfiguration_delegate_delegateQueue(
        OBURLSessionConfiguration::ephemeralSessionConfiguration(), loader.get(), nullptr);
    OBDate started = OBDate::now();
    VINetworkObserver::sharedObserver()->beginUsingNetwork();
    Ref<OBURLSessionDataTask> task = session->dataTaskWithRequest(request);
    {
        std::lock_guard guard(_lock);
        _task = task;
    }
    task->resume();
    // A cancel that came before the task was kept ends it here; one after, through cancelRunningWork.
    if (isCancelled()) task->cancel();
    // The operation runs on a worker of its queue, so waiting here holds no other work up.
    loader->waitUntilDone();
    {
        std::lock_guard guard(_lock);
        _task = nullptr;
    }
    session->finishTasksAndInvalidate();
    VINetworkObserver::sharedObserver()->endUsingNetwork();
    VIStoreURLLoad::Result result = loader->result();
    double start = started.timeIntervalSinceReferenceDate(), end = OBDate::now().timeIntervalSinceReferenceDate();
    {
        std::lock_guard guard(_lock);
        _metrics = {start, result.response ? result.responseTime - start : end - start, end - start};
    }
    loaded.body = std::move(result.body);
    loaded.streamed = result.streamed;
    loaded.response = result.response;
    loaded.error = result.error;
    if (!loaded.error && !loaded.response) loaded.error = OBError::make(std::string(VIErrorDomain), VIErrorHTTPStatus);
    return loaded;
}

double VIStoreURLOperation::retryDelay(const Loaded& loaded, int64_t retry) const {
    // A body stream is read once: it cannot go again.
    if (_requestProperties->HTTPBodyStream()) return -1;
    double backoff = std::min(kMaximumRetryBackoff, double(int64_t(1) << std::min<int64_t>(retry, 10)));
    if (loaded.error) return isTransientTransportError(loaded.error.get()) ? backoff : -1;
    if (!loaded.response || !isTransientStatus(loaded.response->statusCode())) return -1;
    std::optional<std::string> after = loaded.response->valueForHTTPHeaderField("Retry-After");
    if (!after || after->empty() || after->find_first_not_of("0123456789") != std::string::npos) return backoff;
    // A server that asks for a long wait is not waited for inside one request.
    double asked = after->size() > 6 ? kMaximumRetryAfter + 1 : std::stod(*after);
    return asked > kMaximumRetryAfter ? -1 : asked;
}

bool VIStoreURLOperation::waitForRetry(double seconds) {
    std::unique_lock guard(_lock);
    return !obClockWait(guard, _retryWake, OBClock::shared().now() + seconds, [this] { return isCancelled(); });
}

VIStoreURLOperation::Loaded VIStoreURLOperation::loadRetrying(const Ref<OBURL>& url, bool trusted, int& pass,
                                                              VIURLOperationDataProvider* provider) {
    int64_t allowed = std::clamp<int64_t>(_requestProperties->allowedRetryCount(), 0, kMaximumRetries);
    for (int64_t retry = 0;; ++retry) {
        Loaded loaded = load(url, trusted, pass++, provider);
        double delay = retry < allowed && !isCancelled() ? retryDelay(loaded, retry) : -1;
        if (delay < 0) return loaded;
        VSDebugLog(2, "%@: Retrying in %.0f s after %@", std::string("VIStoreURLOperation"), delay,
                   loaded.error ? loaded.error->description() : "status " + std::to_string(loaded.response->statusCode()));
        if (!waitForRetry(delay)) return loaded;
    }
}

Ref<OBURL> VIStoreURLOperation::takeRedirect(VIURLOperationDataProvider* provider) {
    auto* protocol = dynamic_cast<VIProtocolDataProvider*>(provider);
    if (!protocol || protocol->errorHandlerResponseType() != kVIErrorHandlerResponseTypeRedirect) return nullptr;
    Ref<OBURL> next = protocol->redirectURL();
    protocol->setRedirectURL(nullptr);
    protocol->setErrorHandlerResponseType(VIErrorHandlerResponseTypeNone);
    // Only ever to a web address.
    return next ? VSWebURLWithString(next->absoluteString()) : nullptr;
}

bool VIStoreURLOperation::signInIfNeeded(Ref<OBError>* outError) {
    if (!needsAuthentication()) return true;
    OBValue context, dsid;
    {
        std::lock_guard guard(_lock);
        context = _authenticationContext;
    }
    if (!copyAccountID_byAuthenticatingWithContext_returningError(&dsid, context, outError)) return false;
    didAuthenticate(dsid);
    return true;
}

void VIStoreURLOperation::didAuthenticate(const OBValue& dsid) {
    {
        std::lock_guard guard(_lock);
        _authenticatedAccountDSID = dsid;
    }
    // Before anything more goes out: the delegate may make the request the new account's.
    Ref<OBObject> hold;
    if (auto* d = delegate(hold)) d->operation_didAuthenticateWithDSID(this, dsid);
}

void VIStoreURLOperation::noteProviderSignIn(VIURLOperationDataProvider* provider) {
    auto* protocol = dynamic_cast<VIProtocolDataProvider*>(provider);
    OBValue dsid = protocol ? protocol->authenticatedAccountDSID() : OBValue();
    if (!dsid.isNumber() || dsid == authenticatedAccountDSID()) return;
    didAuthenticate(dsid);
}

void VIStoreURLOperation::run() {
    Ref<OBError> error;
    Ref<OBURL> url = resolveURL(&error);
    if (!url) return fail(error);
    if (!signInIfNeeded(&error)) return fail(error);
    Ref<VIURLOperationDataProvider> provider(dataProvider());
    if (!provider) provider = VIURLOperationDataProvider::make();
    // The bag's own address and one the caller vouches for need no asking.
    bool fromBag = _requestProperties->URL().empty();
    bool trusted = !_requestProperties->isMelodexStoreRequest() || fromBag || URLIsTrusted() || isTrustedHost(url.get());
    int pass = 0;
    for (int redirects = 0;; ++redirects) {
        Loaded loaded = loadRetrying(url, trusted, pass, provider.get());
        if (loaded.error) return fail(loaded.error);
        {
            std::lock_guard guard(_lock);
            _response = loaded.response;
        }
        Ref<OBObject> hold;
        if (auto* d = delegate(hold)) d->operation_didReceiveResponse(this, loaded.response.get());
        int64_t status = loaded.response->statusCode();
        if (status < 200 || status >= 300) {
            if (!loadsHTTPFailures())
                return fail(OBError::make(std::string(VIErrorDomain), VIErrorHTTPStatus, {{"statusCode", status}}));
            // A failure the caller wants as a response: its body as it came, unprocessed.
            return finish(OBValue(loaded.body));
        }
        bool read = loaded.streamed ? provider->finishStream(&error) : provider->parseData_error(loaded.body, &error);
        noteProviderSignIn(provider.get());
        if (!read) return fail(error);
        // An error handler may send the request elsewhere; a bounded number of times.
        Ref<OBURL> next = takeRedirect(provider.get());
        if (!next || redirects >= kMaximumRedirects) return finish(provider->output());
        url = next;
        // The caller's word covered its own address, not the handler's.
        trusted = !_requestProperties->isMelodexStoreRequest() || isTrustedHost(url.get());
    }
}

void VIStoreURLOperation::finish(OBValue output) {
    {
        std::lock_guard guard(_lock);
        _output = output;
    }
    setSuccess(true);
    Ref<VIStoreURLOperation> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, output] {
        Ref<OBObject> held;
        if (auto* d = self->delegate(held)) d->operation_finishedWithOutput(self.get(), output);
    });
}

void VIStoreURLOperation::setNeedsAuthentication(bool needs) {
    std::lock_guard guard(_lock);
    _needsAuthentication = needs;
}

bool VIStoreURLOperation::needsAuthentication() const {
    std::lock_guard guard(_lock);
    return _needsAuthentication;
}

OBValue VIStoreURLOperation::authenticatedAccountDSID() const {
    std::lock_guard guard(_lock);
    return _authenticatedAccountDSID;
}

void VIStoreURLOperation::setLoadsHTTPFailures(bool loads) {
    std::lock_guard guard(_lock);
    _loadsHTTPFailures = loads;
}

bool VIStoreURLOperation::loadsHTTPFailures() const {
    std::lock_guard guard(_lock);
    return _loadsHTTPFailures;
}

void VIStoreURLOperation::setURLIsTrusted(bool trusted) {
    std::lock_guard guard(_lock);
    _URLIsTrusted = trusted;
}

bool VIStoreURLOperation::URLIsTrusted() const {
    std::lock_guard guard(_lock);
    return _URLIsTrusted;
}

void VIStoreURLOperation::cancelRunningWork() {
    Ref<OBURLSessionDataTask> task;
    {
        std::lock_guard guard(_lock);
        task = _task;
    }
    _retryWake.notify_all();
    if (task) task->cancel();
}

VIStoreURLOperation::PerformanceMetrics VIStoreURLOperation::performanceMetrics() const {
    std::lock_guard guard(_lock);
    return _metrics;
}

Ref<OBHTTPURLResponse> VIStoreURLOperation::response() const {
    std::lock_guard guard(_lock);
    return _response;
}

void VIStoreURLOperation::obRegister(OBRegistry& r) {
    r.def<VIStoreURLOperation, VIOperation>("VIStoreURLOperation")
        .exposed("output", &VIStoreURLOperation::output)
        .exposed("authenticatedAccountDSID", &VIStoreURLOperation::authenticatedAccountDSID);
}
