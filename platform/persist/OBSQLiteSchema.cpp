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

void createTable(SQLite::Database& db, const OBEntityDescription* e) {
    std::string sql = "CREATE TABLE IF NOT EXISTS " + obSQLTable(e) + " (\"Z_PK\" INTEGER PRIMARY KEY, \"Z_OPT\" INTEGER NOT NULL";
    for (auto* a : e->attributes()) sql += ", " + obSQLIdentifier(a->name()) + " " + std::string(obSQLColumnType(a));
    for (auto* r : e->relationships())
        if (!r->isToMany()) sql += ", " + obSQLIdentifier(r->name()) + " INTEGER";
    db.exec(sql + ")");
    SQLite::Statement key(db, "INSERT OR IGNORE INTO \"OB_PRIMARYKEY\" (\"Z_ENTITY\", \"Z_MAX\") VALUES (?, 0)");
    key.bind(1, e->name());
    key.exec();
}

void createJoinTables(SQLite::Database& db, const OBEntityDescription* e) {
    for (auto* r : e->relationships()) {
        if (!r->usesJoinTable()) continue;
        OBSQLJoinTable j = obSQLJoinTable(r);
        db.exec("CREATE TABLE IF NOT EXISTS " + j.table + " (\"SOURCE\" INTEGER NOT NULL, \"DESTINATION\" INTEGER NOT NULL, "
                "PRIMARY KEY (\"SOURCE\", \"DESTINATION\")) WITHOUT ROWID");
        std::string indexName = j.table.substr(0, j.table.size() - 1) + "_DESTINATION\"";
        db.exec("CREATE INDEX IF NOT EXISTS " + indexName + " ON " + j.table + " (\"DESTINATION\")");
    }
}

void createIndex(SQLite::Database& db, const OBEntityDescription* e, const std::vector<std::string>& columns) {
    std::string name = "OB_" + e->name();
    std::string list;
    for (const auto& c : columns) {
        name += "_" + c;
        list += (list.empty() ? "" : ", ") + obSQLIdentifier(c);
    }
    db.exec("CREATE INDEX IF NOT EXISTS " + obSQLIdentifier(name + "_INDEX") + " ON " + obSQLTable(e) + " (" + list + ")");
}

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
    if (!r->isToMany() && !columns.count(lowered(r->name())))
        db.exec("ALTER TABLE " + obSQLTable(e) + " ADD COLUMN " + obSQLIdentifier(r->name()) + " INTEGER");
    return {};
}

}  // namespace

