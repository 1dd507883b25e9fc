#pragma once
// The publishing service's store lookup: the platform lookup's request, sent to the
// bag's personalized lookup address, on the caller's thread.

#include "platform/frameworks/tradewell/VSVPlatformRequestOperation.h"

class DXUserPublishingLookupOperation : public VSVPlatformRequestOperation {
public:
    static Ref<DXUserPublishingLookupOperation> make(Ref<VSVPlatformContext> context, std::string url);
    // Sends the request and answers the response block before returning.
    void runHere() { impl_main(); }

    static void obRegister(OBRegistry&);

protected:
    std::optional<std::string> baseURLString() const override { return _url; }

private:
    explicit DXUserPublishingLookupOperation(Ref<VSVPlatformContext> context) : VSVPlatformRequestOperation(std::move(context)) {}
    std::string _url;
};
