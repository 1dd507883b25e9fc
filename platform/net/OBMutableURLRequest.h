/*
 * Adds setters that write straight into the fields inherited from OBURLRequest; the class holds no
 * state of its own. Most of the care lies in fields that belong together: the timeout with its
 * flag, and the body with the body stream. The setters take no lock, so changes from several
 * threads need ordering by the caller.
 */
#pragma once
// The request that changes: every property of OBURLRequest can be set.

#include "platform/net/OBURLRequest.h"

// The constructors are protected, so outside code gets its objects from the static makers, held by
// a Ref.
class OBMutableURLRequest : public OBURLRequest {
public:
    static Ref<OBMutableURLRequest> requestWithURL(const Ref<OBURL>& url);
    static Ref<OBMutableURLRequest> requestWithURL_cachePolicy_timeoutInterval(const Ref<OBURL>& url,
                                                                               OBURLRequestCachePolicy cachePolicy,
                                                                               double timeoutInterval);
    // A mutable request with everything of `request`.
    static Ref<OBMutableURLRequest> requestWithRequest(const OBURLRequest& request);

    void setURL(Ref<OBURL> url) { _URL = std::move(url); }
    void setCachePolicy(OBURLRequestCachePolicy policy) { _cachePolicy = policy; }
    void setTimeoutInterval(double seconds) {
        _timeoutInterval = seconds;
        // Records that a timeout was chosen, even one equal to the default, which the number alone
        // could not tell.
        _timeoutWasSet = true;
    }
    void setHTTPMethod(std::string method) { _HTTPMethod = std::move(method); }
    // Replaces the whole set: a field set earlier and absent from the dictionary is gone.
    void setAllHTTPHeaderFields(const OBDictionary& fields) { _headers = OBHTTPHeaderFields::fromDictionary(fields); }
    // None removes the field.
    void setValue_forHTTPHeaderField(std::optional<std::string_view> value, std::string_view field) { _headers.set(field, value); }
    void addValue_forHTTPHeaderField(std::string_view value, std::string_view field) { _headers.add(field, value); }
    // A body replaces a body stream and the other way round.
    void setHTTPBody(std::optional<OBData> body) {
        // None drops a stream as well, which leaves the request with neither.
        _HTTPBody = std::move(body);
        _HTTPBodyStream = nullptr;
    }
    void setHTTPBodyStream(OBURLRequestBodyStream stream) {
        _HTTPBodyStream = std::move(stream);
        _HTTPBody.reset();
    }
    void setHTTPShouldHandleCookies(bool on) { _HTTPShouldHandleCookies = on; }
    void setHTTPShouldUsePipelining(bool on) { _HTTPShouldUsePipelining = on; }
    void setAllowsCellularAccess(bool on) { _allowsCellularAccess = on; }
    void setRequiresCellularNetwork(bool on) { _requiresCellularNetwork = on; }

    static void obRegister(OBRegistry&);

protected:
    OBMutableURLRequest() = default;
    explicit OBMutableURLRequest(Ref<OBURL> url) : OBURLRequest(std::move(url)) {}

private:
    // Reached through the "copy" entry of obRegister(), which as a member may name it though it is
    // private.
    Ref<OBURLRequest> impl_copy() const;
};
