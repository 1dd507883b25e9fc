#pragma once
// How the store lays a model out in SQLite (see README.md): one table per
// entity, named after it, with "Z_PK" (the primary key), "Z_OPT" (the row's
// version) and a column per attribute and to-one relationship; a table of
// pairs per many-to-many relationship; and the store's own tables
// "OB_METADATA" and "OB_PRIMARYKEY". Also creates and migrates that layout.

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBAttributeDescription;
class OBEntityDescription;
class OBManagedObjectModel;
class OBRelationshipDescription;
namespace SQLite {
class Database;
class Statement;
}

// A quoted SQL identifier. Model names are checked identifiers; quoting keeps
// them from ever reading as SQL words.
std::string obSQLIdentifier(std::string_view name);
std::string obSQLTable(const OBEntityDescription* entity);
// The declared column type of an attribute ("INTEGER", "REAL", "TEXT", "BLOB").
std::string_view obSQLColumnType(const OBAttributeDescription* attribute);

// How values sit in columns: booleans as 0 and 1, dates as seconds since the
// reference date, transformable values in their byte form; a stored object or
// identifier as its primary key.
void obSQLBindValue(SQLite::Statement& statement, int index, const OBValue& value);
// The same as SQLite takes it: a parameter of one of its kinds, its text or bytes
// where the value holds them (or in `encoded`, for a value stored in its byte form).
struct OBSQLParameter {
    enum class Kind : uint8_t { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    OBData encoded;
    std::string_view bytes() const noexcept {
        return held.data() ? held : std::string_view(reinterpret_cast<const char*>(encoded.bytes()), encoded.length());
    }
    std::string_view held;
};
OBSQLParameter obSQLParameter(const OBValue& value);

// The table of pairs of a to-many kept in one, with the column of this side's
// keys and the column of the destination's keys.
struct OBSQLJoinTable {
    std::string table;
    std::string sourceColumn;
    std::string destinationColumn;
};
OBSQLJoinTable obSQLJoinTable(const OBRelationshipDescription* relationship);

// Creates the tables and (unless told not to) the indexes of a model in an empty database.
void obSQLCreateSchema(SQLite::Database& db, const OBManagedObjectModel* model, bool withIndexes = true);
// Creates the indexes the model asks for that are missing.
void obSQLCreateIndexes(SQLite::Database& db, const OBManagedObjectModel* model);
// Brings the tables of a store made for the old model (its file form) to the
// new model, where that can be inferred: added entities, attributes and
// relationships, attributes that became mandatory and have a default. Answers
// "" on success, else why it cannot be done; changes nothing itself when it fails
// (the caller runs it in a transaction).
std::string obSQLMigrateSchema(SQLite::Database& db, const OBValue& oldModel, const OBManagedObjectModel* newModel);
// What keeps the tables from holding the model's objects (a table, or a column of an attribute or a to-one
// key, missing or of another kind, a join table missing); empty when they can.
std::string obSQLSchemaMismatch(SQLite::Database& db, const OBManagedObjectModel* model);
