#pragma once
// A plain SQLite connection for tests that read a database file the way any
// other program would, independent of the code under test: statements run as
// given, rows come back as text ("NULL" for NULL).

#include <string>
#include <vector>

struct sqlite3;

class OBTestSQLiteFile {
public:
    explicit OBTestSQLiteFile(const std::string& path, bool readOnly = false);
    ~OBTestSQLiteFile();
    OBTestSQLiteFile(const OBTestSQLiteFile&) = delete;
    OBTestSQLiteFile& operator=(const OBTestSQLiteFile&) = delete;

    bool exec(const std::string& sql);
    std::vector<std::vector<std::string>> rows(const std::string& sql);
    // The first column of the first row, "" when there is none.
    std::string value(const std::string& sql);

private:
    sqlite3* _db = nullptr;
};
