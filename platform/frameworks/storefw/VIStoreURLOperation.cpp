#include "platform/frameworks/storefw/VIStoreURLOperation.h"

#include "platform/core/OBDate.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/storefw/VIDevice.h"
#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/storefw/VINetworkObserver.h"
#include "platform/frameworks/storefw/VIProtocolDataProvider.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLSessionDataTask.h"

OB_REGISTERS(VIStoreURLOperation);

namespace {
const char kDefaultUserAgent[] = "Folians";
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

Ref<OBURL> VIStoreURLOperation::resolveURL(Ref<OBError>* outError) {
    Ref<OBURL> url;
    if (!_requestProperties->URL().empty()) {
        url = VSWebURLWithString(_requestProperties->URL());
    } else if (!_requestProperties->URLBagKey().empty()) {
        auto bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(_requestProperties->URLBagType()).get());
        bag->setTimeoutInterval(_bagTimeout);
        auto done = OBDispatchSemaphore::make(0);
        OBValue value;
        Ref<OBError> bagError;
        bag->loadValueForKey_completionBlock(_requestProperties->URLBagKey(), [&](const OBValue& v, const Ref<OBError>& e) {
            value = v;
            bagError = e;
            done->signal();
        });
        // The bag answers once, at the latest when its time-out passes.
        done->wait(OBDispatchTimeForever);
        if (bagError) {
            if (outError) *outError = bagError;
            return nullptr;
        }
        url = VSWebURLWithValue(value);
    }
    if (!url && outError) *outError = OBError::make(std::string(VIErrorDomain), VIErrorNoURL, {{"OBLocalizedDescription", "The request has no web address"}});
    return url;
}

OBDictionary VIStoreURLOperation::headerFields() const {
    Ref<VSURLRequestProperties> fields = _requestProperties->copy();
    // Another server is told nothing about the device or the store client.
    if (!fields->isMelodexStoreRequest()) return fields->HTTPHeaders().isDictionary() ? fields->HTTPHeaders().dictionary() : OBDictionary{};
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

VIStoreURLOperation::Loaded VIStoreURLOperation::load(const Ref<OBURL>& url) {
    Ref<OBMutableURLRequest> request = OBMutableURLRequest::requestWithURL(url);
    if (!_requestProperties->HTTPMethod().empty()) request->setHTTPMethod(_requestProperties->HTTPMethod());
    if (_requestProperties->HTTPBody().isData()) request->setHTTPBody(_requestProperties->HTTPBody().data());
    request->setTimeoutInterval(_requestProperties->timeoutInterval());
    request->setAllHTTPHeaderFields(headerFields());

    Ref<OBURLSession> session = OBURLSession::sessionWithConfiguration(OBURLSessionConfiguration::ephemeralSessionConfiguration());
    auto done = OBDispatchSemaphore::make(0);
    Loaded loaded;
    OBDate started = OBDate::now();
    double received = 0;
    VINetworkObserver::sharedObserver()->beginUsingNetwork();
    // The operation runs on a worker of its queue, so waiting here holds no other work up.
    session
        ->dataTaskWithRequest_completionHandler(request, [&](const OBData& data, OBURLResponse* answer, OBError* e) {
            // The whole answer comes at once: its response and its end are the same moment.
            received = OBDate::now().timeIntervalSinceReferenceDate() - started.timeIntervalSinceReferenceDate();
            loaded.body = data;
            loaded.response = Ref<OBHTTPURLResponse>(dynamic_cast<OBHTTPURLResponse*>(answer));
            if (e) loaded.error = e;
            done->signal();
        })
        ->resume();
    done->wait(OBDispatchTimeForever);
    session->finishTasksAndInvalidate();
    VINetworkObserver::sharedObserver()->endUsingNetwork();
    {
        std::lock_guard guard(_lock);
        _metrics = {started.timeIntervalSinceReferenceDate(), received,
                    OBDate::now().timeIntervalSinceReferenceDate() - started.timeIntervalSinceReferenceDate()};
    }
    if (!loaded.error && !loaded.response) loaded.error = OBError::make(std::string(VIErrorDomain), VIErrorHTTPStatus);
    return loaded;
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

void VIStoreURLOperation::run() {
    Ref<OBError> error;
    Ref<OBURL> url = resolveURL(&error);
    if (!url) return fail(error);
    Ref<VIURLOperationDataProvider> provider(dataProvider());
    if (!provider) provider = VIURLOperationDataProvider::make();
    for (int redirects = 0;; ++redirects) {
        Loaded loaded = load(url);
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
        if (!provider->parseData_error(loaded.body, &error)) return fail(error);
        // An error handler may send the request elsewhere; a bounded number of times.
        Ref<OBURL> next = takeRedirect(provider.get());
        if (!next || redirects >= kMaximumRedirects) return finish(provider->output());
        url = next;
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

void VIStoreURLOperation::setLoadsHTTPFailures(bool loads) {
    std::lock_guard guard(_lock);
    _loadsHTTPFailures = loads;
}

bool VIStoreURLOperation::loadsHTTPFailures() const {
    std::lock_guard guard(_lock);
    return _loadsHTTPFailures;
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
    r.def<VIStoreURLOperation, VIOperation>("VIStoreURLOperation").exposed("output", &VIStoreURLOperation::output);
}
