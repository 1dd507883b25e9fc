/*
 * Holds one SQLite connection from constructor to destructor and runs statements on it. Errors are
 * not thrown: exec answers false, and rows answers what it had read so far, nothing when the
 * statement does not compile.
 */
#include "platform/testing/OBTestSQLiteFile.h"

#include <sqlite3.h>

OBTestSQLiteFile::OBTestSQLiteFile(const std::string& path, bool readOnly) {
    // A missing file is created unless `readOnly` is set.
    sqlite3_open_v2(path.c_str(), &_db, readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

OBTestSQLiteFile::~OBTestSQLiteFile() { sqlite3_close(_db); }

bool OBTestSQLiteFile::exec(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

std::vector<std::vector<std::string>> OBTestSQLiteFile::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> result;
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in `sql` is compiled here, whereas exec runs several separated by
    // semicolons.
    if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return result;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            const unsigned char* text = sqlite3_column_text(statement, i);
            // The text 'NULL' and a real NULL look the same to the caller.
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "NULL");
        }
        result.push_back(row);
    }
    sqlite3_finalize(statement);
    return result;
}

std::string OBTestSQLiteFile::value(const std::string& sql) {
    auto r = rows(sql);
    return r.empty() || r[0].empty() ? std::string() : r[0][0];
}
