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
class Column;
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
// A column's value as the attribute holds it.
OBValue obSQLReadColumn(const SQLite::Column& column, const OBAttributeDescription* attribute);
// A column holding a primary key: the key, or 0 for null.
int64_t obSQLReadKey(const SQLite::Column& column);

// The table of pairs of a to-many kept in one, with the column of this side's
// keys and the column of the destination's keys.
struct OBSQLJoinTable {
    std::string table;
    std::string sourceColumn;
    std::string destinationColumn;
};
OBSQLJoinTable obSQLJoinTable(const OBRelationshipDescription* relationship);

// Creates the tables and indexes of a model in an empty database.
void obSQLCreateSchema(SQLite::Database& db, const OBManagedObjectModel* model);
// Creates the indexes the model asks for that are missing.
void obSQLCreateIndexes(SQLite::Database& db, const OBManagedObjectModel* model);
// Brings the tables of a store made for the old model (its file form) to the
// new model, where that can be inferred: added entities, attributes and
// relationships, attributes that became mandatory and have a default. Answers
// "" on success, else why it cannot be done; changes nothing itself when it fails
// (the caller runs it in a transaction).
std::string obSQLMigrateSchema(SQLite::Database& db, const OBValue& oldModel, const OBManagedObjectModel* newModel);
