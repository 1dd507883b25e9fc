#pragma once
// An entity of the media library (a track, an album, a playlist) by persistent identifier. Its
// properties are names of a fixed table, each a column of the library's schema; a name outside the
// table reads null and writes nothing, so no caller's text reaches a statement.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VM3ComparisonPredicate;
class VM3DatabaseConnection;
class VM3MediaLibrary;

inline constexpr std::string_view VM3EntityPropertyKeepLocal = "VM3EntityPropertyKeepLocal";

struct VM3PropertyColumn {
    std::string_view property;
    const char* table;
    const char* column;
    enum Kind : uint8_t { Integer, Real, Boolean, Text, NullableText } kind;
};

// The tables of one kind of entity: the main table keyed by persistent_id, side tables by item_pid.
struct VM3EntityTables {
    const char* mainTable;
    std::vector<const char*> sideTables;
    int64_t changeKind;
    // The statement answering the media types of the entity's items (one bound persistent identifier).
    const char* mediaTypesSQL;
    std::vector<VM3PropertyColumn> columns;

    const VM3PropertyColumn* column(std::string_view property) const;
    std::string from() const;
    std::string keyColumn(const char* table) const;
};

class VM3Entity : public OBObject {
public:
    int64_t persistentID() const { return _persistentID; }
    VM3MediaLibrary* library() const { return _library.get(); }

    bool existsInLibrary();
    OBValue valueForProperty(std::string_view property);
    void getValues_forProperties_count(OBValue* values, const std::string_view* properties, size_t count);
    // False, with nothing written, when a property is not in the table, a value is not of its column's
    // type, or the entity is gone.
    bool setValue_forProperty(const OBValue& value, std::string_view property);
    bool setValues_forProperties_count(const OBValue* values, const std::string_view* properties, size_t count);
    bool deleteFromLibrary();

    static void obRegister(OBRegistry&);

protected:
    VM3Entity(int64_t persistentID, Ref<VM3MediaLibrary> library);
    virtual const VM3EntityTables& tables() const = 0;
    virtual bool removeRows(VM3DatabaseConnection* writer) = 0;
    // Persistent identifiers of the entities matching the predicate (its property in the table), at most limit.
    static std::vector<int64_t> persistentIDsMatching(const VM3EntityTables& tables, VM3MediaLibrary* library,
                                                      const VM3ComparisonPredicate* predicate, size_t limit);
    void recordChange(bool deleted);

    // The entity of a kind; null without a library.
    template <class T>
    static Ref<T> entity(int64_t persistentID, Ref<VM3MediaLibrary> library) {
        return library ? adopt(new T(persistentID, std::move(library))) : nullptr;
    }
    // The entities of a kind matching the predicate, at most limit.
    template <class T>
    static std::vector<Ref<T>> entitiesMatching(const Ref<VM3MediaLibrary>& library, const VM3ComparisonPredicate* predicate,
                                                size_t limit) {
        std::vector<Ref<T>> found;
        for (int64_t pid : persistentIDsMatching(T::entityTables(), library.get(), predicate, limit))
            found.push_back(entity<T>(pid, library));
        return found;
    }
    template <class T>
    static Ref<T> firstMatching(const Ref<VM3MediaLibrary>& library, const VM3ComparisonPredicate* predicate) {
        std::vector<Ref<T>> found = entitiesMatching<T>(library, predicate, 1);
        return found.empty() ? nullptr : found[0];
    }

    int64_t _persistentID;
    Ref<VM3MediaLibrary> _library;
};
