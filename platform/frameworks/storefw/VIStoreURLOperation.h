#pragma once
// One request to the store's servers, in process on the URL layer: the URL of
// its request properties, or the bag's address under their bag key (web
// addresses only); the properties' method, body and header fields (the caller
// sets the account and storefront fields), the device's "X-Guid", the client
// identifier and the user agent; the body read by its data provider into the
// output. A status outside 200–299 fails it with
// VIErrorDomain VIErrorHTTPStatus (the status under "statusCode"), unless the
// caller loads HTTP failures: then it succeeds with the body as it came. When
// a protocol data provider's error handler answered with a redirect, the
// request is sent again to that web address (at most kMaximumRedirects times).
// Properties that do not mark a store request get none of the store's header
// fields (device identifier, client identifier, default user agent), and nor
// does an address the store does not trust: one the bag named is trusted, one
// the caller marked trusted, and one whose host is among the bag's
// "trustedDomains". A body from a file or a stream is read as it is sent,
// never more than its length (a file's: its size when opened). The answer's
// body goes to a provider that streams (a file) as it comes; any other is kept
// in memory up to kMaximumBodyBytes. A cancel ends a load under way.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/net/OBHTTPURLResponse.h"
#include "platform/net/OBURLSessionDataTask.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/storefw/VIStoreURLOperationDelegate.h"
#include "platform/frameworks/storefw/VIURLOperationDataProvider.h"
#include "platform/frameworks/tradewell/VSURLRequestProperties.h"

#include <condition_variable>
#include <mutex>

class OBRegistry;

inline constexpr int64_t VIErrorHTTPStatus = 100;
inline constexpr int64_t VIErrorNoURL = 101;
inline constexpr int64_t VIErrorCannotReadBodyFile = 105;
// The bag's list of hosts (or domains: a host ending in ".<domain>") the store's header fields may go to.
inline constexpr std::string_view VIURLBagTrustedDomainsKey = "trustedDomains";

class OBMutableURLRequest;

class VIStoreURLOperation : public VIOperation {
public:
    static Ref<VIStoreURLOperation> initWithRequestProperties(VSURLRequestProperties* properties);

    VSURLRequestProperties* requestProperties() const noexcept { return _requestProperties.get(); }
    void setDataProvider(VIURLOperationDataProvider* provider);
    VIURLOperationDataProvider* dataProvider() const;
    void setAuthenticationContext(OBValue context);
    OBValue authenticationContext() const;
    // Held weakly; the delegate derives from VIStoreURLOperationDelegate.
    void setDelegate(OBObject* delegate);
    OBValue output() const;
    // Whether a status outside 200–299 still gives a response (its body unprocessed).
    void setLoadsHTTPFailures(bool loads);
    bool loadsHTTPFailures() const;
    // The last HTTP response, once one came.
    Ref<OBHTTPURLResponse> response() const;
    static constexpr int kMaximumRedirects = 3;
    // A request is sent again, up to its properties' allowed retry count (at most kMaximumRetries),
    // after a failure of the way to the server (time-out, no connection, connection lost, no host)
    // or a status 502, 503 or 504: after 1, 2, 4 … seconds (at most kMaximumRetryBackoff) on the
    // dispatch clock, or after the "Retry-After" seconds the server gives (one over
    // kMaximumRetryAfter is not waited for). A cancel ends the wait; a body stream is never sent again.
    static constexpr int64_t kMaximumRetries = 10;
    static constexpr double kMaximumRetryBackoff = 16;
    static constexpr double kMaximumRetryAfter = 60;
    // An answer kept in memory (all but a successful one a streaming provider takes) is at most this long.
    static constexpr size_t kMaximumBodyBytes = 32u << 20;
    // When the last request started (seconds since 1 January 2001), and how long after it its
    // response came and its load finished.
    struct PerformanceMetrics {
        double startTime = 0;
        double responseReceivedInterval = 0;
        double loadFinishedInterval = 0;
    };
    PerformanceMetrics performanceMetrics() const;
    // Whether the request's own address may have the store's header fields without asking the bag.
    void setURLIsTrusted(bool trusted);
    bool URLIsTrusted() const;
    // Whether the operation signs in (copyAccountID:byAuthenticatingWithContext:returningError: with its
    // context) before its first request; a failed sign-in fails it with nothing sent.
    void setNeedsAuthentication(bool needs);
    bool needsAuthentication() const;
    // The DSID the operation (or its protocol provider, for the server) signed in as; null when none.
    OBValue authenticatedAccountDSID() const;
    // The store's fields for a request made elsewhere (a download's transfer): the device's "X-Guid",
    // the account's DSID and its token, each unless the request sets it, and only
    // when the request's host is among the trusted domains given (the bag's "trustedDomains"). False
    // (nothing added) for any other address.
    static bool addMelodexStoreHeadersToRequest_withAccountIdentifier(OBMutableURLRequest* request, const OBValue& accountID,
                                                                       const OBValue& trustedDomains);
    static bool isURL_inTrustedDomains(const OBURL* url, const OBValue& domains);
    // Seconds on the dispatch clock the bag may take to name the address.
    void setBagTimeoutInterval(double seconds) { _bagTimeout = seconds; }

