#pragma once
// The uploads database, "uploads.sqlitedb" in the daemon's Library folder:
// media-social posts, one upload row per file to send, the artists of an
// upload, the catalogue items a post names and the services it goes to.
// Version 13; older files are brought up step by step, newer ones left alone.

#include <cstdint>
#include <string>

class VSSQLiteDatabase;

inline constexpr int32_t DirectUploadDatabaseSchemaVersion = 13;

class DirectUploadDatabaseSchema {
public:
    // "<root>/var/mobile/Library/com.orivane.vendord/uploads.sqlitedb" (the folder is not made here).
    static std::string databasePath();
    // The folder of the files the daemon copied from clients and owns.
    static std::string assetsFolderPath();
    void createSchemaInDatabase(VSSQLiteDatabase* database) const;
};
