#include "app/library/cloudsync/VXCloudSyncSerializer.h"

#include "app/library/cloudsync/VXCloudSyncTransaction.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXCloudSyncSerializer);

VXCloudSyncSerializer::VXCloudSyncSerializer(VXCloudSyncTransaction* transaction) : _transaction(transaction) {}

Ref<VXCloudSyncSerializer> VXCloudSyncSerializer::initWithTransaction(VXCloudSyncTransaction* transaction) {
    return adopt(new VXCloudSyncSerializer(transaction));
}

std::vector<std::string> VXCloudSyncSerializer::keys() {
    VXCloudSyncKeys keys = _transaction->keys();
    if (_transaction->processorRespondsTo("keysForTransaction:")) keys = _transaction->processing()->keysForTransaction(_transaction.get());
    return keys.value_or(std::vector<std::string>{});
}

Ref<VXCloudSyncDataVersionPair> VXCloudSyncSerializer::objectVersionPairForKey(const std::string& key) {
    VXCloudSyncTransactionProcessing* processor = _transaction->processing();
    if (!processor) return VXCloudSyncDataVersionPair::pairWithData_version(std::nullopt, "");
    switch (_transaction->type()) {
        case VXCloudSyncTransactionTypeSet: {
            VXCloudSyncVersion version;
            std::optional<OBData> data = processor->dataForSetTransaction_key_version(_transaction.get(), key, &version);
            return VXCloudSyncDataVersionPair::pairWithData_version(std::move(data), version.value_or("1"));
        }
        case VXCloudSyncTransactionTypeGet:
            return VXCloudSyncDataVersionPair::pairWithData_version(std::nullopt,
                                                                    processor->versionForGetTransaction_key(_transaction.get(), key).value_or("0"));
        default: return VXCloudSyncDataVersionPair::pairWithData_version(std::nullopt, "");
    }
}

OBDictionary VXCloudSyncSerializer::baseDictionary() const { return OBDictionary{{"domain", OBValue(_transaction->domain())}}; }

std::optional<OBData> VXCloudSyncSerializer::dataWithNodes(const OBArray& nodes) const {
    OBDictionary body = baseDictionary();
    body.set("keys", OBValue(nodes));
    return OBPropertyListSerialization::dataWithPropertyList_format_options_error(OBValue(std::move(body)), OBPropertyListXMLFormat_v1_0, 0, nullptr);
}

std::optional<OBData> VXCloudSyncSerializer::payload() {
    bool isSet = _transaction->type() == VXCloudSyncTransactionTypeSet;
    OBArray entries;
    _sent.clear();
    for (const std::string& key : keys()) {
        // Each key's value lives only as long as its own entry is made.
        Ref<VXCloudSyncDataVersionPair> pair = objectVersionPairForKey(key);
        OBDictionary entry{{"key", OBValue(key)}, {"since-version", OBValue(pair->version())}};
        if (isSet) {
            if (!pair->data()) continue;
            OBData compressed = pair->data()->gzipDeflated();
            if (!compressed.empty()) entry.set("value", OBValue(std::move(compressed)));
        }
        entries.emplace_back(std::move(entry));
        _sent.emplace_back(key, pair->version());
    }
    if (entries.empty()) return std::nullopt;
    return dataWithNodes(entries);
}

void VXCloudSyncSerializer::obRegister(OBRegistry& r) { r.def<VXCloudSyncSerializer, OBObject>("VXCloudSyncSerializer").factory(nullptr); }
