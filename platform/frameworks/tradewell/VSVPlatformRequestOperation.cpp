/*
 * Runs one store lookup as an operation: settings are collected first, then the main body builds
 * the address, sends the GET, waits for it and hands the outcome to the response block. Each way
 * out of the main body goes through one responder, which gives the block up before calling it. A
 * lock guards the settings, since the thread that sets them need not be the one that runs the
 * operation. Subclasses can replace the base address and the headers while the rest of the path
 * stays the same.
 */
#include "platform/frameworks/tradewell/VSVPlatformRequestOperation.h"

#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURLComponents.h"
#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"
#include "platform/frameworks/tradewell/VSWebURL.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBMutableURLRequest.h"
#include "platform/net/OBURLSession.h"
#include "platform/net/OBURLSessionConfiguration.h"
#include "platform/net/OBURLSessionDataTask.h"

OB_REGISTERS(VSVPlatformRequestOperation);

namespace {

constexpr double kRequestTimeout = 60;

std::string joined(const std::vector<std::string>& parts) {
    std::string out;
    // The comma goes in front of a part once there is text before it, so "1", "2", "3" become
    // "1,2,3" with none at the end.
    for (const auto& part : parts) out += (out.empty() ? "" : ",") + part;
    return out;
}

}  // namespace

Ref<VSVPlatformRequestOperation> VSVPlatformRequestOperation::initWithPlatformContext(VSVPlatformContext* context) {
    // The operation takes its own reference, so a caller may pass the pointer of a temporary
    // context.
    return adopt(new VSVPlatformRequestOperation(Ref<VSVPlatformContext>(context)));
}

void VSVPlatformRequestOperation::setKeyProfile(std::string profile) {
    std::lock_guard g(_lock);
    _keyProfile = std::move(profile);
}

void VSVPlatformRequestOperation::setStoreFrontSuffix(std::string suffix) {
    std::lock_guard g(_lock);
    _storeFrontSuffix = std::move(suffix);
}

void VSVPlatformRequestOperation::setUserAgent(std::string agent) {
    std::lock_guard g(_lock);
    _userAgent = std::move(agent);
}

void VSVPlatformRequestOperation::setItemIdentifiers(std::vector<std::string> identifiers) {
    std::lock_guard g(_lock);
    _itemIdentifiers = std::move(identifiers);
}

void VSVPlatformRequestOperation::setCaller(std::string caller) {
    std::lock_guard g(_lock);
    _caller = std::move(caller);
}

void VSVPlatformRequestOperation::setValue_forRequestParameter(OBValue value, const std::string& name) {
    std::lock_guard g(_lock);
    // Setting the same name again replaces the earlier value.
    _parameters.set(name, std::move(value));
}

void VSVPlatformRequestOperation::setResponseBlock(ResponseBlock block) {
    std::lock_guard g(_lock);
    _responseBlock = std::move(block);
}

OBDictionary VSVPlatformRequestOperation::requestParameters() const {
    std::lock_guard g(_lock);
    OBDictionary query = _parameters;
    // The dedicated fields are written after the free parameters and win over them: with
    // identifiers set, a free "id" parameter is overwritten. An empty field writes nothing and
    // lets the free one stand.
    if (!_itemIdentifiers.empty()) query.set("id", OBValue(joined(_itemIdentifiers)));
    if (!_caller.empty()) query.set("caller", OBValue(_caller));
    if (!_keyProfile.empty()) query.set("p", OBValue(_keyProfile));
    return query;
}

std::optional<std::string> VSVPlatformRequestOperation::baseURLString() const {
    // No lock is needed here, because the context is set in the constructor and not changed
    // afterwards.
    if (!_context || _context->unpersonalizedLookupURLString().empty()) return std::nullopt;
    return _context->unpersonalizedLookupURLString();
}

OBDictionary VSVPlatformRequestOperation::headerFields() const {
    std::lock_guard g(_lock);
    OBDictionary headers;
    if (!_userAgent.empty()) headers.set("User-Agent", OBValue(_userAgent));
    // The suffix is appended as it stands, so any separator must be part of it: "143441-1,29" and
    // " t:reader1" give "143441-1,29 t:reader1".
    std::string storeFront = (_context ? _context->storeFrontIdentifier() : std::string()) + _storeFrontSuffix;
    if (!storeFront.empty()) headers.set(std::string(VSHTTPHeaderStoreFront), OBValue(storeFront));
    return headers;
}

