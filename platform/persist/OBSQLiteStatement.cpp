/*
 * Wraps one prepared SQLite statement: values are bound to numbered parameters, the statement is
 * stepped, and the current row's columns are read back as OBValue. Binding has to come before the
 * first step, because SQLite refuses to bind on a statement that was stepped and not reset;
 * restart(), or the end of run(), makes it ready again. bind() has SQLite copy text and bytes,
 * while bindStored() and bindSlot() can leave it pointing at the caller's memory, so those values
 * must outlive the run. Failed prepares, binds and steps throw SQLite::Exception.
 */
#include "platform/persist/OBSQLiteStatement.h"

#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBManagedObjectSlot.h"
#include "platform/persist/OBSQLiteSchema.h"
#include "platform/persist/OBStoreValueCoding.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <string_view>

OBSQLiteStatement::OBSQLiteStatement(sqlite3* db, const std::string& sql) : _db(db) {
    // The persistent flag tells SQLite that the statement will be kept and reused. With no tail
    // pointer asked for, only the first statement in the text is compiled.
    int rc = sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &_statement, nullptr);
    if (rc != SQLITE_OK) {
        // The destructor does not run when the constructor throws, so the handle is let go here;
        // finalizing a null one does nothing.
        sqlite3_finalize(_statement);
        throw SQLite::Exception(db, rc);
    }
}

OBSQLiteStatement::~OBSQLiteStatement() { sqlite3_finalize(_statement); }

void OBSQLiteStatement::restart() {
    // The last run's failure, if any, was reported by the step that met it.
    sqlite3_reset(_statement);
    // A reset alone keeps the bindings, which may still point at text or bytes that their owner is
    // about to free. An unbound parameter reads as NULL.
    sqlite3_clear_bindings(_statement);
}

void OBSQLiteStatement::bind(int index, const OBValue& value) {
    OBSQLParameter p = obSQLParameter(value);
    int rc = SQLITE_OK;
    switch (p.kind) {
        case OBSQLParameter::Kind::Null: rc = sqlite3_bind_null(_statement, index); break;
        case OBSQLParameter::Kind::Integer: rc = sqlite3_bind_int64(_statement, index, p.integer); break;
        case OBSQLParameter::Kind::Real: rc = sqlite3_bind_double(_statement, index, p.real); break;
        case OBSQLParameter::Kind::Text:
            // SQLite must copy here, since p is a local that ends with this call, before the
            // statement is stepped.
            rc = sqlite3_bind_text(_statement, index, p.bytes().data(), int(p.bytes().size()), SQLITE_TRANSIENT);
            break;
        case OBSQLParameter::Kind::Blob:
            rc = sqlite3_bind_blob(_statement, index, p.bytes().data(), int(p.bytes().size()), SQLITE_TRANSIENT);
            break;
    }
    if (rc != SQLITE_OK) throw SQLite::Exception(_db, rc);
}

void OBSQLiteStatement::bindAll(const std::vector<OBValue>& values) {
    // SQLite counts parameters from 1, so values[0] goes to parameter 1.
    for (size_t i = 0; i < values.size(); ++i) bind(int(i) + 1, values[i]);
}

void OBSQLiteStatement::bindInteger(int index, int64_t value) {
    if (int rc = sqlite3_bind_int64(_statement, index, value); rc != SQLITE_OK) throw SQLite::Exception(_db, rc);
}

