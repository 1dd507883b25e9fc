#include "platform/system/PSContentCacheLocator.h"

#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/system/PSDeviceServiceState.h"

#include <memory>
#include <mutex>

namespace {

constexpr std::string_view kServerKey = "Server";

PSDeviceServiceState state() {
    return PSDeviceServiceState("/var/db/vyn/ContentCaching.plist", "com.orivane.contentcaching.changed");
}

bool isWebAddress(const OBURL* url) {
    if (!url) return false;
    auto scheme = url->scheme();
    return scheme && (*scheme == "http" || *scheme == "https") && url->host() && !url->host()->empty();
}

Ref<OBError> failure(int64_t code, std::string text) {
    return OBError::make(std::string(PSContentCacheLocatorErrorDomain), code, {{"OBLocalizedDescription", std::move(text)}});
}

}  // namespace

PSContentCacheLocator* PSContentCacheLocator::shared() {
    static PSContentCacheLocator* locator = new PSContentCacheLocator();
    return locator;
}

std::string PSContentCacheLocator::statePath() { return state().hostPath(); }

bool PSContentCacheLocator::setServer(const OBURL* server) {
    return state().update([&](OBDictionary& s) {
        if (!server) return s.erase(kServerKey);
        s.set(std::string(kServerKey), server->absoluteString());
        return true;
    });
}

Ref<OBURL> PSContentCacheLocator::cacheURLForURL(const OBURL* URL, Ref<OBError>* error) {
    auto fail = [&](int64_t code, std::string text) -> Ref<OBURL> {
        if (error) *error = failure(code, std::move(text));
        return nullptr;
    };
    if (!isWebAddress(URL)) return fail(PSContentCacheLocatorErrorUnusableURL, "Only web addresses are cached.");
    OBDictionary stored = state().read();
    const OBValue* named = stored.find(kServerKey);
    Ref<OBURL> server = named && named->isString() ? OBURL::URLWithString(named->string()) : nullptr;
    if (!isWebAddress(server.get())) return fail(PSContentCacheLocatorErrorNoServer, "No content-caching server was found.");
    std::string address = *server->scheme() + "://" + *server->host();
    if (auto port = server->port()) address += ":" + std::to_string(*port);
    std::string path = URL->percentEncodedPath();
    address += path.empty() ? "/" : path;
    auto query = URL->query();
    address += (query && !query->empty() ? "?" + *query + "&" : "?") + "source=" + *URL->host();
    if (auto port = URL->port()) address += "%3A" + std::to_string(*port);
    Ref<OBURL> cached = OBURL::URLWithString(address);
    if (!cached) return fail(PSContentCacheLocatorErrorUnusableURL, "The address cannot go through the server.");
    return cached;
}

void PSContentCacheLocator::locateCacheForURL_timeout_completion(const OBURL* URL, double timeout, PSContentCacheLocatorCompletion completion) {
    // One answer: the look-up's or the time-out's, whichever comes first.
    auto answered = std::make_shared<std::once_flag>();
    auto answer = [answered, completion = std::move(completion)](const Ref<OBURL>& url, const Ref<OBError>& error) {
        std::call_once(*answered, [&] { completion(url, error); });
    };
    Ref<OBURL> asked = URL ? OBURL::URLWithString(URL->absoluteString()) : nullptr;
    obDispatchAfterSeconds(timeout > 0 ? timeout : 0, obDispatchGetGlobalQueue(),
                           [answer] { answer(nullptr, failure(PSContentCacheLocatorErrorNoServer, "The look-up timed out.")); });
    obDispatchAsync(obDispatchGetGlobalQueue(), [asked, answer] {
        Ref<OBError> error;
        Ref<OBURL> cached = cacheURLForURL(asked.get(), &error);
        answer(cached, error);
    });
}
