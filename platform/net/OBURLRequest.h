#pragma once
// A URL load request: the URL, the method, the header fields, a body (bytes or
// a stream read once), the idle time-out, the cache policy and whether cookies
// go with it. Immutable; OBMutableURLRequest is the form that changes.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBHTTPHeaderFields.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class OBMutableURLRequest;
class OBRegistry;

// The way out of the cellular data network: its interface and, where the line's traffic has an
// address of its own on that interface, that address ("" the interface's own).
struct OBURLCellularRoute {
    std::string interface;
    std::string sourceAddress;
};

enum OBURLRequestCachePolicy : uint64_t {
    OBURLRequestUseProtocolCachePolicy = 0,
    OBURLRequestReloadIgnoringLocalCacheData = 1,
    OBURLRequestReturnCacheDataElseLoad = 2,
    OBURLRequestReturnCacheDataDontLoad = 3,
    OBURLRequestReloadIgnoringLocalAndRemoteCacheData = 4,
    OBURLRequestReloadRevalidatingCacheData = 5,
};

// A body read as it is sent: fills the buffer and answers the bytes it put
// there, 0 at the end, -1 on a failure. It is read once, so a redirect that
// must send the body again fails the load.
using OBURLRequestBodyStream = std::function<int64_t(uint8_t* buffer, size_t capacity)>;

inline constexpr double OBURLRequestDefaultTimeoutInterval = 60;

class OBURLRequest : public OBObject {
public:
    ~OBURLRequest() override;

    static Ref<OBURLRequest> requestWithURL(const Ref<OBURL>& url);
    static Ref<OBURLRequest> requestWithURL_cachePolicy_timeoutInterval(const Ref<OBURL>& url,
                                                                        OBURLRequestCachePolicy cachePolicy,
                                                                        double timeoutInterval);

    const Ref<OBURL>& URL() const noexcept { return _URL; }
    OBURLRequestCachePolicy cachePolicy() const noexcept { return _cachePolicy; }
    // Seconds without any traffic before the load fails with a time-out.
    double timeoutInterval() const noexcept { return _timeoutInterval; }
    // Whether the time-out was given for this request, so it wins over the session's.
    bool hasExplicitTimeoutInterval() const noexcept { return _timeoutWasSet; }
    const std::string& HTTPMethod() const noexcept { return _HTTPMethod; }
    OBDictionary allHTTPHeaderFields() const { return _headers.dictionary(); }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return _headers.value(field); }
    const OBHTTPHeaderFields& headerFields() const noexcept { return _headers; }
    const std::optional<OBData>& HTTPBody() const noexcept { return _HTTPBody; }
    const OBURLRequestBodyStream& HTTPBodyStream() const noexcept { return _HTTPBodyStream; }
    bool HTTPShouldHandleCookies() const noexcept { return _HTTPShouldHandleCookies; }
    bool HTTPShouldUsePipelining() const noexcept { return _HTTPShouldUsePipelining; }
    bool allowsCellularAccess() const noexcept { return _allowsCellularAccess; }
    // Sent only over the cellular data network (bound to its interface); without cellular data the
    // load fails with OBURLErrorNotConnectedToInternet.
    bool requiresCellularNetwork() const noexcept { return _requiresCellularNetwork; }
    // How cellular data leaves, none while there is no cellular data: the device's radio (a layer
    // above this one) provides it. Without a provider there is no cellular network.
    using CellularRouteProvider = std::function<std::optional<OBURLCellularRoute>()>;
    static void setCellularRouteProvider(CellularRouteProvider provider);
    static std::optional<OBURLCellularRoute> cellularRoute();

    // Dispatched, so a request class of the system's own can decide what its copies are.
    Ref<OBURLRequest> copy() const;                // "copy": an immutable request answers itself
    Ref<OBMutableURLRequest> mutableCopy() const;  // "mutableCopy"

    std::string description() const override;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;

    static void obRegister(OBRegistry&);

protected:
    friend class OBMutableURLRequest;
    OBURLRequest() = default;
    explicit OBURLRequest(Ref<OBURL> url) : _URL(std::move(url)) {}
    void assignFrom(const OBURLRequest& other);

    Ref<OBURLRequest> impl_copy() const;
    Ref<OBMutableURLRequest> impl_mutableCopy() const;

    Ref<OBURL> _URL;
    OBURLRequestCachePolicy _cachePolicy = OBURLRequestUseProtocolCachePolicy;
    double _timeoutInterval = OBURLRequestDefaultTimeoutInterval;
    bool _timeoutWasSet = false;
    std::string _HTTPMethod = "GET";
    OBHTTPHeaderFields _headers;
    std::optional<OBData> _HTTPBody;
    OBURLRequestBodyStream _HTTPBodyStream;
    bool _HTTPShouldHandleCookies = true;
    bool _HTTPShouldUsePipelining = false;
    bool _allowsCellularAccess = true;
    bool _requiresCellularNetwork = false;
};
