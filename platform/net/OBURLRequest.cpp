/*
 * Implements the immutable request: its creation, copying, comparison and registration, along with
 * the process-wide source of the cellular route. The public copy calls go through the runtime by
 * name and land in the impl_ methods unless a subclass has registered its own. The mutable form
 * serves as the builder where more than a URL is given, and it is then frozen by a copy.
 */
#include "platform/net/OBURLRequest.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBMutableURLRequest.h"

#include <mutex>

OB_REGISTERS(OBURLRequest);

OBURLRequest::~OBURLRequest() = default;

Ref<OBURLRequest> OBURLRequest::requestWithURL(const Ref<OBURL>& url) { return adopt(new OBURLRequest(url)); }

Ref<OBURLRequest> OBURLRequest::requestWithURL_cachePolicy_timeoutInterval(const Ref<OBURL>& url,
                                                                           OBURLRequestCachePolicy cachePolicy,
                                                                           double timeoutInterval) {
    // The immutable class has no setters, so the values are set on a mutable request first. Its
    // copy is what callers get, and the time-out counts as explicitly given.
    auto request = OBMutableURLRequest::requestWithURL_cachePolicy_timeoutInterval(url, cachePolicy, timeoutInterval);
    return request->copy();
}

// Copies field by field, so a member added to the class must be added here too or it will be lost.
// _timeoutWasSet travels with the interval, otherwise a copy would no longer win over the
// session's time-out.
void OBURLRequest::assignFrom(const OBURLRequest& other) {
    _URL = other._URL;
    _cachePolicy = other._cachePolicy;
    _timeoutInterval = other._timeoutInterval;
    _timeoutWasSet = other._timeoutWasSet;
    _HTTPMethod = other._HTTPMethod;
    _headers = other._headers;
    _HTTPBody = other._HTTPBody;
    _HTTPBodyStream = other._HTTPBodyStream;
    _HTTPShouldHandleCookies = other._HTTPShouldHandleCookies;
    _HTTPShouldUsePipelining = other._HTTPShouldUsePipelining;
    _allowsCellularAccess = other._allowsCellularAccess;
    _requiresCellularNetwork = other._requiresCellularNetwork;
}

namespace {
// Guards the provider below, which is shared by the whole process and may be replaced while loads
// ask for a route.
std::mutex gCellularLock;
OBURLRequest::CellularRouteProvider gCellularProvider;
}  // namespace

void OBURLRequest::setCellularRouteProvider(CellularRouteProvider provider) {
    std::lock_guard hold(gCellularLock);
    gCellularProvider = std::move(provider);
}

// The provider is copied under the lock and called after it is released, so a slow provider blocks
// nobody and may even call the setter itself.
std::optional<OBURLCellularRoute> OBURLRequest::cellularRoute() {
    CellularRouteProvider provider;
    {
        std::lock_guard hold(gCellularLock);
        provider = gCellularProvider;
    }
    return provider ? provider() : std::nullopt;
}

Ref<OBURLRequest> OBURLRequest::copy() const {
    // The selector is looked up on the first call and kept for later ones.
    static const OBSel sel = obSel("copy");
    return obSend<Ref<OBURLRequest>>(this, sel);
}

Ref<OBMutableURLRequest> OBURLRequest::mutableCopy() const {
    static const OBSel sel = obSel("mutableCopy");
    return obSend<Ref<OBMutableURLRequest>>(this, sel);
}

// Sharing the object itself is enough because it cannot change. A mutable class must not inherit
// this answer, or later edits would show through the copy.
Ref<OBURLRequest> OBURLRequest::impl_copy() const { return Ref<OBURLRequest>(const_cast<OBURLRequest*>(this)); }

Ref<OBMutableURLRequest> OBURLRequest::impl_mutableCopy() const { return OBMutableURLRequest::requestWithRequest(*this); }

std::string OBURLRequest::description() const {
    return OBObject::description() + " { URL: " + (_URL ? _URL->absoluteString() : std::string("(null)")) + " }";
}

// A null or foreign object fails the cast and is unequal. The body stream, pipelining, the
// cellular flags and _timeoutWasSet are not compared, so a default time-out of 60 equals an
// explicit 60.
bool OBURLRequest::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBURLRequest*>(other);
    if (!o) return false;
    if (o == this) return true;
    // Two missing URLs count as the same; one missing URL does not.
    bool sameURL = _URL ? (o->_URL && _URL->isEqual(o->_URL.get())) : !o->_URL;
    return sameURL && _HTTPMethod == o->_HTTPMethod && _headers == o->_headers && _HTTPBody == o->_HTTPBody &&
           _cachePolicy == o->_cachePolicy && _timeoutInterval == o->_timeoutInterval &&
           _HTTPShouldHandleCookies == o->_HTTPShouldHandleCookies;
}

// Uses only fields that isEqual also compares. Requests that differ just in headers or body share
// a hash and are told apart by isEqual.
size_t OBURLRequest::hash() const { return (_URL ? _URL->hash() : 0) ^ std::hash<std::string>{}(_HTTPMethod); }

void OBURLRequest::obRegister(OBRegistry& r) {
    r.def<OBURLRequest, OBObject>("OBURLRequest")
        .classMethod("requestWithURL:", &OBURLRequest::requestWithURL)
        .exposed("URL", &OBURLRequest::URL)
        .exposed("HTTPMethod", &OBURLRequest::HTTPMethod)
        .exposed("timeoutInterval", &OBURLRequest::timeoutInterval)
        .exposed("cachePolicy", &OBURLRequest::cachePolicy)
        .exposed("allHTTPHeaderFields", &OBURLRequest::allHTTPHeaderFields)
        .exposed("HTTPShouldHandleCookies", &OBURLRequest::HTTPShouldHandleCookies)
        .exposed("HTTPShouldUsePipelining", &OBURLRequest::HTTPShouldUsePipelining)
        .dispatched("copy", &OBURLRequest::impl_copy)
        .dispatched("mutableCopy", &OBURLRequest::impl_mutableCopy)
        .factory({});
}
