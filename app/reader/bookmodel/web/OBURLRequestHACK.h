#pragma once
// The request class of the app's own loads: the navigation policy knows a page
// the app asked for by it. Its copy is itself; a mutable copy is a new one.

#include "platform/net/OBMutableURLRequest.h"

class OBURLRequestHACK : public OBMutableURLRequest {
public:
    // "initWithURL:"
    static Ref<OBURLRequestHACK> initWithURL(const Ref<OBURL>& url);

    static void obRegister(OBRegistry&);

private:
    explicit OBURLRequestHACK(Ref<OBURL> url) : OBMutableURLRequest(std::move(url)) {}
    Ref<OBURLRequest> impl_copy() const;
    Ref<OBMutableURLRequest> impl_mutableCopy() const;
};
