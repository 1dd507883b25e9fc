#pragma once
// For the tests of the downloads folders: a device root of its own, a fresh
// downloads database in it, and a fresh record of the service seams.

#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/database/DownloadDatabaseSchema.h"
#include "vendord/downloads/database/DownloadsDatabase.h"
#include "vendord/downloads/database/DownloadsServiceSeams.h"
#include "vendord/downloads/database/DownloadsTransaction.h"
#include "vendord/downloads/install/Download.h"

#include <gtest/gtest.h>

class DownloadsTestFixture : public ::testing::Test {
protected:
    void SetUp() override {
        DownloadsServiceSeams::setShared(DownloadsServiceSeams::make());
        database = DownloadsDatabase::makeWithPath(DownloadDatabaseSchema::databasePath());
        ASSERT_TRUE(database->database());
    }
    DownloadsServiceSeams* seams() const { return DownloadsServiceSeams::shared(); }
    VSSQLiteDatabase* sql() const { return database->database(); }

    // A download of the kind with the given columns.
    static Ref<Download> download(std::string_view kind, OBDictionary values = {}) {
        Ref<Download> d = Download::make();
        values.set("kind", std::string(kind));
        d->setPropertyValues(std::move(values));
        return d;
    }
    // Adds the downloads in one committed write; their ids.
    std::vector<int64_t> add(const std::vector<Ref<Download>>& downloads) {
        std::vector<int64_t> ids;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            auto added = transaction->addDownloads(downloads);
            if (added) ids = added->ids();
            return added.has_value();
        });
        return ids;
    }

    OBTemporaryDeviceRoot root;
    Ref<DownloadsDatabase> database;
};
