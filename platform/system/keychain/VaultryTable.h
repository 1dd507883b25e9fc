#pragma once
// The two item classes as tables: their attribute columns, which of them make
// an item's identity, and how a dictionary's attributes become column values
// (checked, and always bound as SQL parameters, never written into the SQL).

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class VaultryTable {
public:
    enum class Kind { Text, Bytes, Integer, Accessibility };
    struct Column {
        std::string_view sql;
        std::string_view attribute;
        Kind kind;
        bool identity;
    };
    // Column values of one item, in the table's column order; null where a dictionary named none.
    using Values = std::vector<OBValue>;

    static const VaultryTable& genericPasswords();
    static const VaultryTable& keys();
    // The table of a class name (kVaultryClassGenericPassword, kVaultryClassKey).
    static const VaultryTable* forClass(const OBValue& itemClass);

    std::string_view name() const noexcept { return _name; }
    std::string_view itemClass() const noexcept { return _itemClass; }
    const std::vector<Column>& columns() const noexcept { return _columns; }
    bool isKeys() const noexcept { return this == &keys(); }
    size_t accessibilityIndex() const;

    // The column of an attribute key, if it is one of this table's.
    std::optional<size_t> columnFor(std::string_view attribute) const;
    // Checks and converts one attribute value; false when its kind is wrong or it is too long.
    bool normalize(size_t column, const OBValue& value, OBValue* out) const;
    // The value stored for an attribute the item was given without.
    OBValue defaultValue(size_t column) const;
    // The attribute dictionary form of a stored value.
    OBValue attributeValue(size_t column, const OBValue& stored) const;

    // " AND col = ?" for every named value; binds are the named values in order.
    std::string whereClause(const Values& values, std::vector<OBValue>* binds) const;
    // What the sealing of an item's value is bound to: the table, the class and the identity.
    OBData associatedData(const Values& complete) const;

    static constexpr size_t kMaximumAttributeLength = 4096;

private:
    VaultryTable(std::string_view name, std::string_view itemClass, std::vector<Column> columns)
        : _name(name), _itemClass(itemClass), _columns(std::move(columns)) {}
    std::string_view _name, _itemClass;
    std::vector<Column> _columns;
};
