/*
 * Checks which class the objects of an entity get and which names entities and attributes refuse.
 * The first test follows one book object through insertion, key-value access, a save, an edit in a
 * second context and the merge back. The second covers entities with no class name or an
 * unregistered one, and the last expects an exception for each bad name. Tests that need a store
 * open it in a temporary directory of their own.
 */
#include "platform/persist/OBEntityDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

using namespace persisttest;

namespace {

// A book record class of the kind the system registers for its entities: its own
// accessor for one property, an override point, and generated accessors for the rest.
class TBookRecord : public OBManagedObject {
public:
    bool tocIsVertical() { return valueForKeyAs<bool>("tocIsVertical"); }
    std::string displayTitle() { return "«" + valueForKeyAs<std::string>("title") + "»"; }
    int awoken = 0;

private:
    // Reached through the selector registered below, so it can stay private. The counter shows how
    // often insertion ran it on this object.
    void impl_awakeFromInsert() {
        ++awoken;
        setPrimitiveValue_forKey(OBValue("untitled"), "title");
    }

public:
    static void registerOnce() {
        // The initializer of a function-local static runs once per process, so repeated calls do
        // not define the class again.
        static bool once = [] {
            OBRegistry::shared()
                .def<TBookRecord, OBManagedObject>("TBookRecord")
                .exposed("displayTitle", &TBookRecord::displayTitle)
                .dispatched("awakeFromInsert", &TBookRecord::impl_awakeFromInsert);
            return true;
        }();
        (void)once;
    }
};

// TBookRecord has to be registered before an object of this entity is made. The displayTitle
// attribute shares its name with an exposed method of the class, which sets up the clash the first
// test checks.
Ref<OBManagedObjectModel> bookModel() {
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    Ref<OBEntityDescription> book = OBEntityDescription::make("BookRecord", "TBookRecord");
    book->addAttribute("title", OBStringAttributeType);
    book->addAttribute("displayTitle", OBStringAttributeType);
    book->addAttribute("tocIsVertical", OBBooleanAttributeType, true, OBValue(false));
    model->addEntity(book);
    return model;
}

}  // namespace

TEST(OBEntityDescription, ObjectsAreOfTheRegisteredClassAndAnswerTheirProperties) {
    TBookRecord::registerOnce();
    TempDir dir;
    auto c = openStore(bookModel(), dir.file("books.sqlite"));
    auto ctx = makeContext(c.get());
    Ref<TBookRecord> book = OBManagedObject::insertNewObjectInContext<TBookRecord>(ctx.get());
    ASSERT_TRUE(book);
    EXPECT_EQ(obClassNameOf(book.get()), "TBookRecord");
    EXPECT_EQ(book->awoken, 1);
    EXPECT_EQ(book->valueForKey("title"), OBValue("untitled"));
    // The class's own method wins over the generated accessor of the attribute of the same name.
    book->setValue_forKey(OBValue("stored"), "displayTitle");
    // The method builds its answer from title, still "untitled", so the value just stored under
    // displayTitle does not show.
    EXPECT_EQ(obValueForKey(book.get(), "displayTitle"), OBValue("«untitled»"));

    std::vector<OBValue> heard;
    auto token = obObserve(book.get(), "tocIsVertical", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& change) { heard.push_back(change[OBKeyValueChangeNewKey]); });
    obSetValueForKey(book.get(), OBValue(true), "tocIsVertical");
    EXPECT_TRUE(book->tocIsVertical());
    // The save comes before the second context looks the object up, so that the row is in the
    // store for it to find.
    ASSERT_TRUE(ctx->save(nullptr));

    // Another context changes it; the merge reaches the observer here.
    auto other = makeContext(c.get());
    auto there = other->existingObjectWithID_error(book->objectID(), nullptr);
    EXPECT_EQ(obClassNameOf(there.get()), "TBookRecord");
    EXPECT_EQ(obCast<TBookRecord>(there)->awoken, 0) << "fetched objects are not inserted again";
    there->setValue_forKey(OBValue(false), "tocIsVertical");
    Ref<OBNotification> saved = saveAndCatchNotification(other.get());
    ASSERT_TRUE(saved);
    ctx->mergeChangesFromContextDidSaveNotification(saved.get());
    // The first value comes from the local set, the second from the merge; the value held before
    // observing began is not reported.
    EXPECT_EQ(heard, (std::vector<OBValue>{OBValue(true), OBValue(false)}));
}

TEST(OBEntityDescription, EntitiesWithoutAClassGetOneOfTheirOwn) {
    TempDir dir;
    auto c = openStore(makeModel(), dir.file("plain.sqlite"));
    auto ctx = makeContext(c.get());
    auto tag = insert(ctx.get(), "Tag");
    EXPECT_EQ(obClassNameOf(tag.get()), "OBManagedObject_Tag");
    EXPECT_TRUE(obRespondsToSelector(tag.get(), obSel("setName:")));
    EXPECT_FALSE(obRespondsToSelector(tag.get(), obSel("setTitle:"))) << "only the entity's own properties";
    EXPECT_TRUE(obRespondsToSelector(tag.get(), obSel("addItemsObject:")));
    // A class named but not registered is reported and its objects are plain ones.
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    model->addEntity(OBEntityDescription::make("Orphan", "TNoSuchClass"));
    auto c2 = openStore(model, dir.file("orphan.sqlite"));
    // Capturing starts after the store is open, so the report it finds comes from the insert,
    // which is where the class is first needed.
    OBAssertionCapture capture;
    auto orphan = insert(makeContext(c2.get()).get(), "Orphan");
    EXPECT_TRUE(capture.contains("TNoSuchClass"));
    EXPECT_EQ(obClassNameOf(orphan.get()), "OBManagedObject_Orphan");
}

TEST(OBEntityDescription, NamesTheStoreCannotTakeAreRefused) {
    auto entity = OBEntityDescription::make("Item");
    entity->addAttribute("title", OBStringAttributeType);
    // "Title" differs from the existing attribute only in case, "1st" begins with a digit, and the
    // last entry contains a quotation mark.
    const char* refused[] = {"", "Title", "objectID", "Z_PK", "two words", "1st", "title\"; --"};
    for (const char* name : refused) EXPECT_THROW(entity->addAttribute(name, OBStringAttributeType), OBException) << name;
    auto model = OBManagedObjectModel::make();
    EXPECT_THROW(model->addEntity(OBEntityDescription::make("OB_METADATA")), OBException);
    EXPECT_THROW(model->addEntity(OBEntityDescription::make("Drop\"Table")), OBException);
    model->addEntity(entity);
    // "Item" is already in the model, so a name that differs only in case must clash with it.
    EXPECT_THROW(model->addEntity(OBEntityDescription::make("item")), OBException);
}