void OBSQLiteStatement::bindStored(int index, const OBPropertyDescription* p, const OBValue& v) {
    auto* attribute = p->isAttribute() ? static_cast<const OBAttributeDescription*>(p) : nullptr;
    int rc = SQLITE_OK;
    // Key 0 stands for no object, so an empty to-one is stored as NULL and not as 0.
    if (!attribute && (v.isNull() || v.longLongValue() == 0)) {
        rc = sqlite3_bind_null(_statement, index);
    } else if (attribute && attribute->attributeType() == OBTransformableAttributeType && !v.isNull()) {
        // A transformable value is always stored encoded, scalars too, as it is read back; into the
        // parameter's own buffer, which the next row's value reuses once this run is over.
        if (size_t(index) >= _encoded.size()) _encoded.resize(size_t(index) + 1);
        // Growing _encoded moves the inner vectors but not their heap buffers, so pointers already
        // bound stay good: going from parameter 3 to 5 resizes it from 4 to 6 entries and leaves
        // the bytes of 3 in place.
        std::vector<uint8_t>& bytes = _encoded[size_t(index)];
        obStoreEncodeValueInto(v, bytes);
        rc = sqlite3_bind_blob(_statement, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    } else if (v.isString()) {
        const std::string& text = v.string();
        rc = sqlite3_bind_text(_statement, index, text.data(), int(text.size()), SQLITE_STATIC);
    } else if (v.isData()) {
        rc = sqlite3_bind_blob(_statement, index, v.data().bytes(), int(v.data().length()), SQLITE_STATIC);
    } else {
        // Nulls and scalars hold no outside memory, so the general path does; it checks its own
        // result code.
        bind(index, v);
        return;
    }
    if (rc != SQLITE_OK) throw SQLite::Exception(_db, rc);
}

void OBSQLiteStatement::bindSlot(int index, const OBPropertyDescription* p, const OBManagedObjectSlot& slot,
                                 int64_t (*keyOf)(const OBManagedObject*)) {
    using Tag = OBManagedObjectSlot::Tag;
    int rc = SQLITE_OK;
    if (!p->isAttribute()) {
        const OBManagedObject* target = slot.object();
        // keyOf is called only for an object that is there; an answer of 0 is bound as NULL, like
        // a missing target.
        const int64_t key = target ? keyOf(target) : 0;
        rc = key ? sqlite3_bind_int64(_statement, index, key) : sqlite3_bind_null(_statement, index);
    } else if (slot.tag() == Tag::Value ||
               (slot.tag() != Tag::Null &&
                static_cast<const OBAttributeDescription*>(p)->attributeType() == OBTransformableAttributeType)) {
        // Held values, and transformable ones (always stored encoded), bind as the value; a held one
        // in place, without a copy taking and dropping a reference to it.
        if (slot.tag() == Tag::Value) bindStored(index, p, slot.held());
        else bindStored(index, p, slot.value());
        // bindStored has thrown already if its bind failed. The temporary from slot.value() may
        // end with that call, because a transformable value is encoded into _encoded first.
        return;
    } else {
        switch (slot.tag()) {
            case Tag::Bool:
            case Tag::Integer: rc = sqlite3_bind_int64(_statement, index, slot.integer()); break;
            case Tag::Real:
            case Tag::Date: rc = sqlite3_bind_double(_statement, index, slot.real()); break;
            case Tag::Text: {
                // A view of "" that is not null, so SQLite stores empty text rather than NULL.
                std::string_view text = slot.text();
                rc = sqlite3_bind_text(_statement, index, text.empty() ? "" : text.data(), int(text.size()), SQLITE_STATIC);
                break;
            }
            default: rc = sqlite3_bind_null(_statement, index); break;
        }
    }
    if (rc != SQLITE_OK) throw SQLite::Exception(_db, rc);
}

int OBSQLiteStatement::run() {
    // A guard and not a call at the end, because step() may throw, and the pointers bound without
    // a copy must be dropped then too.
    struct Restart {
        OBSQLiteStatement& s;
        ~Restart() { s.restart(); }
    } restart{*this};
    while (step()) {
    }
    // The count is taken before the guard's destructor resets the statement. An UPDATE or DELETE
    // that matches no row gives 0, which the engine reads as a missing row or another version.
    return sqlite3_changes(_db);
}

bool OBSQLiteStatement::step() {
    int rc = sqlite3_step(_statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw SQLite::Exception(_db, rc);
}

// SQLite turns NULL into 0 here; key() and value() test for NULL themselves.
int64_t OBSQLiteStatement::integer(int column) const { return sqlite3_column_int64(_statement, column); }

int64_t OBSQLiteStatement::key(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL ? 0 : sqlite3_column_int64(_statement, column);
}

OBValue OBSQLiteStatement::value(int column, const OBAttributeDescription* a) const {
    sqlite3_stmt* s = _statement;
    // The type is asked first, since the column reads below may convert the value and leave its
    // type undefined.
    int type = sqlite3_column_type(s, column);
    if (type == SQLITE_NULL) return OBValue();
    // Text and bytes as stored, NULs inside them too (the pointer first, then the length it has).
    auto bytes = [&] {
        const void* p = sqlite3_column_blob(s, column);
        return std::string_view(static_cast<const char*>(p), size_t(sqlite3_column_bytes(s, column)));
    };
    // The attribute's type picks the reading, not the column's storage class; a transformable
    // value is the one case that looks at both.
    switch (a->attributeType()) {
        case OBDateAttributeType: return OBValue(OBDate::withTimeIntervalSinceReferenceDate(sqlite3_column_double(s, column)));
        case OBStringAttributeType: return OBValue(bytes());
        case OBBinaryDataAttributeType: {
            std::string_view b = bytes();
            return OBValue(OBData(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
        }
        case OBTransformableAttributeType: {
            // Stores written before transformable scalars were encoded hold them plain.
            if (type == SQLITE_INTEGER) return OBValue(static_cast<long long>(sqlite3_column_int64(s, column)));
            if (type == SQLITE_FLOAT) return OBValue(sqlite3_column_double(s, column));
            if (type == SQLITE_TEXT) return OBValue(bytes());
            std::string_view b = bytes();
            auto decoded = obStoreDecodeValue(OBData(reinterpret_cast<const uint8_t*>(b.data()), b.size()));
            // Bytes that cannot be decoded read as nil and do not fail the fetch.
            return decoded ? *decoded : OBValue();
        }
        case OBDoubleAttributeType: return OBValue(sqlite3_column_double(s, column));
        case OBFloatAttributeType: return OBValue(float(sqlite3_column_double(s, column)));
        case OBBooleanAttributeType: return OBValue(sqlite3_column_int64(s, column) != 0);
        case OBInteger64AttributeType: return OBValue(static_cast<long long>(sqlite3_column_int64(s, column)));
        default: break;
    }
    // Narrow integers are checked: a stored value out of the attribute's range reads as nil.
    int64_t n = sqlite3_column_int64(s, column);
    // For example 32767 is returned as a short, while 40000 gives nil where a bare cast would wrap
    // to -25536.
    if (a->attributeType() == OBInteger16AttributeType) return n >= INT16_MIN && n <= INT16_MAX ? OBValue(short(n)) : OBValue();
    if (a->attributeType() == OBInteger32AttributeType) return n >= INT32_MIN && n <= INT32_MAX ? OBValue(int(n)) : OBValue();
    // The remaining attribute types start from the integer and let the attribute convert it; a
    // refused conversion reads as nil.
    OBValue out;
    return a->coerceValue(OBValue(static_cast<long long>(n)), out) ? out : OBValue();
}
