/*
 * Tests the migration end to end on real files in a temporary directory. A fixture keeps a store
 * with one saved item open, so the copy has to cope with a live write-ahead log. One test migrates
 * it to an extended model and reads both files back; the other checks that an impossible mapping
 * and a wrong source model are refused with their own error codes.
 */
#include "platform/persist/OBMigrationManager.h"

#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBMappingModel.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

using namespace persisttest;
namespace fs = std::filesystem;

namespace {

// A store of the plain model with one item, left with its write-ahead log open.
struct SourceStore {
    // The order of the members matters: path is built from dir, and the coordinator opens path.
    // Destruction runs the other way, so the coordinator is let go before the directory.
    TempDir dir;
    std::string path = dir.file("items.sqlite");
    Ref<OBPersistentStoreCoordinator> coordinator = openStore(makeModel(), path);
    SourceStore() {
        Ref<OBManagedObjectContext> ctx = makeContext(coordinator.get());
        insert(ctx.get(), "Item", {{"storeID", OBValue("42")}, {"title", OBValue("Kept")}});
        ctx->save(nullptr);
    }
};

// Each item's values under the keys asked for.
std::vector<OBDictionary> fetchItems(const std::string& path, Ref<OBManagedObjectModel> model,
                                     std::vector<std::string> keys = {"title"}) {
    Ref<OBPersistentStoreCoordinator> c = openStore(model, path);
    // A store that does not open gives an empty list, which the callers' size checks then report
    // as a failure.
    if (!c) return {};
    Ref<OBManagedObjectContext> ctx = makeContext(c.get());
    std::vector<OBDictionary> out;
    OBValue items = ctx->executeFetchRequest_error(OBFetchRequest::fetchRequestWithEntityName("Item").get(), nullptr);
    for (const auto& item : items.array()) {
        OBDictionary values;
        for (const auto& key : keys) values.set(key, item.objectAs<OBManagedObject>()->valueForKey(key));
        out.push_back(values);
    }
    return out;
}

// Builds a variant of the plain model in which only the kind of Item's title differs, by editing
// the model's dictionary form and making a model from it. Each level is edited as a copy, so the
// change has to be written back step by step: attribute, attribute list, entity, entity list,
// form.
Ref<OBManagedObjectModel> modelWithChangedTitleKind() {
    Ref<OBManagedObjectModel> model = makeModel();
    OBDictionary form = model->dictionaryRepresentation();
    OBArray entities = form["entities"].array();
    for (auto& entity : entities) {
        if (entity["name"].stringValue() != "Item") continue;
        OBDictionary e = entity.dictionary();
        OBArray attributes = e["attributes"].array();
        for (auto& a : attributes) {
            if (a["name"].stringValue() != "title") continue;
            OBDictionary changed = a.dictionary();
            changed.set("type", OBValue("integer64"));
            a = OBValue(changed);
        }
        e.set("attributes", OBValue(attributes));
        entity = OBValue(e);
    }
    form.set("entities", OBValue(entities));
    return OBManagedObjectModel::modelWithDictionary(OBValue(form));
}

}  // namespace

TEST(OBMigrationManager, CopiesTheStoreWithItsLogIntoOneFileOfTheNewModel) {
    SourceStore source;  // still open: the item may lie in the log only
    // The fixture made its store with another instance of the plain model. That is enough, because
    // the manager compares version hashes and not model objects.
    Ref<OBManagedObjectModel> from = makeModel(), to = makeModel(true);
    Ref<OBError> error;
    Ref<OBMappingModel> mapping =
        OBMappingModel::inferredMappingModelForSourceModel_destinationModel_error(from.get(), to.get(), &error);
    ASSERT_TRUE(mapping) << describe(error);
    std::string destination = source.dir.file("items.migrated");
    auto manager = OBMigrationManager::makeWithSourceModel_destinationModel(from, to);
    ASSERT_TRUE(manager->migrateStoreFromURL_type_options_withMappingModel_toDestinationURL_destinationType_destinationOptions_error(
        source.path, OBSQLiteStoreType, {}, mapping.get(), destination, OBSQLiteStoreType, {}, &error))
        << describe(error);
    // Any of these beside the file would mean that the file alone is not the whole store, and
    // renaming it would lose data.
    for (const char* journal : {"-wal", "-shm", "-journal"}) EXPECT_FALSE(fs::exists(destination + journal)) << journal;
    // The source was held open during the whole migration; from here on both files are read
    // through new coordinators.
    source.coordinator = nullptr;
    auto items = fetchItems(destination, makeModel(true), {"title", "rating"});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]["title"].stringValue(), "Kept");
    // The fixture saved no rating, so the 3 cannot have been copied from the source.
    EXPECT_EQ(items[0]["rating"].longLongValue(), 3);
    EXPECT_EQ(fetchItems(source.path, makeModel()).size(), 1u);  // the source is as it was
}

TEST(OBMigrationManager, RefusesWhatCannotBeMigratedAndLeavesNoDestination) {
    SourceStore source;
    std::string destination = source.dir.file("items.migrated");
    Ref<OBError> error;
    // A changed kind of value has no inferred mapping.
    EXPECT_FALSE(OBMappingModel::inferredMappingModelForSourceModel_destinationModel_error(
        makeModel().get(), modelWithChangedTitleKind().get(), &error));
    // Stops the test here when no error was set, as the next line dereferences it.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBMigrationMissingMappingModelError);
    // A store of another model than the manager's source.
    Ref<OBManagedObjectModel> other = makeModel(true);
    // A model maps to itself without any change, so the refusal below can only come from the check
    // of the source.
    Ref<OBMappingModel> mapping =
        OBMappingModel::inferredMappingModelForSourceModel_destinationModel_error(other.get(), other.get(), nullptr);
    ASSERT_TRUE(mapping);
    auto manager = OBMigrationManager::makeWithSourceModel_destinationModel(other, other);
    // Cleared so that the code left by the first refusal cannot be taken for the result of the
    // second.
    error = nullptr;
    EXPECT_FALSE(manager->migrateStoreFromURL_type_options_withMappingModel_toDestinationURL_destinationType_destinationOptions_error(
        source.path, OBSQLiteStoreType, {}, mapping.get(), destination, OBSQLiteStoreType, {}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBMigrationMissingSourceModelError);
    // The source check fails before the copy starts, so the file was never made.
    EXPECT_FALSE(fs::exists(destination));
}
