/*
 * Checks reading and writing of the dictionary form, version hashes, the errors for invalid
 * models, and loading from a bundle. purchasesForm() gives one valid dictionary that tests read,
 * spoil in one place or write to disk, while makeModel() from the test support gives a second
 * model to compare and store. Tests that need files work in a TempDir of their own.
 */
#include "platform/persist/OBManagedObjectModel.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBException.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace persisttest;

namespace {

// The file form of a small purchase-history model.
OBValue purchasesForm() {
    // Keys in more are set last, so they add to the name and type or replace them.
    auto attribute = [](const char* name, const char* type, OBDictionary more = {}) {
        OBDictionary d{{"name", OBValue(name)}, {"type", OBValue(type)}};
        for (const auto& [k, v] : more) d.set(k, v);
        return OBValue(std::move(d));
    };
    // The two entities point at each other, so both sides of an inverse get resolved. Order
    // matters: the invalid-model test reaches by position for the second entity, its attributes
    // "storeID" (0) and "isHidden" (1), and its first relationship. Moving any of them changes
    // what that test spoils.
    return OBValue::dictionary({
        {"format", OBValue(1)},
        {"versionIdentifiers", OBValue::array({OBValue("FLPurchases 2")})},
        {"entities",
         OBValue::array({
             OBValue::dictionary({{"name", OBValue("FLTolanoServerDatabase")},
                                  {"attributes", OBValue::array({attribute("identifier", "string")})},
                                  {"relationships", OBValue::array({OBValue::dictionary({{"name", OBValue("items")},
                                                                                         {"destination", OBValue("FLTolanoServerItem")},
                                                                                         {"inverse", OBValue("database")},
                                                                                         {"toMany", OBValue(true)},
                                                                                         {"deleteRule", OBValue("cascade")}})})}}),
             OBValue::dictionary({{"name", OBValue("FLTolanoServerItem")},
                                  {"class", OBValue("FLTolanoServerItem")},
                                  {"attributes",
                                   OBValue::array({attribute("storeID", "string", {{"indexed", OBValue(true)}, {"optional", OBValue(false)}}),
                                                   attribute("isHidden", "boolean", {{"default", OBValue(false)}}),
                                                   attribute("purchasedAt", "date"),
                                                   attribute("pageProgressionDirection", "integer16")})},
                                  {"relationships", OBValue::array({OBValue::dictionary({{"name", OBValue("database")},
                                                                                         {"destination", OBValue("FLTolanoServerDatabase")},
                                                                                         {"inverse", OBValue("items")}})})},
                                  {"indexes", OBValue::array({OBValue::array({OBValue("storeID"), OBValue("isHidden")})})}}),
         })},
    });
}

}  // namespace

TEST(OBManagedObjectModel, ReadsItsFileFormAndWritesItBack) {
    Ref<OBError> error;
    auto model = OBManagedObjectModel::modelWithDictionary(purchasesForm(), &error);
    ASSERT_TRUE(model) << describe(error);
    // Loading validates the model, and a valid model is fixed, so no further call is needed.
    EXPECT_TRUE(model->isFixed());
    OBEntityDescription* item = model->entityNamed("FLTolanoServerItem");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->managedObjectClassName(), "FLTolanoServerItem");
    EXPECT_FALSE(item->attributeNamed("storeID")->isOptional());
    EXPECT_TRUE(item->attributeNamed("storeID")->isIndexed());
    EXPECT_EQ(item->attributeNamed("pageProgressionDirection")->attributeType(), OBInteger16AttributeType);
    EXPECT_EQ(item->attributeNamed("isHidden")->defaultValue(), OBValue(false));
    OBRelationshipDescription* items = model->entityNamed("FLTolanoServerDatabase")->relationshipNamed("items");
    // Both sides are compared as links: resolve() must have found the very relationship that the
    // item entity holds.
    EXPECT_EQ(items->inverseRelationship(), item->relationshipNamed("database"));
    EXPECT_EQ(items->deleteRule(), OBCascadeDeleteRule);
    EXPECT_EQ(model->versionIdentifiers(), std::vector<std::string>{"FLPurchases 2"});

    // The second dictionary is compared with the first one written, not with purchasesForm(), so
    // the written form need not match the input key for key.
    auto again = OBManagedObjectModel::modelWithDictionary(OBValue(model->dictionaryRepresentation()), &error);
    ASSERT_TRUE(again) << describe(error);
    EXPECT_EQ(again->dictionaryRepresentation(), model->dictionaryRepresentation());
    EXPECT_EQ(again->entityVersionHashesByName(), model->entityVersionHashesByName());
    // A store can be made for it at once, its compound index included.
    TempDir dir;
    EXPECT_TRUE(openStore(again, dir.file("purchases.sqlite")));
    // "Late" is a valid, unused name, so only the fixed state can make this raise.
    EXPECT_THROW(model->addEntity(OBEntityDescription::make("Late")), OBException) << "a model in use is fixed";
}

