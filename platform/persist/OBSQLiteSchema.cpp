/*
 * Turns a model into SQLite tables, columns and indexes, and values into the kinds SQLite stores.
 * Small builders return SQL text, which obSQLCreateSchema joins into one script and
 * obSQLMigrateSchema runs piece by piece while it compares the old model with the new one by name.
 * obSQLSchemaMismatch reads the tables back and checks them against the same naming and type
 * functions, so a change to obSQLIdentifier, obSQLColumnType or obSQLJoinTable affects stores that
 * already exist. No transaction is opened here; that is left to the caller.
 */
#include "platform/persist/OBSQLiteSchema.h"

#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBStoreValueCoding.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <cstdint>
#include <map>

namespace {

// The text between two `quote`s, each quote inside doubled: SQL's identifiers and string literals.
std::string quoted(std::string_view text, char quote) {
    // For example, a"b between double quotes becomes "a""b", so a quote in the text cannot end it
    // early.
    std::string out(1, quote);
    for (char c : text) {
        if (c == quote) out += quote;
        out += c;
    }
    return out + quote;
}

// For scripts run through exec, which takes no bound parameters, so the value has to stand in the
// text.
std::string sqlString(std::string_view text) { return quoted(text, '\''); }

// The statements making an entity's table and its key counter.
std::string tableSQL(const OBEntityDescription* e) {
    // Mandatory attributes get no NOT NULL in the table; migrateAttribute looks for missing values
    // itself. A to-one relationship is an INTEGER column for the key of its destination, and a
    // to-many has no column here.
    std::string sql = "CREATE TABLE IF NOT EXISTS " + obSQLTable(e) + " (\"Z_PK\" INTEGER PRIMARY KEY, \"Z_OPT\" INTEGER NOT NULL";
    for (auto* a : e->attributes()) sql += ", " + obSQLIdentifier(a->name()) + " " + std::string(obSQLColumnType(a));
    for (auto* r : e->relationships())
        if (!r->isToMany()) sql += ", " + obSQLIdentifier(r->name()) + " INTEGER";
    // OR IGNORE leaves an existing counter as it is, so running the script again does not set the
    // keys back to 0.
    return sql + ");\nINSERT OR IGNORE INTO \"OB_PRIMARYKEY\" (\"Z_ENTITY\", \"Z_MAX\") VALUES (" + sqlString(e->name()) +
           ", 0);\n";
}

std::string joinTablesSQL(const OBEntityDescription* e) {
    std::string sql;
    for (auto* r : e->relationships()) {
        // Both sides of a many-to-many pair come through here with the same table name, and IF NOT
        // EXISTS turns the second pass into a no-op.
        if (!r->usesJoinTable()) continue;
        OBSQLJoinTable j = obSQLJoinTable(r);
        // The primary key admits a pair once and serves lookups by SOURCE. Lookups by DESTINATION
        // alone cannot use it, hence the extra index.
        sql += "CREATE TABLE IF NOT EXISTS " + j.table + " (\"SOURCE\" INTEGER NOT NULL, \"DESTINATION\" INTEGER NOT NULL, "
               "PRIMARY KEY (\"SOURCE\", \"DESTINATION\")) WITHOUT ROWID;\n";
        // The table name is already quoted, so its closing quote is cut off and put back after the
        // suffix: "OB_JOIN_Item_tags" gives "OB_JOIN_Item_tags_DESTINATION".
        std::string indexName = j.table.substr(0, j.table.size() - 1) + "_DESTINATION\"";
        sql += "CREATE INDEX IF NOT EXISTS " + indexName + " ON " + j.table + " (\"DESTINATION\");\n";
    }
    return sql;
}

// The name is built from the entity and the columns in order: title and artist of Item give
// "OB_Item_title_artist_INDEX". A compound index over one column that is already indexed therefore
// gets the same name and is skipped by IF NOT EXISTS.
std::string indexSQL(const OBEntityDescription* e, const std::vector<std::string>& columns) {
    std::string name = "OB_" + e->name();
    std::string list;
    for (const auto& c : columns) {
        name += "_" + c;
        list += (list.empty() ? "" : ", ") + obSQLIdentifier(c);
    }
    return "CREATE INDEX IF NOT EXISTS " + obSQLIdentifier(name + "_INDEX") + " ON " + obSQLTable(e) + " (" + list + ");\n";
}

std::string indexesSQL(const OBManagedObjectModel* model) {
    std::string sql;
    for (const auto& e : model->entities()) {
        for (auto* a : e->attributes())
            if (a->isIndexed()) sql += indexSQL(e.get(), {a->name()});
        // To-one keys are always indexed: to-many fetches and deletes look rows up by them.
        for (auto* r : e->relationships())
            if (!r->isToMany()) sql += indexSQL(e.get(), {r->name()});
        for (const auto& index : e->compoundIndexes()) sql += indexSQL(e.get(), index);
    }
    return sql;
}

// Takes the bare name, not the quoted form, and compares it with case, although SQLite itself
// ignores case in table names.
bool tableExists(SQLite::Database& db, const std::string& name) {
    SQLite::Statement q(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    q.bind(1, name);
    return q.executeStep();
}

// Declared column types of a table, by lower-cased column name.
std::map<std::string, std::string> columnsOf(SQLite::Database& db, const OBEntityDescription* e) {
    std::map<std::string, std::string> out;
    SQLite::Statement q(db, "SELECT name, type FROM pragma_table_info(?)");
    q.bind(1, e->name());
    while (q.executeStep()) {
        std::string name = q.getColumn(0).getString();
        // SQLite ignores ASCII case in column names, so the keys are folded; look them up with
        // lowered(). The cast matters because tolower is undefined for negative char values.
        for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
        out[name] = q.getColumn(1).getString();
    }
    return out;
}

std::string lowered(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool hasRowsWhereNull(SQLite::Database& db, const OBEntityDescription* e, const std::string& column) {
    SQLite::Statement q(db, "SELECT 1 FROM " + obSQLTable(e) + " WHERE " + obSQLIdentifier(column) + " IS NULL LIMIT 1");
    return q.executeStep();
}

void fillNulls(SQLite::Database& db, const OBEntityDescription* e, const OBAttributeDescription* a) {
    SQLite::Statement u(db, "UPDATE " + obSQLTable(e) + " SET " + obSQLIdentifier(a->name()) + " = ? WHERE " +
                                obSQLIdentifier(a->name()) + " IS NULL");
    obSQLBindValue(u, 1, a->defaultValue());
    u.exec();
}

// Answers "" when the column fits the attribute, else the reason it cannot. An attribute that is
// new, or has no column yet, and one that went from optional to mandatory go on to the check for
// missing values; other unchanged kinds return early. Only the declared column type counts as the
// kind, so going from a 16-bit to a 64-bit integer passes, both being INTEGER, while integer to
// string is refused.
std::string migrateAttribute(SQLite::Database& db, const OBEntityDescription* e, const OBAttributeDescription* a,
                             const OBAttributeDescription* old, const std::map<std::string, std::string>& columns) {
    auto column = columns.find(lowered(a->name()));
    if (!old || column == columns.end()) {
        if (column == columns.end())
            db.exec("ALTER TABLE " + obSQLTable(e) + " ADD COLUMN " + obSQLIdentifier(a->name()) + " " +
                    std::string(obSQLColumnType(a)));
    } else if (column->second != obSQLColumnType(a)) {
        return "the attribute '" + e->name() + "." + a->name() + "' changed its kind of value";
    } else if (a->isOptional() || !old->isOptional()) {
        return {};
    }
    // A default fills only the rows that hold NULL, for optional attributes too when they are new.
    // Without a default, a mandatory attribute is refused only if some row lacks a value, so an
    // empty table passes.
    if (!a->defaultValue().isNull()) fillNulls(db, e, a);
    else if (!a->isOptional() && hasRowsWhereNull(db, e, a->name()))
        return "the mandatory attribute '" + e->name() + "." + a->name() + "' has no default for the stored objects";
    return {};
}

std::string migrateRelationship(SQLite::Database& db, const OBEntityDescription* e, const OBRelationshipDescription* r,
                                const OBRelationshipDescription* old, const std::map<std::string, std::string>& columns) {
    if (old && (old->isToMany() != r->isToMany() || old->usesJoinTable() != r->usesJoinTable() ||
                old->destinationEntityName() != r->destinationEntityName()))
        return "the relationship '" + e->name() + "." + r->name() + "' changed its kind";
    // Stored rows get NULL in the new column, meaning no destination. A new many-to-many needs
    // nothing here, as obSQLMigrateSchema creates its join table afterwards.
    if (!r->isToMany() && !columns.count(lowered(r->name())))
        db.exec("ALTER TABLE " + obSQLTable(e) + " ADD COLUMN " + obSQLIdentifier(r->name()) + " INTEGER");
    return {};
}

}  // namespace

std::string obSQLIdentifier(std::string_view name) { return quoted(name, '"'); }

std::string obSQLTable(const OBEntityDescription* entity) { return obSQLIdentifier(entity->name()); }

// Migration and the mismatch check compare this word with the type the table declares, so
// returning another one makes existing stores fail both.
std::string_view obSQLColumnType(const OBAttributeDescription* a) {
    switch (a->attributeType()) {
        case OBInteger16AttributeType:
        case OBInteger32AttributeType:
        case OBInteger64AttributeType:
        case OBBooleanAttributeType: return "INTEGER";
        case OBDoubleAttributeType:
        case OBFloatAttributeType:
        case OBDateAttributeType: return "REAL";
        case OBStringAttributeType: return "TEXT";
        default: return "BLOB";
    }
}

// For text and data the result only views the bytes inside `v`, so `v` must outlive it. Values in
// byte form are owned by the result.
OBSQLParameter obSQLParameter(const OBValue& v) {
    OBSQLParameter p;
    auto integer = [&](int64_t n) {
        p.kind = OBSQLParameter::Kind::Integer;
        p.integer = n;
        return p;
    };
    auto real = [&](double d) {
        p.kind = OBSQLParameter::Kind::Real;
        p.real = d;
        return p;
    };
    // A temporary identifier gives -1 instead of its own key, while the key counters start at 0.
    auto keyOf = [&](const OBManagedObjectID* id) { return integer(id->isTemporaryID() ? int64_t(-1) : id->primaryKey()); };
    switch (v.kind()) {
        case OBValue::Kind::Null: return p;
        case OBValue::Kind::Bool: return integer(v.boolValue() ? 1 : 0);
        case OBValue::Kind::Integer: return integer(v.isUnsigned() ? int64_t(v.unsignedLongLongValue()) : v.longLongValue());
        case OBValue::Kind::Real: return real(v.doubleValue());
        case OBValue::Kind::Date: return real(v.date().timeIntervalSinceReferenceDate());
        case OBValue::Kind::String:
            p.kind = OBSQLParameter::Kind::Text;
            // A view of "" that is not null, so bytes() takes it as held.
            p.held = v.string().empty() ? std::string_view("", 0) : std::string_view(v.string());
            return p;
        case OBValue::Kind::Data:
            p.kind = OBSQLParameter::Kind::Blob;
            p.held = std::string_view(reinterpret_cast<const char*>(v.data().bytes()), v.data().length());
            return p;
        case OBValue::Kind::Object:
            if (auto id = v.objectAs<OBManagedObjectID>()) return keyOf(id.get());
            if (auto object = v.objectAs<OBManagedObject>()) return keyOf(object->objectID());
            break;
        default: break;
    }
    // Reached by the remaining kinds and by objects that are neither an identifier nor a managed
    // object. `held` stays null, which makes bytes() read `encoded`.
    p.kind = OBSQLParameter::Kind::Blob;
    p.encoded = obStoreEncodeValue(v);
    return p;
}

void obSQLBindValue(SQLite::Statement& s, int index, const OBValue& v) {
    if (v.isString()) {
        s.bind(index, v.string());
        return;
    }
    OBSQLParameter p = obSQLParameter(v);
    switch (p.kind) {
        case OBSQLParameter::Kind::Null: s.bind(index); return;
        case OBSQLParameter::Kind::Integer: s.bind(index, p.integer); return;
        case OBSQLParameter::Kind::Real: s.bind(index, p.real); return;
        case OBSQLParameter::Kind::Text: break;  // taken above
        // SQLiteCpp copies the bytes when it binds them, so `p` may go out of scope before the
        // statement runs.
        case OBSQLParameter::Kind::Blob: s.bind(index, p.bytes().data(), int(p.bytes().size())); return;
    }
}

OBSQLJoinTable obSQLJoinTable(const OBRelationshipDescription* r) {
    // A many-to-many pair shares one table, named after the side that sorts first.
    const OBRelationshipDescription* owner = r;
    // Take Item.tags and Tag.items as inverses. "Item.tags" sorts first, so both sides use
    // "OB_JOIN_Item_tags". Seen from Item.tags, this side's keys are in SOURCE; seen from
    // Tag.items, they are in DESTINATION. Without a common owner each side would keep pairs of its
    // own. Renaming an entity or relationship can change the owner, and with it the table name and
    // the column roles.
    const OBRelationshipDescription* inverse = r->inverseRelationship();
    if (inverse && inverse->isToMany()) {
        std::string mine = r->entity()->name() + "." + r->name();
        std::string theirs = inverse->entity()->name() + "." + inverse->name();
        if (theirs < mine) owner = inverse;
    }
    OBSQLJoinTable j;
    j.table = obSQLIdentifier("OB_JOIN_" + owner->entity()->name() + "_" + owner->name());
    j.sourceColumn = owner == r ? "\"SOURCE\"" : "\"DESTINATION\"";
    j.destinationColumn = owner == r ? "\"DESTINATION\"" : "\"SOURCE\"";
    return j;
}

void obSQLCreateSchema(SQLite::Database& db, const OBManagedObjectModel* model, bool withIndexes) {
    // One script, run by SQLite in one call: a statement each costs a call, a parse and a schema reload each.
    std::string script = "CREATE TABLE IF NOT EXISTS \"OB_METADATA\" (\"Z_KEY\" TEXT PRIMARY KEY, \"Z_VALUE\" BLOB);\n"
                         "CREATE TABLE IF NOT EXISTS \"OB_PRIMARYKEY\" (\"Z_ENTITY\" TEXT PRIMARY KEY, \"Z_MAX\" INTEGER NOT NULL);\n";
    // The script's order matters: tableSQL inserts into "OB_PRIMARYKEY", made just above, and the
    // indexes at the end name tables and columns that must exist by then.
    for (const auto& e : model->entities()) script += tableSQL(e.get());
    for (const auto& e : model->entities()) script += joinTablesSQL(e.get());
    db.exec(withIndexes ? script + indexesSQL(model) : script);
}

void obSQLCreateIndexes(SQLite::Database& db, const OBManagedObjectModel* model) {
    std::string script = indexesSQL(model);
    if (!script.empty()) db.exec(script);
}

std::string obSQLMigrateSchema(SQLite::Database& db, const OBValue& oldModelForm, const OBManagedObjectModel* model) {
    Ref<OBManagedObjectModel> old = OBManagedObjectModel::modelWithDictionary(oldModelForm);
    if (!old) return "the store does not say which model it was made for";
    for (const auto& e : model->entities()) {
        OBEntityDescription* before = old->entityNamed(e->name());
        // An entity that is new to the model, or whose table is absent, is created whole, so there
        // are no columns to compare.
        if (!before || !tableExists(db, e->name())) {
            db.exec(tableSQL(e.get()) + joinTablesSQL(e.get()));
            continue;
        }
        auto columns = columnsOf(db, e.get());
        for (auto* a : e->attributes()) {
            std::string problem = migrateAttribute(db, e.get(), a, before->attributeNamed(a->name()), columns);
            // Earlier entities and attributes may already be altered at this point, so the
            // caller's transaction has to be rolled back when a reason comes back.
            if (!problem.empty()) return problem;
        }
        for (auto* r : e->relationships()) {
            std::string problem = migrateRelationship(db, e.get(), r, before->relationshipNamed(r->name()), columns);
            if (!problem.empty()) return problem;
        }
        if (std::string joins = joinTablesSQL(e.get()); !joins.empty()) db.exec(joins);
    }
    // Entities the model no longer has go with their rows.
    for (const auto& e : old->entities()) {
        if (model->entityNamed(e->name())) continue;
        // These relationships come from the old model, so the names are those the old tables were
        // made with.
        for (auto* r : e->relationships())
            if (r->usesJoinTable()) db.exec("DROP TABLE IF EXISTS " + obSQLJoinTable(r).table);
        db.exec("DROP TABLE IF EXISTS " + obSQLTable(e.get()));
        // If the counter stayed, an entity added later under this name would go on from the old
        // maximum, because tableSQL does not overwrite an existing row.
        SQLite::Statement d(db, "DELETE FROM \"OB_PRIMARYKEY\" WHERE \"Z_ENTITY\" = ?");
        d.bind(1, e->name());
        d.exec();
    }
    // Last, because an index may cover a column that was added above.
    obSQLCreateIndexes(db, model);
    return {};
}

// Only reads, and answers with the first problem found. Extra tables and columns are not reported.
std::string obSQLSchemaMismatch(SQLite::Database& db, const OBManagedObjectModel* model) {
    for (const auto& e : model->entities()) {
        if (!tableExists(db, e->name())) return "the table of '" + e->name() + "' is missing";
        const auto columns = columnsOf(db, e.get());
        for (auto* a : e->attributes()) {
            auto column = columns.find(lowered(a->name()));
            if (column == columns.end()) return "the column of '" + e->name() + "." + a->name() + "' is missing";
            if (lowered(column->second) != lowered(std::string(obSQLColumnType(a))))
                return "the column of '" + e->name() + "." + a->name() + "' holds another kind of value";
        }
        for (auto* r : e->relationships()) {
            if (r->usesJoinTable()) {
                const std::string table = obSQLJoinTable(r).table;
                // obSQLJoinTable returns a quoted name and tableExists wants it bare, so the first
                // and last characters are taken off.
                if (!tableExists(db, table.substr(1, table.size() - 2)))
                    return "the join table of '" + e->name() + "." + r->name() + "' is missing";
            } else if (!r->isToMany() && !columns.count(lowered(r->name()))) {
                return "the column of '" + e->name() + "." + r->name() + "' is missing";
            }
        }
    }
    return {};
}
