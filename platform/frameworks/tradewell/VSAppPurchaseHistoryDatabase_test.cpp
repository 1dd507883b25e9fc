#include "platform/frameworks/tradewell/VSAppPurchaseHistoryDatabase.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {
using Row = std::vector<OBValue>;
const std::vector<std::string_view> redownloadProperties = {VSAppPurchaseHistoryEntryRedownloadParams,
                                                            VSAppPurchaseHistoryEntryAccountUniqueIdentifier,
                                                            VSAppPurchaseHistoryEntryIsFamilyShareable};

std::vector<Row> entriesFor(VSAppPurchaseHistoryDatabase* history, int64_t storeID, bool stopAtFirst = false) {
    std::vector<Row> rows;
    history->readUsingTransactionBlock([&](VSAppPurchaseHistoryDatabase* db) {
        EXPECT_TRUE(db->enumerateEntriesWithStoreID_properties_usingBlock(storeID, redownloadProperties, [&](const OBArray& values, bool* stop) {
            rows.push_back(values);
            *stop = stopAtFirst;
        }));
    });
    return rows;
}
}  // namespace

TEST(VSAppPurchaseHistoryDatabase, KeepsOneEntryPerItemAndAccountAcrossOpenings) {
    OBTemporaryDeviceRoot root;
    Ref<VSAppPurchaseHistoryDatabase> history = VSAppPurchaseHistoryDatabase::newDefaultInstance();
    ASSERT_TRUE(history);
    EXPECT_TRUE(history->modifyUsingTransactionBlock([](VSAppPurchaseHistoryDatabase* db) {
        return db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 42},
                             {std::string(VSAppPurchaseHistoryEntryAccountUniqueIdentifier), 7},
                             {std::string(VSAppPurchaseHistoryEntryRedownloadParams), "old"},
                             {std::string(VSAppPurchaseHistoryEntryTitle), "Kept"}}) &&
               db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 42},
                             {std::string(VSAppPurchaseHistoryEntryAccountUniqueIdentifier), 7},
                             {std::string(VSAppPurchaseHistoryEntryRedownloadParams), "productType=C&salableAdamId=42"},
                             {std::string(VSAppPurchaseHistoryEntryIsFamilyShareable), true}}) &&
               db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 42},
                             {std::string(VSAppPurchaseHistoryEntryAccountUniqueIdentifier), 8}}) &&
               db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 43}});
    }));
    history = nullptr;
    Ref<VSAppPurchaseHistoryDatabase> reopened = VSAppPurchaseHistoryDatabase::newDefaultInstance();
    std::vector<Row> rows = entriesFor(reopened.get(), 42);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].string(), "productType=C&salableAdamId=42");
    EXPECT_EQ(rows[0][1].longLongValue(), 7);
    EXPECT_TRUE(rows[0][2].boolValue());
    EXPECT_TRUE(rows[1][0].isNull());
    reopened->readUsingTransactionBlock([](VSAppPurchaseHistoryDatabase* db) {
        db->enumerateEntriesWithStoreID_properties_usingBlock(42, {VSAppPurchaseHistoryEntryTitle}, [](const OBArray& values, bool* stop) {
            EXPECT_EQ(values[0].string(), "Kept");
            *stop = true;
        });
    });
    EXPECT_EQ(entriesFor(reopened.get(), 42, true).size(), 1u);
    EXPECT_TRUE(entriesFor(reopened.get(), 99).empty());

    EXPECT_TRUE(reopened->modifyUsingTransactionBlock([](VSAppPurchaseHistoryDatabase* db) { return db->removeEntriesForAccountUniqueIdentifier(7); }));
    EXPECT_EQ(entriesFor(reopened.get(), 42).size(), 1u);
}

TEST(VSAppPurchaseHistoryDatabase, RefusesUnknownPropertiesAndRollsBackAFailedWrite) {
    OBTemporaryDeviceRoot root;
    Ref<VSAppPurchaseHistoryDatabase> history = VSAppPurchaseHistoryDatabase::initWithPath(root.path() + "/history.sqlitedb");
    ASSERT_TRUE(history);
    EXPECT_FALSE(history->modifyUsingTransactionBlock([](VSAppPurchaseHistoryDatabase* db) {
        db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 1}});
        return db->setEntry({{std::string(VSAppPurchaseHistoryEntryStoreID), 2}, {"store_id) VALUES (3); --", 1}});
    }));
    EXPECT_TRUE(entriesFor(history.get(), 1).empty());
    history->readUsingTransactionBlock([](VSAppPurchaseHistoryDatabase* db) {
        EXPECT_FALSE(db->enumerateEntriesWithStoreID_properties_usingBlock(1, {"pid FROM sqlite_master; --"}, [](const OBArray&, bool*) { FAIL(); }));
        EXPECT_FALSE(db->setEntry({{std::string(VSAppPurchaseHistoryEntryTitle), "no store id"}}));
    });
}
