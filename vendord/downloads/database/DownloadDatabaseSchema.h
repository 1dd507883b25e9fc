#pragma once
// The file format of the downloads database "downloads.28.sqlitedb": its
// place, its seventeen tables with their columns, keys and indices, the rows a
// new file starts with, the SQL function every connection registers, and the
// walk that brings a file of an earlier version to the current one.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class VSSQLiteDatabase;

inline constexpr int32_t DownloadDatabaseSchemaCurrentVersion = 10004;
inline constexpr std::string_view DownloadDatabaseFileName = "downloads.28.sqlitedb";

// One table: its name, its column declarations in order ("asset_order INTEGER DEFAULT 0")
// and its table constraints.
struct DownloadDatabaseTable {
    std::string_view name;
    std::vector<std::string_view> columns;
    std::vector<std::string_view> constraints;
};

class DownloadDatabaseSchema {
public:
    // The downloads root (DownloadsRootDirectoryPath) plus the file name.
    static std::string databasePath();
    // Creates the missing tables, migrates an existing file, then creates the missing indices
    // (so an index on a column the walk adds is made too); a new file gets its seed rows and
    // the current version. Run inside one write transaction.
    static void createSchemaInDatabase(VSSQLiteDatabase* database);
    // Registers VNDDGetAssetPath on the database's connection.
    static void createFunctionsInDatabase(VSSQLiteDatabase* database);
    // The id a new row of the table takes, inside the write that adds it: for the tables whose ids
    // name files or folders ("download", "asset"), one above every id the table ever gave (kept in
    // "pid_sequence"), so a finished download's id never names a later one; `chosen` (above 0) when
    // the caller names the row, raising what is kept. Other tables: `chosen` (0: SQLite's choice).
    static int64_t newPersistentIDForTable_chosen_inDatabase(std::string_view table, int64_t chosen, VSSQLiteDatabase* database);
    // The first of `count` consecutive ids for new rows of a sequenced table, the sequence written once for
    // them all (as `count` calls of the above without `chosen` would give them); 0 for another table or
    // without the sequence, when the rows take SQLite's choice.
    static int64_t firstOfNewPersistentIDsForTable_count_inDatabase(std::string_view table, int64_t count, VSSQLiteDatabase* database);
    // Walks the file's version forward step by step; true when it reached the current one.
    static bool _migrateToCurrentUserVersionUsingDatabase(VSSQLiteDatabase* database);
    // A file that says it is of the current version is held to it: a column a table lacks is added, and a table
    // no write could go into (its key is not its rows' name, a column it lacks cannot be added, a column of its
    // own needs a value no write gives) has every table reset, emptied and set up again, the ids given kept.
    // Both are logged. False when it reset.
    static bool _repairTablesOfCurrentVersionInDatabase(VSSQLiteDatabase* database);

    // The tables in the order they are created.
    static const std::vector<DownloadDatabaseTable>& tables();
    static const DownloadDatabaseTable* tableNamed(std::string_view name);
    // The column names of a table, in order.
    static std::vector<std::string> columnNamesOfTable(std::string_view name);
    // "CREATE TABLE IF NOT EXISTS <name> (<columns>, <constraints>);"
    static std::string createStatementForTable(const DownloadDatabaseTable& table);
    // Columns a file keeps from its earlier versions that the current tables no longer declare.
    static const std::vector<std::string>& legacyColumnsOfTable(std::string_view name);
};
