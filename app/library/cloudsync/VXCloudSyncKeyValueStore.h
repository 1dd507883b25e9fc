#pragma once
// Data by key on the sync engine, for values that need no merging: read the
// data of some keys, or write data for some keys, and hear of it once. Each
// call is one transaction with its own processor.

#include "app/library/cloudsync/VXCloudSyncKeyValueStoreProcessor.h"
#include "platform/core/OBObject.h"

#include <optional>
#include <string>
#include <vector>

class OBRegistry;
class VXCloudSyncController;

class VXCloudSyncKeyValueStore : public OBObject {
public:
    using CompletionBlock = VXCloudSyncKeyValueStoreProcessor::CompletionBlock;

    // Plain init has no controller to work on: it raises.
    static Ref<VXCloudSyncKeyValueStore> init();
    static Ref<VXCloudSyncKeyValueStore> initWithController(VXCloudSyncController* controller);

    VXCloudSyncController* controller() const noexcept { return _controller.get(); }
    void setController(VXCloudSyncController* controller);
    // None: the controller's default domain.
    const std::optional<std::string>& domain() const noexcept { return _domain; }
    void setDomain(std::optional<std::string> domain) { _domain = std::move(domain); }

    void dataForKeys_completion(const std::vector<std::string>& keys, CompletionBlock completion);
    void dataForKey_completion(const std::string& key, CompletionBlock completion);
    void setDataAndKeysFromDictionary_completion(const OBDictionary& dictionary, CompletionBlock completion);
    // Without data or key the call writes nothing and succeeds.
    void setData_forKey_completion(const std::optional<OBData>& data, const std::string& key, CompletionBlock completion);

    static void obRegister(OBRegistry&);

private:
    VXCloudSyncKeyValueStore() = default;
    void _scheduleTransactionWithType_completion_keys_values(int32_t type, CompletionBlock completion, std::vector<std::string> keys,
                                                            OBDictionary values);

    Ref<VXCloudSyncController> _controller;
    std::optional<std::string> _domain;
};
