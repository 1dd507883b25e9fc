/*
 * Holds an ordered list of reference-counted item preferences and offers it whole, by index or for
 * appending. Instances come from make(), since the constructor is private, and the impl_ methods
 * are reached through the names obRegister gives them.
 */
#pragma once
// The preference service's message body both ways: the item preferences, each
// written as its own field-1 entry in list order.

#include "platform/core/OBValue.h"
#include "platform/protobuf/OBProtoRecord.h"
#include "vendord/taste/DaemonPBZorbiItemPreference.h"

#include <optional>
#include <vector>

class OBRegistry;

class DaemonPBZorbiPreferences : public OBProtoRecord {
public:
    using Items = std::vector<Ref<DaemonPBZorbiItemPreference>>;
    static Ref<DaemonPBZorbiPreferences> make();

    const Items& preferences() const noexcept { return _preferences; }
    // Replaces the whole list, where addPreferences extends it.
    void setPreferences(Items items) { _preferences = std::move(items); }
    void clearPreferences() { _preferences.clear(); }
    // The item must not be null: copy, isEqual and hash dereference the elements unchecked.
    void addPreferences(Ref<DaemonPBZorbiItemPreference> item) { _preferences.push_back(std::move(item)); }
    size_t preferencesCount() const noexcept { return _preferences.size(); }
    // Throws std::out_of_range for an index at or past the count. The pointer is borrowed from the
    // list's own reference.
    DaemonPBZorbiItemPreference* preferencesAtIndex(size_t index) const { return _preferences.at(index).get(); }

    Ref<DaemonPBZorbiPreferences> copy() const;  // "copyWithZone:", each element copied
    // Appends copies after the existing elements and drops no duplicates.
    void mergeFrom(const DaemonPBZorbiPreferences* other);
    OBDictionary dictionaryRepresentation() const;
    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DaemonPBZorbiPreferences() = default;
    bool impl_readFrom(OBProtoReader* reader);
    void impl_writeTo(OBProtoWriter* writer);

    Items _preferences;
};
