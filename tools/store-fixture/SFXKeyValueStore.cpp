#include "tools/store-fixture/SFXKeyValueStore.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"

#include <charconv>

OB_REGISTERS(SFXKeyValueStore);

namespace {

// "12" as 12; 0 for text that is no version.
uint64_t versionNumber(const std::string& text) {
    uint64_t out = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() ? out : 0;
}

OBDictionary answer(int64_t status, OBArray values) {
    return OBDictionary{{"status", OBValue(status)}, {"values", OBValue(std::move(values))}};
}

}  // namespace

bool SFXKeyValueStore::readRequest(const OBDictionary& parameters, std::string* domain, std::vector<Entry>* entries) {
    const OBValue& d = parameters["domain"];
    const OBValue& keys = parameters["keys"];
    if (!d.isString() || d.string().empty() || !keys.isArray() || keys.count() > kMaximumKeysPerRequest) return false;
    *domain = d.string();
    for (const OBValue& k : keys.array()) {
        if (!k.isDictionary() || !k["key"].isString() || k["key"].string().empty()) return false;
        const OBValue& value = k["value"];
        if (!value.isNull() && (!value.isData() || value.data().length() > kMaximumValueBytes)) return false;
        entries->push_back(Entry{k["key"].string(), k["since-version"].stringValue(), value.isData() ? &value : nullptr});
    }
    return true;
}

OBDictionary SFXKeyValueStore::valueEntry(const std::string& key, const Stored& stored, bool withValue) {
    OBDictionary entry{{"key", OBValue(key)}, {"version", OBValue(std::to_string(stored.version))}};
    if (withValue) entry.set("value", OBValue(stored.value));
    return entry;
}

OBDictionary SFXKeyValueStore::refused() {
    ++_refused;
    return answer(kStatusValidationError, {});
}

OBDictionary SFXKeyValueStore::get(const OBDictionary& parameters, uint64_t dsid) {
    std::lock_guard g(_lock);
    std::string domainName;
    std::vector<Entry> entries;
    if (!readRequest(parameters, &domainName, &entries)) return refused();
    ++_gets;
    OBArray values;
    auto account = _accounts.find(dsid);
    if (account == _accounts.end()) return answer(kStatusSuccess, {});
    auto domain = account->second.find(domainName);
    if (domain == account->second.end()) return answer(kStatusSuccess, {});
    for (const Entry& e : entries) {
        auto stored = domain->second.find(e.key);
        if (stored != domain->second.end() && std::to_string(stored->second.version) != e.sinceVersion)
            values.emplace_back(valueEntry(e.key, stored->second, true));
    }
    return answer(kStatusSuccess, std::move(values));
}

OBDictionary SFXKeyValueStore::set(const OBDictionary& parameters, uint64_t dsid) {
    std::lock_guard g(_lock);
    std::string domainName;
    std::vector<Entry> entries;
    if (!readRequest(parameters, &domainName, &entries)) return refused();
    ++_sets;
    Domain& domain = _accounts[dsid][domainName];
    OBArray values;
    bool mismatch = false;
    for (const Entry& e : entries) {
        if (!e.value) continue;  // nothing to store under the key
        auto stored = domain.find(e.key);
        if (stored == domain.end()) {
            stored = domain.emplace(e.key, Stored{}).first;
        } else if (versionNumber(e.sinceVersion) != stored->second.version) {
            // Stale: the client gets what is stored now, to merge and send again.
            mismatch = true;
            values.emplace_back(valueEntry(e.key, stored->second, true));
            continue;
        }
        stored->second.version += 1;
        stored->second.value = e.value->data();
        values.emplace_back(valueEntry(e.key, stored->second, false));
    }
    if (mismatch) ++_mismatches;
    return answer(mismatch ? kStatusVersionMismatch : kStatusSuccess, std::move(values));
}

OBDictionary SFXKeyValueStore::state() const {
    std::lock_guard g(_lock);
    OBDictionary accounts;
    for (const auto& [dsid, domains] : _accounts) {
        OBDictionary byDomain;
        for (const auto& [name, keys] : domains) {
            OBDictionary byKey;
            for (const auto& [key, stored] : keys)
                byKey.set(key, OBValue(OBDictionary{{"version", OBValue(std::to_string(stored.version))},
                                                    {"bytes", OBValue(uint64_t(stored.value.length()))},
                                                    {"value", OBValue(stored.value)}}));
            byDomain.set(name, OBValue(std::move(byKey)));
        }
        accounts.set(std::to_string(dsid), OBValue(std::move(byDomain)));
    }
    return OBDictionary{{"accounts", OBValue(std::move(accounts))}, {"gets", OBValue(_gets)}, {"sets", OBValue(_sets)},
                        {"mismatches", OBValue(_mismatches)},        {"refused", OBValue(_refused)}};
}

void SFXKeyValueStore::reset() {
    std::lock_guard g(_lock);
    _accounts.clear();
    _gets = _sets = _mismatches = _refused = 0;
}

void SFXKeyValueStore::obRegister(OBRegistry& r) { r.def<SFXKeyValueStore, OBObject>("SFXKeyValueStore").factory(nullptr); }
