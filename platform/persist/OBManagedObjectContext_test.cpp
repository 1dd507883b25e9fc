#include "platform/persist/OBManagedObjectContext.h"

#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectID.h"
#include "platform/persist/OBPredicate.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

using namespace persisttest;

TEST(OBManagedObjectContext, SavedGraphSurvivesReopening) {
    TempDir dir;
    std::string path = dir.file("nested/folder/Graph-v1.sqlite");
    {
        auto c = openStore(makeModel(), path);
        ASSERT_TRUE(c);
        auto ctx = makeContext(c.get());
        auto server = insert(ctx.get(), "Server", {{"userUID", OBValue("42")}});
        auto db = insert(ctx.get(), "Database", {{"identifier", OBValue("7")}});
        db->setValue_forKey(OBValue(server), "server");
        for (int i = 0; i < 3; ++i) {
            auto item = insert(ctx.get(), "Item", {{"storeID", OBValue(std::to_string(100 + i))}});
            item->setValue_forKey(OBValue(db), "database");
        }
        EXPECT_EQ(db->objectsForKey("items").size(), 3u);
        EXPECT_EQ(server->objectsForKey("databases").size(), 1u);
        Ref<OBError> error;
        ASSERT_TRUE(ctx->save(&error)) << describe(error);
    }
    auto c = openStore(makeModel(), path);
    ASSERT_TRUE(c);
    auto ctx = makeContext(c.get());
    auto request = OBFetchRequest::fetchRequestWithEntityName("Database");
    Ref<OBError> error;
    OBValue found = ctx->executeFetchRequest_error(request.get(), &error);
    ASSERT_EQ(found.array().size(), 1u) << describe(error);
    auto db = found.array()[0].objectAs<OBManagedObject>();
    EXPECT_EQ(db->valueForKeyAs<std::string>("identifier"), "7");
    auto items = db->objectsForKey("items");
    ASSERT_EQ(items.size(), 3u);
    for (const auto& item : items) EXPECT_EQ(item->valueForKey("database").objectAs<OBManagedObject>(), db);
    EXPECT_EQ(db->valueForKey("server").objectAs<OBManagedObject>()->valueForKeyAs<std::string>("userUID"), "42");
}
