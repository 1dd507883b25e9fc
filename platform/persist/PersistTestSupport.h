/*
 * Helpers that build on each other: a temporary folder supplies a path, makeModel a schema,
 * openStore a coordinator with a SQLite store at that path, and makeContext a context on that
 * coordinator. Tests then fill the context with insert and save it, catching the notification if
 * they need it. The model's entities are tied together by name, so a renamed entity or
 * relationship has to be changed at both ends.
 */
#pragma once
// Shared by the store's tests: a temporary folder, and a small model of
// accounts, their databases, items and tags built in code.

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/persist/OBAttributeDescription.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBManagedObject.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBManagedObjectModel.h"
#include "platform/persist/OBPersistenceErrors.h"
#include "platform/persist/OBPersistentStore.h"
#include "platform/persist/OBPersistentStoreCoordinator.h"
#include "platform/persist/OBRelationshipDescription.h"
#include "platform/persist/OBStoreKeys.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace persisttest {

// A folder that lives as long as the object.
class TempDir {
public:
    TempDir() {
        // The six X characters are replaced in place by mkdtemp, so the pattern has to be a
        // writable string of its own.
        std::string pattern = (std::filesystem::temp_directory_path() / "vyn-persist-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        // The result points into the local pattern, so it is copied before that goes away. When
        // mkdtemp fails the path stays empty.
        if (made) _path = made;
    }
    ~TempDir() {
        // The overload that takes an error code reports failure without throwing a filesystem
        // error, which must not leave a destructor.
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    // A copy would delete the folder at the end of its own life while the other object still used
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return _path; }
    std::string file(const std::string& name) const { return _path + "/" + name; }

private:
    std::string _path;
};

// Server ←→ Database (cascade) ←→ Item (cascade, nullify back) ←→ Tag (many to many).
inline Ref<OBManagedObjectModel> makeModel(bool withRating = false) {
    // Relationships name their destination by string, so "Database" can be mentioned before that
    // entity is made.
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    Ref<OBEntityDescription> server = OBEntityDescription::make("Server");
    server->addAttribute("userUID", OBStringAttributeType);
    server->addAttribute("databaseVersion", OBStringAttributeType);
    server->addAttribute("lastPolledAt", OBDoubleAttributeType);
    // The flag is true on the side that holds many, and the name after it is the relationship that
    // leads back. Each pair must agree: "databases" names "server", and "server" below names
    // "databases".
    server->addRelationship("databases", "Database", true, "server", OBCascadeDeleteRule);
    Ref<OBEntityDescription> database = OBEntityDescription::make("Database");
    database->addAttribute("identifier", OBStringAttributeType);
    database->addRelationship("server", "Server", false, "databases", OBNullifyDeleteRule);
    database->addRelationship("items", "Item", true, "database", OBCascadeDeleteRule);
    Ref<OBEntityDescription> item = OBEntityDescription::make("Item");
    // The one attribute marked as indexed.
    item->addAttribute("storeID", OBStringAttributeType)->setIndexed(true);
    item->addAttribute("title", OBStringAttributeType);
    item->addAttribute("artist", OBStringAttributeType);
    item->addAttribute("isHidden", OBBooleanAttributeType, true, OBValue(false));
    item->addAttribute("price", OBDoubleAttributeType);
    item->addAttribute("count", OBInteger32AttributeType, true, OBValue(0));
    item->addAttribute("purchasedAt", OBDateAttributeType);
    item->addAttribute("cover", OBBinaryDataAttributeType);
    // Has no column type of its own, so its value is kept in the tagged byte form of the store
    // value coding.
    item->addAttribute("extras", OBTransformableAttributeType);
    // Two calls with different flags give models that differ in this attribute alone, which has 3
    // as its default.
    if (withRating) item->addAttribute("rating", OBInteger16AttributeType, false, OBValue(3));
    item->addRelationship("database", "Database", false, "items", OBNullifyDeleteRule);
    // Both ends are to-many and neither cascades, so deleting an item does not delete its tags,
    // nor the other way round.
    item->addRelationship("tags", "Tag", true, "items", OBNullifyDeleteRule);
    Ref<OBEntityDescription> tag = OBEntityDescription::make("Tag");
    tag->addAttribute("name", OBStringAttributeType);
    tag->addRelationship("items", "Item", true, "tags", OBNullifyDeleteRule);
    // The entities join the model only after their attributes and relationships are complete.
    for (auto& e : {server, database, item, tag}) model->addEntity(e);
    return model;
}

inline Ref<OBPersistentStoreCoordinator> openStore(Ref<OBManagedObjectModel> model, const std::string& path,
                                                   OBDictionary options = {}, Ref<OBError>* error = nullptr) {
    // A new coordinator is made on each call, so opening the same path twice gives two independent
    // stacks over one file.
    Ref<OBPersistentStoreCoordinator> c = OBPersistentStoreCoordinator::makeWithManagedObjectModel(model);
    Ref<OBPersistentStore> store =
        c->addPersistentStoreWithType_configuration_URL_options_error(OBSQLiteStoreType, "", path, options, error);
    // Null tells the caller that the store could not be added; the reason is in `error` if one was
    // passed.
    return store ? c : nullptr;
}

inline Ref<OBManagedObjectContext> makeContext(OBPersistentStoreCoordinator* c,
                                               OBMergePolicyType policy = OBErrorMergePolicyType) {
    // The confinement type leaves it to the test to use the context from one thread. The
    // coordinator and the merge policy are both set before the context is handed out, so they
    // apply from its first save.
    Ref<OBManagedObjectContext> ctx = OBManagedObjectContext::makeWithConcurrencyType(OBConfinementConcurrencyType);
    ctx->setPersistentStoreCoordinator(c);
    ctx->setMergePolicy(policy);
    return ctx;
}

inline Ref<OBManagedObject> insert(OBManagedObjectContext* ctx, std::string_view entity, OBDictionary values = {}) {
    Ref<OBManagedObject> o = OBEntityDescription::insertNewObjectForEntityForName_inManagedObjectContext(entity, ctx);
    // Values are set by key after the object is in the context, so each key has to be a property
    // of the entity. Nothing is saved here.
    for (const auto& [k, v] : values) o->setValue_forKey(v, k);
    return o;
}

// Saves the context and answers its did-save notification (null when the save failed or posted none).
inline Ref<OBNotification> saveAndCatchNotification(OBManagedObjectContext* ctx) {
    Ref<OBNotification> saved;
    // Filtering on ctx keeps out the saves of other contexts. The block takes a Ref so that the
    // notification outlives its posting, and it writes to a local variable, so the observer has to
    // be removed before this function returns.
    auto observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBManagedObjectContextDidSaveNotification, ctx, nullptr, [&](OBNotification* n) { saved = Ref<OBNotification>(n); });
    bool ok = ctx->save(nullptr);
    OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
    // A failed save answers null even if a notification was caught.
    return ok ? saved : nullptr;
}

// Accepts a null error, so it can be streamed into an assertion's message unconditionally.
inline std::string describe(const Ref<OBError>& error) { return error ? error->description() : std::string("no error"); }

}  // namespace persisttest
