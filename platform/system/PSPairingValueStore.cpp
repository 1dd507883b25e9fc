#include "platform/system/PSPairingValueStore.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/system/PSLockedPropertyList.h"

struct PSPairgateConnection {
    bool open = true;
};

namespace {

// The table as it is on disk: null when the file is there and does not read, empty when it is not there.
std::optional<OBDictionary> readTable() {
    std::string path = PSPairingValueStore::storePath();
    if (!OBFileManager::defaultManager()->fileExistsAtPath(path)) return OBDictionary();
    OBValue all = OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    if (!all.isDictionary()) return std::nullopt;
    return all.dictionary();
}

OBDictionary domainOf(const OBDictionary& table, std::string_view domain) {
    const OBValue* values = table.find(domain);
    return values && values->isDictionary() ? values->dictionary() : OBDictionary();
}

}  // namespace

std::string PSPairingValueStore::storePath() { return OBDeviceRoot::hostPath("/var/db/vyn/pairgate/Values.plist"); }

std::optional<std::string> PSPairingValueStore::preferenceDomainForDomain(std::string_view domain) {
    if (domain == PSPairingBackupDomain) return std::string(PSPairingBackupPreferenceDomain);
    if (domain == PSPairingBackupPreferenceDomain || domain == PSPairingDeviceDomain) return std::string(domain);
    return std::nullopt;
}

bool PSPairingValueStore::isAvailable() { return readTable().has_value(); }

OBDictionary PSPairingValueStore::valuesForDomain(std::string_view domain) {
    if (auto preferences = preferenceDomainForDomain(domain))
        return OBUserDefaults::makeWithSuiteName(*preferences)->persistentDomain();
    std::optional<OBDictionary> table = readTable();
    return table ? domainOf(*table, domain) : OBDictionary();
}

OBValue PSPairingValueStore::valueForDomain_key(std::string_view domain, std::string_view key) {
    if (auto preferences = preferenceDomainForDomain(domain))
        return OBUserDefaults::makeWithSuiteName(*preferences)->objectForKey(key);
    OBDictionary values = valuesForDomain(domain);
    const OBValue* value = values.find(key);
    return value ? *value : OBValue();
}

bool PSPairingValueStore::setValue_forDomain_key(const OBValue& value, std::string_view domain, std::string_view key) {
    if (auto preferences = preferenceDomainForDomain(domain)) {
        Ref<OBUserDefaults> defaults = OBUserDefaults::makeWithSuiteName(*preferences);
        defaults->setObject(value, key);
        return defaults->synchronize();
    }
    bool readable = true;
    bool written = PSLockedPropertyList::update(storePath(), [&](OBDictionary& table) {
        // A damaged table is left for whoever mends it, never written over.
        if (!readTable()) return !(readable = false);
        OBDictionary values = domainOf(table, domain);
        if (value.isNull()) values.erase(key);
        else values.set(std::string(key), value);
        if (values.empty()) table.erase(domain);
        else table.set(std::string(domain), OBValue(std::move(values)));
        return true;
    });
    return readable && written;
}

pairgate_connection_t pairgate_connect(int* outStatus) {
    bool available = PSPairingValueStore::isAvailable();
    if (outStatus) *outStatus = available ? kPairgateSuccess : kPairgateUnavailable;
    return available ? new PSPairgateConnection : nullptr;
}

int pairgate_disconnect(pairgate_connection_t connection) {
    if (!connection) return kPairgateInvalidArgument;
    delete connection;
    return kPairgateSuccess;
}

OBValue pairgate_copy_value(pairgate_connection_t connection, std::string_view domain,
                            std::optional<std::string_view> key, int* outStatus) {
    int status = !connection || domain.empty()         ? kPairgateInvalidArgument
                 : !PSPairingValueStore::isAvailable() ? kPairgateUnavailable
                                                       : kPairgateSuccess;
    if (outStatus) *outStatus = status;
    if (status != kPairgateSuccess) return OBValue();
    if (!key) return OBValue(PSPairingValueStore::valuesForDomain(domain));
    return PSPairingValueStore::valueForDomain_key(domain, *key);
}

namespace {
int change(pairgate_connection_t connection, std::string_view domain, std::string_view key, const OBValue& value) {
    if (!connection || domain.empty() || key.empty()) return kPairgateInvalidArgument;
    if (!PSPairingValueStore::isAvailable()) return kPairgateUnavailable;
    return PSPairingValueStore::setValue_forDomain_key(value, domain, key) ? kPairgateSuccess : kPairgateWriteFailed;
}
}  // namespace

int pairgate_save_value(pairgate_connection_t connection, std::string_view domain, std::string_view key,
                        const OBValue& value) {
    // Saving nothing is not a removal: the caller says which it means.
    return value.isNull() ? kPairgateInvalidArgument : change(connection, domain, key, value);
}

int pairgate_remove_value(pairgate_connection_t connection, std::string_view domain, std::string_view key) {
    return change(connection, domain, key, OBValue());
}

OB_REGISTERS(PSPairingValueStore);

void PSPairingValueStore::obRegister(OBRegistry& r) {
    r.def<PSPairingValueStore, OBObject>("PSPairingValueStore").factory(nullptr);
}
