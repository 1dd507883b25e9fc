#pragma once
// Finds a content-caching server on the device's network for a download's
// address. There is none unless the device state names one
// ("/var/db/vyn/ContentCaching.plist", "Server": an http or https address of
// a host and port), so a test or a tool stands a real server in for it.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

#include <functional>
#include <string_view>

inline constexpr std::string_view PSContentCacheLocatorErrorDomain = "PSContentCacheLocatorErrorDomain";
inline constexpr int64_t PSContentCacheLocatorErrorNoServer = 1;
inline constexpr int64_t PSContentCacheLocatorErrorUnusableURL = 2;

using PSContentCacheLocatorCompletion = std::function<void(const Ref<OBURL>& cacheURL, const Ref<OBError>& error)>;

class PSContentCacheLocator {
public:
    static PSContentCacheLocator* shared();

    // Answers on a queue of its own, within the time-out: the address through the server (the
    // server's scheme, host and port, the original path and query, and "source" naming the
    // original host), or an error.
    void locateCacheForURL_timeout_completion(const OBURL* URL, double timeout, PSContentCacheLocatorCompletion completion);
    // The same, answered in place.
    static Ref<OBURL> cacheURLForURL(const OBURL* URL, Ref<OBError>* error);

    // For tests and tools: names the server (none: no server).
    static bool setServer(const OBURL* server);
    static std::string statePath();
};
