/*
 * Turns reads and writes by key into transactions on the sync controller. The public calls narrow
 * down to a single scheduling method: one key becomes a list of one, one value a dictionary of
 * one. That method pairs a new transaction with a new processor, which holds the completion and
 * answers it when the transaction ends. After a clamp the processor runs the retry block made
 * here, which comes back to the same method and so starts over with another pair.
 */
#include "app/library/cloudsync/VXCloudSyncKeyValueStore.h"

#include "app/library/cloudsync/VXCloudSyncController.h"
#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCloudSyncKeyValueStore);

Ref<VXCloudSyncKeyValueStore> VXCloudSyncKeyValueStore::init() {
    OBException::raise(OBGenericException, "Please use the designated initializer [%s %s]", "VXCloudSyncKeyValueStore", "initWithController:");
    // Not reached, since raise throws; it only satisfies the return type.
    return nullptr;
}

Ref<VXCloudSyncKeyValueStore> VXCloudSyncKeyValueStore::initWithController(VXCloudSyncController* controller) {
    Ref<VXCloudSyncKeyValueStore> s = adopt(new VXCloudSyncKeyValueStore());
    s->_controller = controller;
    return s;
}

void VXCloudSyncKeyValueStore::setController(VXCloudSyncController* controller) { _controller = controller; }

void VXCloudSyncKeyValueStore::dataForKeys_completion(const std::vector<std::string>& keys, CompletionBlock completion) {
    _scheduleTransactionWithType_completion_keys_values(VXCloudSyncTransactionTypeGet, std::move(completion), keys, {});
}

void VXCloudSyncKeyValueStore::dataForKey_completion(const std::string& key, CompletionBlock completion) {
    dataForKeys_completion({key}, std::move(completion));
}

void VXCloudSyncKeyValueStore::setDataAndKeysFromDictionary_completion(const OBDictionary& dictionary, CompletionBlock completion) {
    // The keys are taken from the dictionary itself, so each key of the transaction has a value to
    // send.
    _scheduleTransactionWithType_completion_keys_values(VXCloudSyncTransactionTypeSet, std::move(completion), dictionary.keys(), dictionary);
}

void VXCloudSyncKeyValueStore::setData_forKey_completion(const std::optional<OBData>& data, const std::string& key, CompletionBlock completion) {
    OBDictionary one;
    // An empty key counts as no key. The dictionary then stays empty but is still scheduled, so
    // the answer comes by way of the controller and not from inside this call.
    if (data && !key.empty()) one.set(key, OBValue(*data));
    setDataAndKeysFromDictionary_completion(one, std::move(completion));
}

void VXCloudSyncKeyValueStore::_scheduleTransactionWithType_completion_keys_values(int32_t type, CompletionBlock completion,
                                                                                  std::vector<std::string> keys, OBDictionary values) {
    // Read afresh on each call, so a retry uses the controller, domain and addresses set by then.
    // The local reference keeps the controller alive until scheduling is done.
    Ref<VXCloudSyncController> controller = _controller;
    if (!controller) {
        // The only answer given before the call returns.
        if (completion) completion(false, {});
        return;
    }
    // Only an unset domain falls back to the default; one set to empty text is used as it is.
    const std::string domain = _domain.value_or(controller->defaultDomain());
    Ref<OBURL> url = type == VXCloudSyncTransactionTypeGet   ? controller->defaultGetURL()
                     : type == VXCloudSyncTransactionTypeSet ? controller->defaultSetURL()
                                                             : nullptr;
    // The retry repeats this same call, with the values as first given.
    Weak<VXCloudSyncKeyValueStore> weak(this);
    // The weak reference keeps a waiting retry from holding the store alive. If the store is gone
    // by then, the caller still gets an answer, a failure.
    auto retry = [weak, type, completion, keys, values] {
        if (Ref<VXCloudSyncKeyValueStore> self = weak.lock()) self->_scheduleTransactionWithType_completion_keys_values(type, completion, keys, values);
        else if (completion) completion(false, {});
    };
    Ref<VXCloudSyncKeyValueStoreProcessor> processor = VXCloudSyncKeyValueStoreProcessor::make(retry, completion, keys, values);
    // The keys are moved only here, after the retry block and the processor have taken their
    // copies.
    Ref<VXCloudSyncTransaction> transaction = VXCloudSyncTransaction::initWithType_domain_URL_keys(type, domain, std::move(url), std::move(keys));
    // Must come before scheduling, as the processor supplies the versions and data and hears of
    // the end.
    transaction->setProcessor(processor.get());
    controller->scheduleTransaction(transaction.get());
}

void VXCloudSyncKeyValueStore::obRegister(OBRegistry& r) {
    using C = VXCloudSyncKeyValueStore;
    r.def<C, OBObject>("VXCloudSyncKeyValueStore").factory([]() -> Ref<OBObject> { return C::init(); });
}
