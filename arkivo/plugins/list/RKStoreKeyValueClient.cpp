/*
 * Puts the key-value client interface over the store-services framework's own store object. The
 * factory opens the store first and wraps it only if that worked; from then on each call is
 * forwarded unchanged, and the store itself runs the caller's block. The wrapper adds no caching,
 * locking or error handling.
 */
#include "arkivo/plugins/list/RKStoreKeyValueClient.h"

#include "platform/frameworks/tradewell/VSKeyValueStore.h"

namespace {

// Over the store-services framework's client of the database file.
class RKStoreKeyValueFileClient : public RKStoreKeyValueClient {
public:
    // The store must not be null: the methods below use it without a check, and fileClient keeps
    // that rule.
    explicit RKStoreKeyValueFileClient(Ref<VSKeyValueStore> store) : _store(std::move(store)) {}

    void getValueForDomain_key_usingBlock(std::string domain, std::string key,
                                          std::function<void(const OBValue&)> block) override {
        // The strings and the block arrive by value, so they can be moved on to the store without
        // another copy.
        _store->getValueForDomain_key_usingBlock(std::move(domain), std::move(key), std::move(block));
    }
    void setValue_forDomain_key_completionBlock(const OBValue& value, std::string domain, std::string key,
                                                Completion completion) override {
        _store->setValue_forDomain_key_completionBlock(value, std::move(domain), std::move(key), std::move(completion));
    }
    void setValuesWithDictionary_forDomain_completionBlock(OBDictionary values, std::string domain,
                                                           Completion completion) override {
        _store->setValuesWithDictionary_forDomain_completionBlock(std::move(values), std::move(domain),
                                                                  std::move(completion));
    }
    void removeAllValuesWithCompletionBlock(Completion completion) override {
        _store->removeAllValuesWithCompletionBlock(std::move(completion));
    }
    std::string clientClassName() const override { return "VSKeyValueStore"; }

private:
    Ref<VSKeyValueStore> _store;
};

}  // namespace

Ref<RKStoreKeyValueClient> RKStoreKeyValueClient::fileClient() {
    Ref<VSKeyValueStore> store = VSKeyValueStore::make();
    // Checked before wrapping, so a caller sees a failed open as a null client and not as calls
    // that fail later.
    if (!store) return nullptr;
    return adopt(new RKStoreKeyValueFileClient(std::move(store)));
}