OBValue VSVPlatformRequestOperation::loadJSON(const std::string& url, const OBDictionary& headers, Ref<OBError>* outError) {
    Ref<OBURL> address = VSWebURLWithString(url);
    if (!address) {
        *outError = VSError(VSErrorInvalidArgument, "The lookup has no web address.");
        return {};
    }
    auto request = OBMutableURLRequest::requestWithURL(address);
    request->setTimeoutInterval(kRequestTimeout);
    request->setAllHTTPHeaderFields(headers);
    auto session = OBURLSession::sessionWithConfiguration(OBURLSessionConfiguration::ephemeralSessionConfiguration());
    // The semaphore starts at 0, so the wait below blocks until the completion handler signals.
    // The handler writes to this function's locals by reference, and returning before that signal
    // would leave it with dangling references.
    auto done = OBDispatchSemaphore::make(0);
    OBData body;
    int64_t status = 0;
    Ref<OBError> failure;
    session
        ->dataTaskWithRequest_completionHandler(request, [&](const OBData& data, OBURLResponse* answer, OBError* e) {
            body = data;
            // An answer that isn't HTTP leaves the status at 0, which the range check below turns
            // into a failure.
            if (auto* http = dynamic_cast<OBHTTPURLResponse*>(answer)) status = http->statusCode();
            if (e) failure = e;
            done->signal();
        })
        ->resume();
    // Runs on its own thread (or the caller's, synchronously): waiting holds no other work up.
    done->wait(OBDispatchTimeForever);
    session->finishTasksAndInvalidate();
    // The transport's error is looked at before the status, which may still be 0 then and would
    // hide the real cause behind a general failure.
    if (failure) {
        *outError = failure;
        return {};
    }
    // Only 200 to 299 counts as success, so a redirect status that gets this far fails too. The
    // size limit is tested before decoding; a body of exactly 8388608 bytes still passes.
    if (status < 200 || status >= 300 || body.size() > VSVPlatformMaximumResponseBytes) {
        *outError = OBError::make(std::string(VSErrorDomain), VSErrorUnknown,
                                  {{"statusCode", OBValue(status)}, {"OBLocalizedDescription", OBValue("The lookup failed.")}});
        return {};
    }
    OBValue decoded = OBJSONSerialization::JSONObjectWithData_options_error(body, 0, outError);
    // The decoder's own error is kept when there is one. Valid JSON of another shape, such as "[1,
    // 2]", brings none, so the caller gets this one instead of an empty value without a reason.
    if (!decoded.isDictionary() && !*outError) *outError = VSError(VSErrorUnknown, "The lookup answered no dictionary.");
    return decoded.isDictionary() ? decoded : OBValue();
}

void VSVPlatformRequestOperation::respond(const Ref<VSLookupResponse>& response, const Ref<OBError>& error) {
    ResponseBlock block;
    {
        std::lock_guard g(_lock);
        // The block is taken out under the lock and called after it is released, so it may use
        // this operation's setters without a deadlock. The member is cleared explicitly because a
        // moved-from function has no specified content; a second call then finds nothing to run.
        block = std::move(_responseBlock);
        _responseBlock = nullptr;
    }
    if (block) block(response, error);
}

void VSVPlatformRequestOperation::impl_main() {
    // Cancellation is tested before any work, and the block still hears of it as an error.
    if (isCancelled()) return respond(nullptr, VSError(VSErrorUnknown, "The lookup was cancelled."));
    auto base = baseURLString();
    if (!base) return respond(nullptr, VSError(VSErrorNoUnpersonalizedLookupURL, "The store names no lookup address."));
    auto components = OBURLComponents::componentsWithString(*base);
    if (!components) return respond(nullptr, VSError(VSErrorInvalidArgument, "The lookup address is not a URL."));
    // The address may bring a query of its own, such as "version=2"; its items are kept and the
    // operation's own are added after them.
    std::vector<OBURLQueryItem> items = components->queryItems().value_or(std::vector<OBURLQueryItem>{});
    // The settings are copied under the lock inside the call, so the loop itself runs without
    // holding it.
    for (const auto& [name, value] : requestParameters())
        items.push_back(OBURLQueryItem{name, value.isString() ? value.string() : value.stringValue()});
    if (!items.empty()) components->setQueryItems(items);
    Ref<OBError> error;
    OBValue answer = loadJSON(components->string().value_or(""), headerFields(), &error);
    // The block gets a response only for a dictionary; otherwise the response is null and the
    // error says why.
    respond(answer.isDictionary() ? VSLookupResponse::initWithLookupDictionary(answer) : nullptr, error);
}

void VSVPlatformRequestOperation::obRegister(OBRegistry& r) {
    // The body is registered under "main", the name by which the runtime dispatches an operation's
    // work.
    r.def<VSVPlatformRequestOperation, OBOperation>("VSVPlatformRequestOperation")
        .dispatched("main", &VSVPlatformRequestOperation::impl_main);
}
