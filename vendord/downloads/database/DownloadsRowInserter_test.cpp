#include "vendord/downloads/database/DownloadsRowInserter.h"

#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "vendord/downloads/database/DownloadEntity.h"
#include "vendord/downloads/database/DownloadsTestFixture.h"

#include <gtest/gtest.h>

namespace {

class DownloadsRowInserterTest : public DownloadsTestFixture {
protected:
    // The rows added in turn in one write; their ids (0 for one refused).
    std::vector<int64_t> insert(const std::vector<std::pair<OBDictionary, int64_t>>& rows) {
        std::vector<int64_t> ids;
        database->modifyUsingTransactionBlock([&](DownloadsTransaction* transaction) {
            Ref<DownloadsRowInserter> inserter = DownloadsRowInserter::initWithEntityClass(DownloadEntity::entityClass());
            for (const auto& [values, chosen] : rows)
                ids.push_back(inserter->insertRowWithPropertyValues_inDatabase_chosenPersistentID(values, transaction->database(), chosen));
            return true;
        });
        return ids;
    }
    OBArray valuesOf(int64_t id, const std::vector<std::string>& properties) {
        return DownloadEntity::initWithPersistentID_inDatabase(id, sql())->getValues_forProperties(properties);
    }
};

// Rows that name other columns than the one before, a chosen id and a "pid" among the values: each row holds
// its own values only, under the id chosen or a new one.
TEST_F(DownloadsRowInserterTest, EachRowGetsItsOwnColumnsWhateverTheRowBeforeNamed) {
    const std::string book(VSDownloadKindEBook);
    std::vector<int64_t> ids = insert({{OBDictionary{{"kind", book}, {"title", "One"}}, 0},
                                       {OBDictionary{{"kind", book}, {"title", "Two"}}, 0},
                                       {OBDictionary{{"kind", book}, {"store_item_id", 33}}, 0},
                                       {OBDictionary{{"pid", 900}, {"kind", book}, {"title", "Four"}}, 0},
                                       {OBDictionary{{"kind", book}, {"title", "Five"}}, 50},
                                       {OBDictionary{{"kind", book}, {"title", "Taken"}}, 50}});
    ASSERT_EQ(ids.size(), 6u);
    EXPECT_EQ(ids[4], 50);
    EXPECT_EQ(ids[5], 0) << "an id another row has fails the insert";
    const char* titles[] = {"One", "Two", "", "Four", "Five"};
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_NE(ids[i], 0) << i;
        OBArray row = valuesOf(ids[i], {"title", "store_item_id", "kind"});
        EXPECT_EQ(row[0].stringValue(), titles[i]) << i;
        EXPECT_EQ(row[1].longLongValue(), i == 2 ? 33 : 0) << i;
        EXPECT_EQ(row[2].stringValue(), book) << i;
    }
    EXPECT_NE(ids[3], 900) << "a pid among the values is not taken";
}

// A value of a joined table is written with its row; a name the entity does not know refuses the row alone.
TEST_F(DownloadsRowInserterTest, JoinedValuesAreWrittenAndAnUnknownNameRefusesOnlyItsRow) {
    const std::string book(VSDownloadKindEBook);
    std::vector<int64_t> ids = insert({{OBDictionary{{"kind", book}, {"title", "Plain"}}, 0},
                                       {OBDictionary{{"kind", book}, {"title", "Paused"},
                                                     {std::string(DownloadEntityPropertyPhase), std::string(VSDownloadPhasePaused)}}, 0},
                                       {OBDictionary{{"kind", book}, {"no_such_column", 1}}, 0},
                                       {OBDictionary{{"kind", book}, {"title", "After"}}, 0}});
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(ids[2], 0);
    ASSERT_NE(ids[1], 0);
    EXPECT_EQ(valuesOf(ids[1], {std::string(DownloadEntityPropertyPhase)})[0].stringValue(), VSDownloadPhasePaused);
    ASSERT_NE(ids[3], 0);
    EXPECT_EQ(valuesOf(ids[3], {"title"})[0].stringValue(), "After");
}

}  // namespace
