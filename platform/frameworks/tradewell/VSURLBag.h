#pragma once
// The store's URL bag as a client sees it: loaded once from the daemon
// (message 25) for its context, whoever asks first and on whatever queue;
// every value asked for meanwhile is answered when the load ends. A load that
// fails answers every waiting block with the error, and the next request loads
// again. Invalidating tells the daemon to drop its cached bag (message 49) and
// forgets the loaded one.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;
class VSWyreMessage;

// Posted (object: the bag) when a load has succeeded. The store framework's name; the bag is ours.
inline constexpr std::string_view VIURLBagDidLoadNotification = "VIURLBagDidLoadNotification";

class VSURLBag : public OBObject {
public:
    using ValueBlock = std::function<void(const OBValue& value, const Ref<OBError>& error)>;

    // The process's bag of a context (one per cache key); null context: bag type 0.
    static Ref<VSURLBag> URLBagForContext(VSURLBagContext* context);

    // The block runs once, on a global queue, when the bag is loaded (at once when it is).
    void loadValueForKey_completionBlock(std::string key, ValueBlock block);
    // The loaded bag's value, none before it is loaded.
    OBValue valueForKey(std::string_view key) const;
    // A web address under the key; null when absent or of another scheme.
    Ref<OBURL> urlForKey(std::string_view key) const;
    bool isLoaded() const;
    std::string storeFrontIdentifier() const;
    void invalidate();

    // How long a load may wait for the daemon, in seconds on the dispatch clock.
    void setTimeoutInterval(double seconds) { _timeout = seconds; }

    static void obRegister(OBRegistry&);

private:
    explicit VSURLBag(Ref<VSURLBagContext> context) : _context(std::move(context)) {}
    void load();
    void loaded(const Ref<VSWyreMessage>& reply, const Ref<OBError>& error);

    struct Waiting {
        std::string key;
        ValueBlock block;
    };
    Ref<VSURLBagContext> _context;
    double _timeout = 60;
    mutable std::mutex _lock;
    bool _loading = false;
    OBValue _dictionary;  // null until loaded
    std::string _storeFront;
    std::vector<Waiting> _waiting;
};
