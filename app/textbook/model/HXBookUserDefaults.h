#pragma once
// One book's settings: a single dictionary stored under the book's identifier
// in the app's user defaults, so settings of different books never share a
// key. Each change is one read, change and write-back under the book's lock,
// so concurrent writers of the same book lose nothing.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <optional>
#include <string>

class OBRegistry;
#include "platform/core/OBUserDefaults.h"

class HXBookUserDefaults : public OBObject {
public:
    // "initWithBookID:": null (reported) without an identifier. The defaults are the standard ones
    // unless given.
    static Ref<HXBookUserDefaults> makeWithBookID(const std::optional<std::string>& bookID,
                                                  OBUserDefaults* defaults = nullptr);

    const std::string& bookID() const noexcept { return _bookID; }
    OBValue objectForKey(const std::optional<std::string>& key);
    void setObject_forKey(const OBValue& value, const std::optional<std::string>& key);
    void removeObjectForKey(const std::optional<std::string>& key);
    bool boolForKey(const std::optional<std::string>& key);
    void setBool_forKey(bool value, const std::optional<std::string>& key) { setObject_forKey(OBValue(value), key); }
    // Copies in every value the book lacks, then stores the dictionary back; present values stay.
    void registerDefaults(const OBDictionary& defaults);
    // The application-wide store the book's dictionary lives in.
    OBUserDefaults* applicationDefaults() const { return defaults(); }

    static void obRegister(OBRegistry&);

private:
    HXBookUserDefaults(std::string bookID, OBUserDefaults* defaults) : _bookID(std::move(bookID)), _defaults(defaults) {}
    OBUserDefaults* defaults() const;
    OBDictionary storedDictionary() const;
    // Runs the change on the book's dictionary and writes it back, all under the book's lock.
    void modify(const std::function<void(OBDictionary&)>& change);

    std::string _bookID;
    Ref<OBUserDefaults> _defaults;
};