TEST(OBManagedObjectModel, VersionHashesChangeWithTheStoredShapeOnly) {
    auto hashes = [](Ref<OBManagedObjectModel> m) { return m->entityVersionHashesByName(); };
    OBDictionary base = hashes(makeModel());
    // Two models built apart must agree, or a store would no longer match the model it was made
    // for.
    EXPECT_EQ(hashes(makeModel()), base);
    // The flag changes Item and leaves Tag alone. Hashes are kept per entity, so only the first
    // may move.
    EXPECT_NE(hashes(makeModel(true))["Item"], base["Item"]);
    EXPECT_EQ(hashes(makeModel(true))["Tag"], base["Tag"]);
    auto renamedClass = makeModel();
    // A class name and a delete rule change together, and the whole dictionary is compared, so no
    // entity's hash may shift.
    renamedClass->entityNamed("Tag")->setManagedObjectClassName("TTag");
    renamedClass->entityNamed("Item")->relationshipNamed("database")->setDeleteRule(OBCascadeDeleteRule);
    EXPECT_EQ(hashes(renamedClass), base) << "classes and delete rules do not change what is stored";
    auto modified = makeModel();
    // The modifier gives an entity a new hash although its properties stay the same.
    modified->entityNamed("Tag")->setVersionHashModifier("2");
    EXPECT_NE(hashes(modified)["Tag"], base["Tag"]);
}

// Stores hold these bytes in their metadata: the digest must never change under them.
TEST(OBManagedObjectModel, VersionHashesKeepTheBytesStoresHold) {
    // The entity is spelled out here in full, so a change to makeModel() cannot move the digest.
    Ref<OBEntityDescription> item = OBEntityDescription::make("Item");
    item->setVersionHashModifier("2");
    item->addAttribute("storeID", OBStringAttributeType, false);
    item->addAttribute("price", OBDoubleAttributeType);
    // No Tag entity exists here and the entity is in no model: the hash works from names, without
    // resolved links.
    item->addRelationship("tags", "Tag", true, "items");
    // If this fails, stores already written would stop matching their model in
    // isConfiguration_compatibleWithStoreMetadata. Correct the hashing, not the expected text.
    EXPECT_EQ(item->versionHash().hexadecimalString(), "73058d8df9ff09dfbad8d83e46e33d7f46fe06501d3e7f3402c8b1b174443dc2");
}

TEST(OBManagedObjectModel, AnInvalidModelIsAnErrorThatSaysWhy) {
    struct Case {
        // A piece of text that the error's description must contain.
        const char* problem;
        // Damages the form in place.
        std::function<void(OBValue&)> spoil;
    };
    // Returns a reference into the form itself, so that edits reach the model being read. Index 1
    // is FLTolanoServerItem.
    auto itemOf = [](OBValue& form) -> OBDictionary& {
        return form.mutableDictionary().findMutable("entities")->mutableArray()[1].mutableDictionary();
    };
    // The cases fail at different stages: the format check, the readers, a raised exception and
    // resolve(). With the inverse "other", resolve() stops at the database entity, which comes
    // first: its "items" names "database", but "database" now names "other" and not "items". So
    // the message is about "items", though the damage is on the other side.
    const Case cases[] = {
        {"unknown type", [&](OBValue& f) { itemOf(f).findMutable("attributes")->mutableArray()[0].mutableDictionary().set("type", OBValue("uuid")); }},
        {"unknown entity", [&](OBValue& f) { itemOf(f).findMutable("relationships")->mutableArray()[0].mutableDictionary().set("destination", OBValue("Nope")); }},
        {"pointing back", [&](OBValue& f) { itemOf(f).findMutable("relationships")->mutableArray()[0].mutableDictionary().set("inverse", OBValue("other")); }},
        {"default value", [&](OBValue& f) { itemOf(f).findMutable("attributes")->mutableArray()[1].mutableDictionary().set("default", OBValue("yes")); }},
        {"delete rule", [&](OBValue& f) { itemOf(f).findMutable("relationships")->mutableArray()[0].mutableDictionary().set("deleteRule", OBValue("explode")); }},
        {"unknown property", [&](OBValue& f) { itemOf(f).set("indexes", OBValue::array({OBValue::array({OBValue("nope")})})); }},
        {"can't be the name", [&](OBValue& f) { itemOf(f).findMutable("attributes")->mutableArray()[0].mutableDictionary().set("name", OBValue("a b")); }},
        {"later format", [&](OBValue& f) { f.mutableDictionary().set("format", OBValue(99)); }},
    };
    for (const auto& c : cases) {
        // A new form for each case keeps the damage of one from reaching the next.
        OBValue form = purchasesForm();
        c.spoil(form);
        Ref<OBError> error;
        EXPECT_FALSE(OBManagedObjectModel::modelWithDictionary(form, &error)) << c.problem;
        // Has to stop the test on failure, since the lines below use the error.
        ASSERT_TRUE(error) << c.problem;
        EXPECT_EQ(error->code(), OBPersistentStoreInvalidTypeError) << c.problem;
        EXPECT_NE(error->localizedDescription().find(c.problem), std::string::npos) << error->localizedDescription();
    }
    // Built in code, an invalid model is a programming error when a coordinator takes it.
    auto broken = OBManagedObjectModel::make();
    auto e = OBEntityDescription::make("E");
    e->addRelationship("r", "Missing", false);
    // This succeeds: addEntity does not look at destinations, so the missing entity shows only
    // when the model is validated.
    broken->addEntity(e);
    EXPECT_THROW(OBPersistentStoreCoordinator::makeWithManagedObjectModel(broken), OBException);
}