std::string obSQLIdentifier(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string obSQLTable(const OBEntityDescription* entity) { return obSQLIdentifier(entity->name()); }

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

void obSQLBindValue(SQLite::Statement& s, int index, const OBValue& v) {
    switch (v.kind()) {
        case OBValue::Kind::Null: s.bind(index); return;
        case OBValue::Kind::Bool: s.bind(index, int32_t(v.boolValue() ? 1 : 0)); return;
        case OBValue::Kind::Integer:
            s.bind(index, v.isUnsigned() ? int64_t(v.unsignedLongLongValue()) : v.longLongValue());
            return;
        case OBValue::Kind::Real: s.bind(index, v.doubleValue()); return;
        case OBValue::Kind::String: s.bind(index, v.string()); return;
        case OBValue::Kind::Data: s.bind(index, v.data().bytes(), int(v.data().length())); return;
        case OBValue::Kind::Date: s.bind(index, v.date().timeIntervalSinceReferenceDate()); return;
        case OBValue::Kind::Object:
            if (auto id = v.objectAs<OBManagedObjectID>()) {
                s.bind(index, id->isTemporaryID() ? int64_t(-1) : id->primaryKey());
                return;
            }
            if (auto object = v.objectAs<OBManagedObject>()) {
                OBManagedObjectID* id = object->objectID();
                s.bind(index, id->isTemporaryID() ? int64_t(-1) : id->primaryKey());
                return;
            }
            break;
        default: break;
    }
    OBData bytes = obStoreEncodeValue(v);
    s.bind(index, bytes.bytes(), int(bytes.length()));
}

OBValue obSQLReadColumn(const SQLite::Column& c, const OBAttributeDescription* a) {
    if (c.isNull()) return OBValue();
    switch (a->attributeType()) {
        case OBDateAttributeType: return OBValue(OBDate::withTimeIntervalSinceReferenceDate(c.getDouble()));
        // Straight from the column's bytes into the value: no string made in between.
        case OBStringAttributeType:
            return OBValue(std::string_view(static_cast<const char*>(c.getBlob()), size_t(c.getBytes())));
        case OBBinaryDataAttributeType: return OBValue(OBData(c.getBlob(), size_t(c.getBytes())));
        case OBTransformableAttributeType: {
            // Stores written before transformable scalars were encoded hold them plain.
            if (c.isInteger()) return OBValue(static_cast<long long>(c.getInt64()));
            if (c.isFloat()) return OBValue(c.getDouble());
            if (c.isText()) return OBValue(c.getString());
            auto decoded = obStoreDecodeValue(OBData(c.getBlob(), size_t(c.getBytes())));
            return decoded ? *decoded : OBValue();
        }
        case OBDoubleAttributeType: return OBValue(c.getDouble());
        case OBFloatAttributeType: return OBValue(float(c.getDouble()));
        case OBBooleanAttributeType: return OBValue(c.getInt64() != 0);
        case OBInteger64AttributeType: return OBValue(static_cast<long long>(c.getInt64()));
        default: break;
    }
    // Narrow integers are checked: a stored value out of the attribute's range reads as nil.
    int64_t n = c.getInt64();
    if (a->attributeType() == OBInteger16AttributeType)
        return n >= INT16_MIN && n <= INT16_MAX ? OBValue(short(n)) : OBValue();
    if (a->attributeType() == OBInteger32AttributeType)
        return n >= INT32_MIN && n <= INT32_MAX ? OBValue(int(n)) : OBValue();
    OBValue out;
    return a->coerceValue(OBValue(static_cast<long long>(n)), out) ? out : OBValue();
}

int64_t obSQLReadKey(const SQLite::Column& c) { return c.isNull() ? 0 : c.getInt64(); }

OBSQLJoinTable obSQLJoinTable(const OBRelationshipDescription* r) {
    // A many-to-many pair shares one table, named after the side that sorts first.
    const OBRelationshipDescription* owner = r;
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

void obSQLCreateSchema(SQLite::Database& db, const OBManagedObjectModel* model) {
    db.exec("CREATE TABLE IF NOT EXISTS \"OB_METADATA\" (\"Z_KEY\" TEXT PRIMARY KEY, \"Z_VALUE\" BLOB)");
    db.exec("CREATE TABLE IF NOT EXISTS \"OB_PRIMARYKEY\" (\"Z_ENTITY\" TEXT PRIMARY KEY, \"Z_MAX\" INTEGER NOT NULL)");
    for (const auto& e : model->entities()) createTable(db, e.get());
    for (const auto& e : model->entities()) createJoinTables(db, e.get());
    obSQLCreateIndexes(db, model);
}

void obSQLCreateIndexes(SQLite::Database& db, const OBManagedObjectModel* model) {
    for (const auto& e : model->entities()) {
        for (auto* a : e->attributes())
            if (a->isIndexed()) createIndex(db, e.get(), {a->name()});
        // To-one keys are always indexed: to-many fetches and deletes look rows up by them.
        for (auto* r : e->relationships())
            if (!r->isToMany()) createIndex(db, e.get(), {r->name()});
        for (const auto& index : e->compoundIndexes()) createIndex(db, e.get(), index);
    }
}

std::string obSQLMigrateSchema(SQLite::Database& db, const OBValue& oldModelForm, const OBManagedObjectModel* model) {
    Ref<OBManagedObjectModel> old = OBManagedObjectModel::modelWithDictionary(oldModelForm);
    if (!old) return "the store does not say which model it was made for";
    for (const auto& e : model->entities()) {
        OBEntityDescription* before = old->entityNamed(e->name());
        if (!before || !tableExists(db, e->name())) {
            createTable(db, e.get());
            createJoinTables(db, e.get());
            continue;
        }
        auto columns = columnsOf(db, e.get());
        for (auto* a : e->attributes()) {
            std::string problem = migrateAttribute(db, e.get(), a, before->attributeNamed(a->name()), columns);
            if (!problem.empty()) return problem;
        }
        for (auto* r : e->relationships()) {
            std::string problem = migrateRelationship(db, e.get(), r, before->relationshipNamed(r->name()), columns);
            if (!problem.empty()) return problem;
        }
        createJoinTables(db, e.get());
    }
    // Entities the model no longer has go with their rows.
    for (const auto& e : old->entities()) {
        if (model->entityNamed(e->name())) continue;
        for (auto* r : e->relationships())
            if (r->usesJoinTable()) db.exec("DROP TABLE IF EXISTS " + obSQLJoinTable(r).table);
        db.exec("DROP TABLE IF EXISTS " + obSQLTable(e.get()));
        SQLite::Statement d(db, "DELETE FROM \"OB_PRIMARYKEY\" WHERE \"Z_ENTITY\" = ?");
        d.bind(1, e->name());
        d.exec();
    }
    obSQLCreateIndexes(db, model);
    return {};
}
