#pragma once
// Loads the URL bag of a context: the cached one while it is fresh, else the
// bag's document from the URL the store's preferences give for the bag type
// ("URLBagURL" for type 0, "URLBagURL-<type>" for others, in the store's
// shared domain), a property list or JSON dictionary of at most
// kMaximumBagBytes fetched over HTTP with the context's header fields (a
// longer one is refused as it arrives). The loaded bag is cached, and its item kinds
// are kept on the device. Loads of one context at the same time make one
// request: the later ones wait for the first and share its answer (the bag is
// posted once).

#include "platform/frameworks/storefw/VIOperation.h"

class OBError;
class OBRegistry;
class VIURLBag;
class VSURLBagContext;

class VILoadURLBagOperation : public VIOperation {
public:
    // A bag is a page of addresses and settings: like an external manifest, it gets 4 MiB.
    static constexpr size_t kMaximumBagBytes = 4u << 20;

    static Ref<VILoadURLBagOperation> initWithBagContext(VSURLBagContext* context);
    Ref<VIURLBag> URLBag() const;
    VSURLBagContext* bagContext() const noexcept { return _context.get(); }
    // The bag URL of a bag type, or "" when none is set.
    static std::string URLBagURLStringForBagType(int64_t bagType);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    VILoadURLBagOperation() = default;
    // Fetches, reads and caches the bag; null with *outError on failure.
    Ref<VIURLBag> _loadBag(Ref<OBError>* outError);
    void _finishWithBag_error(const Ref<VIURLBag>& bag, const Ref<OBError>& error);
    Ref<VSURLBagContext> _context;
    mutable std::mutex _bagLock;
    Ref<VIURLBag> _bag;
};
