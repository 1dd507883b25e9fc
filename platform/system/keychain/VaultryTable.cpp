/*
 * Describes the keychain's item classes as data, so one set of functions serves both tables. A
 * dictionary's class picks the table, each attribute finds its column by name, and normalize turns
 * its value into the stored form. From there the values travel as a vector indexed by column:
 * whereClause builds a match from those that are set, and associatedData turns a full set into the
 * bytes a sealed value is tied to. attributeValue goes the other way, from stored form back to
 * dictionary form.
 */
#include "platform/system/keychain/VaultryTable.h"

#include "platform/system/keychain/VaultryAccessibility.h"
#include "platform/system/keychain/VaultryConstants.h"

namespace {

using Kind = VaultryTable::Kind;

// The big-endian length in front keeps neighbouring fields apart: "ab" then "c" is framed as 2 ab
// 1 c, "a" then "bc" as 1 a 2 bc. Joined without lengths, both would be the same bytes.
void appendFramed(OBData& out, const void* bytes, size_t length) {
    uint8_t size[4] = {uint8_t(length >> 24), uint8_t(length >> 16), uint8_t(length >> 8), uint8_t(length)};
    out.append(size, 4);
    out.append(bytes, length);
}

}  // namespace

const VaultryTable& VaultryTable::genericPasswords() {
    // Built on first use and never destroyed, so references stay valid during process exit. Column
    // order is both the index order of Values and the field order in associatedData, so moving an
    // identity column changes the bytes that sealed values depend on.
    static const VaultryTable* table = new VaultryTable("genp", kVaultryClassGenericPassword,
                                                        {{"svce", kVaultryAttrService, Kind::Text, true},
                                                         {"acct", kVaultryAttrAccount, Kind::Text, true},
                                                         {"agrp", kVaultryAttrAccessGroup, Kind::Text, true},
                                                         {"labl", kVaultryAttrLabel, Kind::Text, false},
                                                         {"pdmn", kVaultryAttrAccessible, Kind::Accessibility, false}});
    return *table;
}

const VaultryTable& VaultryTable::keys() {
    static const VaultryTable* table = new VaultryTable("keys", kVaultryClassKey,
                                                        {{"labl", kVaultryAttrLabel, Kind::Text, true},
                                                         {"klbl", kVaultryAttrApplicationLabel, Kind::Bytes, true},
                                                         {"agrp", kVaultryAttrAccessGroup, Kind::Text, true},
                                                         {"pdmn", kVaultryAttrAccessible, Kind::Accessibility, false},
                                                         {"kcls", kVaultryAttrKeyClass, Kind::Text, false},
                                                         {"type", kVaultryAttrKeyType, Kind::Text, false},
                                                         {"bsiz", kVaultryAttrKeySizeInBits, Kind::Integer, false},
                                                         {"tkid", kVaultryAttrTokenID, Kind::Text, false}});
    return *table;
}

const VaultryTable* VaultryTable::forClass(const OBValue& itemClass) {
    if (!itemClass.isString()) return nullptr;
    if (itemClass.string() == kVaultryClassGenericPassword) return &genericPasswords();
    if (itemClass.string() == kVaultryClassKey) return &keys();
    return nullptr;
}

// The lookup is dereferenced unchecked, so each table must keep a kVaultryAttrAccessible column:
// index 4 for passwords, 3 for keys.
size_t VaultryTable::accessibilityIndex() const { return *columnFor(kVaultryAttrAccessible); }

std::optional<size_t> VaultryTable::columnFor(std::string_view attribute) const {
    for (size_t i = 0; i < _columns.size(); ++i)
        if (_columns[i].attribute == attribute) return i;
    return std::nullopt;
}

bool VaultryTable::normalize(size_t column, const OBValue& value, OBValue* out) const {
    switch (_columns[column].kind) {
    case Kind::Text:
        if (!value.isString() || value.string().size() > kMaximumAttributeLength) return false;
        *out = value;
        return true;
    case Kind::Bytes:
        // Text is accepted for a byte column and converted, so a query naming it as a string
        // matches an item stored with the same bytes as data.
        if (value.isString() && value.string().size() <= kMaximumAttributeLength) {
            *out = OBData::fromString(value.string());
            return true;
        }
        if (!value.isData() || value.data().length() > kMaximumAttributeLength) return false;
        *out = value;
        return true;
    case Kind::Integer:
        if (!value.isInteger()) return false;
        *out = OBValue(value.longLongValue());
        return true;
    case Kind::Accessibility: {
        auto c = value.isString() ? VaultryAccessibility::fromName(value.string()) : std::nullopt;
        if (!c) return false;
        *out = OBValue(int64_t(*c));
        return true;
    }
    }
    return false;
}

OBValue VaultryTable::defaultValue(size_t column) const {
    switch (_columns[column].kind) {
    // Empty rather than null: whereClause reads null as "not named" and would leave the column out
    // of the match.
    case Kind::Text: return OBValue(std::string());
    case Kind::Bytes: return OBValue(OBData());
    case Kind::Integer: return OBValue(int64_t(0));
    case Kind::Accessibility: return OBValue(int64_t(VaultryAccessibility::WhenUnlocked));
    }
    return {};
}

OBValue VaultryTable::attributeValue(size_t column, const OBValue& stored) const {
    if (_columns[column].kind != Kind::Accessibility) return stored;
    auto c = VaultryAccessibility::fromNumber(stored.longLongValue());
    return c ? OBValue(VaultryAccessibility::name(*c)) : OBValue();
}

// Each condition starts with " AND ", so the text must follow an existing condition. A service and
// an account give " AND svce = ? AND acct = ?" with two binds, appended after those already in the
// vector.
std::string VaultryTable::whereClause(const Values& values, std::vector<OBValue>* binds) const {
    std::string sql;
    for (size_t i = 0; i < _columns.size() && i < values.size(); ++i) {
        if (values[i].isNull()) continue;
        sql += " AND ";
        sql += _columns[i].sql;
        sql += " = ?";
        binds->push_back(values[i]);
    }
    return sql;
}

// Needs a value for each column, defaults included, since entries are read without a bounds check.
// Label of a password, key type and key size stay out, so these bytes don't change with them; a
// new accessibility or identity does change them.
OBData VaultryTable::associatedData(const Values& complete) const {
    OBData out;
    appendFramed(out, _name.data(), _name.size());
    for (size_t i = 0; i < _columns.size(); ++i) {
        const Column& c = _columns[i];
        if (c.kind == Kind::Accessibility) {
            uint8_t cls = uint8_t(complete[i].longLongValue());
            appendFramed(out, &cls, 1);
        } else if (c.identity) {
            const OBValue& v = complete[i];
            if (v.isData()) appendFramed(out, v.data().bytes(), v.data().length());
            else appendFramed(out, v.string().data(), v.string().size());
        }
    }
    return out;
}