    static void obRegister(OBRegistry&);

protected:
    void run() override;
    void cancelRunningWork() override;

    // For operations that carry marks of their own.
    explicit VIStoreURLOperation(Ref<VSURLRequestProperties> properties) : _requestProperties(std::move(properties)) {}

private:
    struct Loaded {
        OBData body;
        bool streamed = false;  // the body went to the provider as it came
        Ref<OBHTTPURLResponse> response;
        Ref<OBError> error;
    };
    Ref<OBURL> resolveURL(Ref<OBError>* outError);
    // The bag's value under the key, waiting at most the bag's time-out; null with the error. The
    // daemon loads the bag itself, a client asks the daemon.
    OBValue bagValueForKey(const std::string& key, Ref<OBError>* outError);
    bool isTrustedHost(const OBURL* url);
    Loaded load(const Ref<OBURL>& url, bool trusted, int pass, VIURLOperationDataProvider* provider);
    // The load, tried again as the properties allow; pass counts every request sent.
    Loaded loadRetrying(const Ref<OBURL>& url, bool trusted, int& pass, VIURLOperationDataProvider* provider);
    // Seconds to wait before the next try, or -1 when the load is not to be tried again.
    double retryDelay(const Loaded& loaded, int64_t retry) const;
    // False when a cancel ended the wait.
    bool waitForRetry(double seconds);
    // The properties' body on the request; false with the error when it cannot be sent (again).
    bool setBody(OBMutableURLRequest* request, int pass, Ref<OBError>* outError) const;
    // The error handler's redirect the provider holds, taken from it; none without one.
    static Ref<OBURL> takeRedirect(VIURLOperationDataProvider* provider);
    void finish(OBValue output);
    OBDictionary headerFields(bool trusted) const;
    void fail(const Ref<OBError>& error);
    VIStoreURLOperationDelegate* delegate(Ref<OBObject>& hold) const;
    // Signs in before the first request when asked; false with the error when that fails.
    bool signInIfNeeded(Ref<OBError>* outError);
    // A sign-in the provider made for the server's answer, told to the delegate once.
    void noteProviderSignIn(VIURLOperationDataProvider* provider);
    void didAuthenticate(const OBValue& dsid);

    Ref<VSURLRequestProperties> _requestProperties;
    mutable std::mutex _lock;
    std::condition_variable _retryWake;  // with _lock: a cancel ends a wait for a retry
    Ref<VIURLOperationDataProvider> _dataProvider;
    OBValue _authenticationContext;
    Weak<OBObject> _delegate;
    OBValue _output;
    double _bagTimeout = 60;
    bool _loadsHTTPFailures = false;
    bool _URLIsTrusted = false;
    bool _needsAuthentication = false;
    OBValue _authenticatedAccountDSID;
    Ref<OBURLSessionDataTask> _task;  // the load under way
    Ref<OBHTTPURLResponse> _response;
    PerformanceMetrics _metrics;
};
