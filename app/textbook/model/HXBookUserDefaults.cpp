/*
 * Keeps each book's settings as one dictionary value in a user defaults store, under the book's
 * identifier. Reads fetch that dictionary and look up one key; writes go through modify, which
 * stores the whole dictionary again. Both hold a process-wide lock chosen by identifier, so
 * separate objects for one book take turns. A missing identifier, key or value goes to the
 * assertion handler and changes nothing.
 */
#include "HXBookUserDefaults.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <map>
#include <memory>
#include <mutex>

OB_REGISTERS(HXBookUserDefaults);

namespace {
// One lock per book identifier for the process, so every store of the same book shares it.
std::mutex& lockForBook(const std::string& bookID) {
    // tableLock covers just the lookup or insertion; the caller locks the returned mutex
    // afterwards. The map is never freed and its entries are never erased, so a returned reference
    // stays good even while the process exits.
    static std::mutex tableLock;
    static auto* locks = new std::map<std::string, std::unique_ptr<std::mutex>>();
    std::lock_guard guard(tableLock);
    auto& slot = (*locks)[bookID];
    if (!slot) slot = std::make_unique<std::mutex>();
    return *slot;
}

bool reportedNil(const std::optional<std::string>& key, const char* method) {
    if (key) return false;
    RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "defaultName");
    return true;
}
}  // namespace

Ref<HXBookUserDefaults> HXBookUserDefaults::makeWithBookID(const std::optional<std::string>& bookID,
                                                           OBUserDefaults* defaults) {
    if (!bookID) {
        RVU_ASSERT_FAILURE("-[HXBookUserDefaults initWithBookID:]", "invalid nil value for '%s'", "bookID");
        return {};
    }
    return adopt(new HXBookUserDefaults(*bookID, defaults));
}

OBUserDefaults* HXBookUserDefaults::defaults() const {
    return _defaults ? _defaults.get() : OBUserDefaults::standardUserDefaults();
}

OBDictionary HXBookUserDefaults::storedDictionary() const {
    OBValue stored = defaults()->objectForKey(_bookID);
    // A missing value, or one of another type, reads as an empty dictionary, so the next modify
    // replaces it.
    return stored.isDictionary() ? stored.dictionary() : OBDictionary();
}

void HXBookUserDefaults::modify(const std::function<void(OBDictionary&)>& change) {
    std::lock_guard guard(lockForBook(_bookID));
    OBDictionary dictionary = storedDictionary();
    // The mutex held here is not recursive: a change that calls objectForKey or modify for the
    // same book would deadlock.
    change(dictionary);
    defaults()->setObject(OBValue(std::move(dictionary)), _bookID);
}

OBValue HXBookUserDefaults::objectForKey(const std::optional<std::string>& key) {
    if (reportedNil(key, "-[HXBookUserDefaults objectForKey:]")) return {};
    std::lock_guard guard(lockForBook(_bookID));
    return storedDictionary()[*key];
}

void HXBookUserDefaults::setObject_forKey(const OBValue& value, const std::optional<std::string>& key) {
    // Tested before the key, so a call lacking both reports just the value.
    if (value.isNull()) {
        RVU_ASSERT_FAILURE("-[HXBookUserDefaults setObject:forKey:]", "invalid nil value for '%s'", "value");
        return;
    }
    if (reportedNil(key, "-[HXBookUserDefaults setObject:forKey:]")) return;
    modify([&](OBDictionary& d) { d.set(*key, value); });
}

void HXBookUserDefaults::removeObjectForKey(const std::optional<std::string>& key) {
    if (reportedNil(key, "-[HXBookUserDefaults removeObjectForKey:]")) return;
    modify([&](OBDictionary& d) { d.erase(*key); });
}

bool HXBookUserDefaults::boolForKey(const std::optional<std::string>& key) {
    OBValue value = objectForKey(key);
    // A date or a dictionary reads as false without conversion, and so does the null of an absent
    // key.
    return (value.isNumber() || value.isString()) && value.boolValue();
}

void HXBookUserDefaults::registerDefaults(const OBDictionary& registered) {
    modify([&](OBDictionary& d) {
        // The whole loop runs under one hold of the lock, so no other writer can add a key between
        // contains and set.
        for (const auto& [key, value] : registered)
            if (!d.contains(key)) d.set(key, value);
    });
}

void HXBookUserDefaults::obRegister(OBRegistry& r) {
    r.def<HXBookUserDefaults, OBObject>("HXBookUserDefaults")
        .factory({})
        .exposed("bookID", &HXBookUserDefaults::bookID);
}