TEST(OBManagedObjectModel, LoadsByNameFromABundleAndSaysWhenItIsMissing) {
    TempDir dir;
    std::string bundlePath = dir.file("Engine.bundle");
    std::filesystem::create_directories(bundlePath + "/FLPurchases.momd");
    // ASSERT_TRUE needs a function that returns void. On failure it leaves only this lambda, and
    // the test goes on.
    auto write = [](const OBValue& plist, const std::string& path) {
        Ref<OBError> error;
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(plist, path, OBPropertyListXMLFormat_v1_0, &error))
            << describe(error);
    };
    // Two versions in the folder; the version information names the later one.
    OBValue older = OBValue(makeModel()->dictionaryRepresentation());
    // The identifiers tell the two versions apart once loaded.
    older.mutableDictionary().set("versionIdentifiers", OBValue::array({OBValue("FLPurchases 1")}));
    write(older, bundlePath + "/FLPurchases.momd/FLPurchases 1.mom");
    write(purchasesForm(), bundlePath + "/FLPurchases.momd/FLPurchases 2.mom");
    // The name goes without ".mom", which the loader adds. With two versions in the folder,
    // loading would fail without this file.
    write(OBValue::dictionary({{"currentVersionName", OBValue("FLPurchases 2")}}), bundlePath + "/FLPurchases.momd/VersionInfo.plist");
    // A single model file, in the binary form.
    Ref<OBError> error;
    // The loader is not told the format, so binary and XML files have to load through the same
    // call.
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
        OBValue(makeModel()->dictionaryRepresentation()), bundlePath + "/UserDataManager.mom", OBPropertyListBinaryFormat_v1_0, &error));

    Ref<OBBundle> bundle = OBBundle::bundleWithPath(bundlePath);
    ASSERT_TRUE(bundle);
    auto purchases = OBManagedObjectModel::modelForResource_ofType_inBundle("FLPurchases", "momd", bundle.get(), &error);
    ASSERT_TRUE(purchases) << describe(error);
    // Shows that the version named as current was read and not the older one beside it.
    EXPECT_EQ(purchases->versionIdentifiers(), std::vector<std::string>{"FLPurchases 2"});
    EXPECT_TRUE(purchases->entityNamed("FLTolanoServerItem"));
    // The path leads to a file and not a folder, so the version information is not consulted and
    // an older version can still be opened.
    auto legacy = OBManagedObjectModel::modelWithContentsOfFile(bundlePath + "/FLPurchases.momd/FLPurchases 1.mom", &error);
    ASSERT_TRUE(legacy) << describe(error);
    EXPECT_TRUE(legacy->entityNamed("Item"));
    auto userData = OBManagedObjectModel::modelForResource_ofType_inBundle("UserDataManager", "mom", bundle.get(), &error);
    ASSERT_TRUE(userData) << describe(error);
    // The hashes must survive the way through the file, or a store would not fit a reloaded model.
    EXPECT_EQ(userData->entityVersionHashesByName(), makeModel()->entityVersionHashesByName());

    EXPECT_FALSE(OBManagedObjectModel::modelForResource_ofType_inBundle("vendord", "momd", bundle.get(), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), OBFileReadNoSuchFileError);
    // The message must name both the resource and its type.
    EXPECT_NE(error->localizedDescription().find("\"vendord\" of type \"momd\""), std::string::npos) << describe(error);
    // The unnamed stream closes at the end of the statement, so the cut-off text is on disk before
    // the load below.
    std::ofstream(bundlePath + "/Broken.mom") << "<plist><dict><key>entities</key>";
    EXPECT_FALSE(OBManagedObjectModel::modelForResource_ofType_inBundle("Broken", "mom", bundle.get(), &error));
    ASSERT_TRUE(error);
    // Only the domain is checked, because an error from the property list reader is passed on as
    // it is.
    EXPECT_EQ(error->domain(), OBCocoaErrorDomain);
}
