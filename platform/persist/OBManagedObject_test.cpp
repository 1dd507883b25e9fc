/*
 * Exercises managed objects against an SQLite store in a temporary directory: key-value access,
 * inverse relationships, observation, change tracking and the kind and encoding of stored values.
 * Most tests build a Graph, insert objects into its context, change them through the runtime or
 * the C++ setters, and then check both the object and the context. Saves mark the baseline that
 * later change checks and rollbacks are measured against.
 */
#include "platform/persist/OBManagedObject.h"

#include "platform/core/OBRuntime.h"
#include "platform/persist/OBEntityDescription.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBPropertyDescription.h"
#include "platform/persist/PersistTestSupport.h"

#include <gtest/gtest.h>

using namespace persisttest;

namespace {

// Member order matters: each initializer uses the one before it, and destruction runs backwards,
// so the context goes first and the directory holding the store file last.
struct Graph {
    TempDir dir;
    Ref<OBPersistentStoreCoordinator> coordinator = openStore(makeModel(), dir.file("graph.sqlite"));
    Ref<OBManagedObjectContext> ctx = makeContext(coordinator.get());
};

// Sorts the names, so comparisons don't depend on the order in which a relationship lists its
// objects.
std::vector<std::string> namesOf(const std::vector<Ref<OBManagedObject>>& objects, const char* key) {
    std::vector<std::string> out;
    for (const auto& o : objects) out.push_back(o->valueForKeyAs<std::string>(key));
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(OBManagedObject, PropertiesAnswerKeyValueCodingThroughTheRuntime) {
    Graph g;
    auto server = insert(g.ctx.get(), "Server", {{"userUID", OBValue("42")}});
    auto db = insert(g.ctx.get(), "Database");
    auto item = insert(g.ctx.get(), "Item");
    obSetValueForKey(item.get(), OBValue("Title"), "title");
    obSetValueForKey(item.get(), OBValue(db), "database");
    obSetValueForKey(db.get(), OBValue(server), "server");
    EXPECT_EQ(obValueForKey(item.get(), "title"), OBValue("Title"));
    EXPECT_EQ(obValueForKeyPath(item.get(), "database.server.userUID"), OBValue("42"));
    EXPECT_EQ(obValueForKey(item.get(), "count").typeEncoding(), "i");  // the attribute's width, from its default
    EXPECT_EQ(obValueForKey(item.get(), "isHidden").typeEncoding(), "B");
    // Only the item's database was set above; the list on the other side was filled by the
    // inverse.
    EXPECT_EQ(obValueForKey(db.get(), "items").array().size(), 1u);
    EXPECT_EQ(item->valueForKeyAs<std::string>("title"), "Title");
    EXPECT_THROW(obValueForKey(item.get(), "nothing"), OBException);
    try {
        // Written as try and catch instead of EXPECT_THROW because the exception's name is checked
        // too. ADD_FAILURE reports the case where nothing is thrown.
        item->setValue_forKey(OBValue(12), "title");
        ADD_FAILURE() << "a number was taken for a string attribute";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), OBInvalidArgumentException);
    }
    // 2^40 is 1099511627776, while a signed 32-bit integer ends at 2147483647, so the value has to
    // be refused and not truncated.
    EXPECT_THROW(item->setValue_forKey(OBValue(int64_t(1) << 40), "count"), OBException);  // past 32 bits

    // By the property looked up once, as by its name: the same values and checks.
    for (const auto& property : item->entity()->properties())
        EXPECT_EQ(item->valueForProperty(property.get()), item->valueForKey(property->name())) << property->name();
    const OBPropertyDescription* title = item->entity()->propertyNamed("title");
    item->setValue_forProperty(OBValue("Other"), title);
    EXPECT_EQ(obValueForKey(item.get(), "title"), OBValue("Other"));
    // The lookup by property must not skip the type check that the lookup by name makes.
    EXPECT_THROW(item->setValue_forProperty(OBValue(12), title), OBException);
}

TEST(OBManagedObject, SettingOneSideOfARelationshipKeepsTheInverseInStep) {
    Graph g;
    auto a = insert(g.ctx.get(), "Database", {{"identifier", OBValue("a")}});
    auto b = insert(g.ctx.get(), "Database", {{"identifier", OBValue("b")}});
    auto item = insert(g.ctx.get(), "Item", {{"storeID", OBValue("i")}});
    auto tag = insert(g.ctx.get(), "Tag", {{"name", OBValue("t")}});

    item->setValue_forKey(OBValue(a), "database");
    EXPECT_EQ(a->objectsForKey("items").size(), 1u);
    item->setValue_forKey(OBValue(b), "database");  // moves: the old owner lets go
    EXPECT_TRUE(a->objectsForKey("items").empty());
    EXPECT_EQ(b->objectsForKey("items").size(), 1u);
    // Adding from the list side has to do three things: put the item in a's list, point its
    // database at a, and take it out of b's list.
    a->addObject_toRelationship(item.get(), "items");  // from the to-many side
    EXPECT_EQ(item->valueForKey("database").objectAs<OBManagedObject>(), a);
    EXPECT_TRUE(b->objectsForKey("items").empty());
    a->removeObject_fromRelationship(item.get(), "items");
    EXPECT_TRUE(item->valueForKey("database").isNull());
    // Many to many, and the runtime's generated to-many accessors.
    obSendBoxed(item.get(), obSel("addTagsObject:"), {OBValue(tag)});
    // The tag was added on the item's side, so finding the item here shows the inverse of a
    // many-to-many relationship being kept as well.
    EXPECT_EQ(namesOf(tag->objectsForKey("items"), "storeID"), std::vector<std::string>{"i"});
    // Replacing the whole list with an empty one must also remove the tag from every item that was
    // in it.
    tag->setValue_forKey(OBValue(OBArray()), "items");
    EXPECT_TRUE(item->objectsForKey("tags").empty());
}

TEST(OBManagedObject, LongToManyListsKeepEachMemberOnceThroughMovesAndRollback) {
    // Past a few dozen members membership is answered from an index: it must follow every change.
    Graph g;
    auto a = insert(g.ctx.get(), "Database", {{"identifier", OBValue("a")}});
    auto b = insert(g.ctx.get(), "Database", {{"identifier", OBValue("b")}});
    std::vector<Ref<OBManagedObject>> items;
    // One hundred members take the list well past the size at which the index is used, and the
    // double add would give 200 if membership were missed.
    for (int i = 0; i < 100; ++i) {
        items.push_back(insert(g.ctx.get(), "Item", {{"storeID", OBValue(std::to_string(i))}}));
        a->addObject_toRelationship(items.back().get(), "items");
        a->addObject_toRelationship(items.back().get(), "items");  // a second add changes nothing
    }
    EXPECT_EQ(a->objectsForKey("items").size(), 100u);
    Ref<OBError> error;
    // This save fixes the state of 100 members that the rollback below returns to.
    ASSERT_TRUE(g.ctx->save(&error)) << describe(error);

    items[7]->setValue_forKey(OBValue(b), "database");  // moves from the other side
    // The item moved away and the item removed bring 100 down to 98. Removing items[8] a second
    // time finds no member and must not take out another one.
    a->removeObject_fromRelationship(items[8].get(), "items");
    a->removeObject_fromRelationship(items[8].get(), "items");
    EXPECT_EQ(a->objectsForKey("items").size(), 98u);
    // Adding items[7] again gives 99 and has to empty b's list, so an index still listing it as a
    // member of a, or not noticing its return, would show here.
    a->addObject_toRelationship(items[7].get(), "items");  // and back
    EXPECT_EQ(a->objectsForKey("items").size(), 99u);
    EXPECT_TRUE(b->objectsForKey("items").empty());

    g.ctx->rollback();  // the list is read again as saved
    EXPECT_EQ(a->objectsForKey("items").size(), 100u);
    // After the rollback items[8] is a member again, so adding it leaves 100 and removing it gives
    // 99. A membership index left over from before the rollback would get one of these wrong.
    a->addObject_toRelationship(items[8].get(), "items");
    EXPECT_EQ(a->objectsForKey("items").size(), 100u);
    a->removeObject_fromRelationship(items[8].get(), "items");
    EXPECT_EQ(a->objectsForKey("items").size(), 99u);
}

TEST(OBManagedObject, ObserversOfAStoredPropertyHearEveryChange) {
    Graph g;
    auto item = insert(g.ctx.get(), "Item", {{"title", OBValue("one")}});
    // Saving first means the observed changes are made to a stored object and not to a freshly
    // inserted one.
    ASSERT_TRUE(g.ctx->save(nullptr));
    std::vector<std::pair<OBValue, OBValue>> heard;
    auto token = obObserve(item.get(), "title", OBKeyValueObservingOptionNew | OBKeyValueObservingOptionOld,
                           [&](OBObject*, const OBDictionary& change) {
                               heard.emplace_back(change[OBKeyValueChangeOldKey], change[OBKeyValueChangeNewKey]);
                           });
    obSetValueForKey(item.get(), OBValue("two"), "title");  // through the runtime's setter
    item->setValue_forKey(OBValue("three"), "title");        // from C++
    item->setValue_forKey(OBValue("three"), "title");        // no change, nothing heard
    // ASSERT, not EXPECT, because the next lines index the first two entries. The count of two
    // also shows that setting "three" again was silent.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(OBValue("one"), OBValue("two")));
    EXPECT_EQ(heard[1], std::make_pair(OBValue("two"), OBValue("three")));
    // Observing across a relationship follows the object at the first step.
    auto db = insert(g.ctx.get(), "Database", {{"identifier", OBValue("d")}});
    // Two notifications are expected: one when the item gets its database, which changes what the
    // path leads to, and one when that database's own identifier changes.
    int pathChanges = 0;
    auto pathToken = obObserve(item.get(), "database.identifier", OBKeyValueObservingOptionNew,
                               [&](OBObject*, const OBDictionary&) { ++pathChanges; });
    item->setValue_forKey(OBValue(db), "database");
    db->setValue_forKey(OBValue("e"), "identifier");
    EXPECT_EQ(pathChanges, 2);
}

TEST(OBManagedObject, ChangedAndCommittedValuesFollowTheLastSave) {
    Graph g;
    auto db = insert(g.ctx.get(), "Database", {{"identifier", OBValue("d")}});
    // The title and count given here become the committed values at the save below; database stays
    // unset, so its committed value is null.
    auto item = insert(g.ctx.get(), "Item", {{"title", OBValue("before")}, {"count", OBValue(2)}});
    EXPECT_TRUE(item->isInserted());
    ASSERT_TRUE(g.ctx->save(nullptr));
    EXPECT_FALSE(item->hasChanges());
    EXPECT_TRUE(item->changedValues().empty());
    item->setValue_forKey(OBValue("after"), "title");
    item->setValue_forKey(OBValue(db), "database");
    EXPECT_TRUE(item->isUpdated());
    OBDictionary changed = item->changedValues();
    // The keys are compared as an exact list, so an unchanged property such as count appearing
    // here would fail the test.
    EXPECT_EQ(changed.keys(), (std::vector<std::string>{"title", "database"}));
    OBDictionary committed = item->committedValuesForKeys({"title", "database", "count"});
    EXPECT_EQ(committed["title"], OBValue("before"));
    EXPECT_TRUE(committed["database"].isNull());
    // Committed values are answered for unchanged keys too: count was never touched after the save
    // and still gives 2.
    EXPECT_EQ(committed["count"], OBValue(2));
    // Changes are judged by comparing with the stored values, not by remembering that a setter
    // ran, so undoing both by hand leaves the object and its context with nothing to save.
    item->setValue_forKey(OBValue("before"), "title");
    item->setValue_forKey(OBValue(), "database");
    EXPECT_FALSE(item->isUpdated());  // back to what is stored: nothing to save
    EXPECT_FALSE(g.ctx->hasChanges());
}

TEST(OBManagedObject, ValuesKeepTheirKindAndEncodingThroughASaveAndOutliveTheirContext) {
    Graph g;
    // The two lengths sit on either side of the slot's limit: the first is the longest text kept
    // inline, the second is one byte longer and is held as an OBValue.
    const std::string inlineText(OBManagedObjectSlot::kInlineText, 'a'), longText(OBManagedObjectSlot::kInlineText + 1, 'b');
    const OBValue extras = OBValue::dictionary({{"list", OBValue::array({OBValue(1), OBValue("two")})}});
    // Covers the slot's different ways of storing: inline text, boolean, real, integer and date,
    // and for the long text, the bytes and the dictionary a held value. The length of the bytes is
    // passed explicitly because they begin with a zero, which would end a C string.
    const std::vector<std::pair<const char*, OBValue>> values = {
        {"storeID", OBValue("")},          {"title", OBValue(inlineText)},
        {"artist", OBValue(longText)},     {"isHidden", OBValue(true)},
        {"price", OBValue(2.5)},           {"count", OBValue(-7)},
        {"purchasedAt", OBValue(OBDate::withTimeIntervalSinceReferenceDate(600000000.25))},
        {"cover", OBValue(OBData(reinterpret_cast<const uint8_t*>("\0\1x"), 3))},
        {"extras", extras},
    };
    // Encoding and kind are checked besides equality, because numbers of different widths compare
    // equal and a lost width would otherwise go unnoticed.
    auto expectValues = [&](OBManagedObject* o, const char* where) {
        for (const auto& [key, v] : values) {
            OBValue got = o->valueForKey(key);
            EXPECT_EQ(got, v) << where << ": " << key;
            EXPECT_EQ(got.typeEncoding(), v.typeEncoding()) << where << ": " << key;
            EXPECT_EQ(got.kind(), v.kind()) << where << ": " << key;
        }
    };
    auto item = insert(g.ctx.get(), "Item");
    for (const auto& [key, v] : values) item->setValue_forKey(v, key);
    expectValues(item.get(), "inserted");
    ASSERT_TRUE(g.ctx->save(nullptr));

    // Read back into a context of its own, which is then reset, filled again and let go of.
    Ref<OBManagedObject> kept;
    {
        // A second context on the same coordinator has its own objects, so what it fetches has
        // gone through the store instead of being the item inserted above.
        auto reader = makeContext(g.coordinator.get());
        OBValue found = reader->executeFetchRequest_error(OBFetchRequest::fetchRequestWithEntityName("Item").get(), nullptr);
        ASSERT_EQ(found.array().size(), 1u);
        kept = found.array()[0].objectAs<OBManagedObject>();
        expectValues(kept.get(), "fetched");
        // The reset cuts kept loose from its context, and the 5000 inserts with long texts then
        // use the context heavily. If kept still relied on storage belonging to the context, its
        // values would likely be overwritten by now.
        reader->reset();
        for (int i = 0; i < 5000; ++i) insert(reader.get(), "Item", {{"title", OBValue(longText + std::to_string(i))}});
        reader->reset();
    }
    // The reader went out of scope with the block, so the object must answer null here and not a
    // pointer to a context that is gone.
    EXPECT_EQ(kept->managedObjectContext(), nullptr);
    expectValues(kept.get(), "kept past its context");
    EXPECT_NE(kept->description().find(inlineText), std::string::npos);

    // An object made with no context keeps its values the same way.
    auto loose = OBManagedObject::initWithEntity_insertIntoManagedObjectContext(
        g.coordinator->managedObjectModel()->entityNamed("Item"), nullptr);
    for (const auto& [key, v] : values) loose->setValue_forKey(v, key);
    expectValues(loose.get(), "made without a context");
    // Setting back a value equal in another width changes nothing; a new one is taken.
    loose->setValue_forKey(OBValue(static_cast<long long>(-7)), "count");
    EXPECT_EQ(loose->valueForKey("count").typeEncoding(), "i");
    loose->setValue_forKey(OBValue(), "artist");
    EXPECT_TRUE(loose->valueForKey("artist").isNull());
}

// A number set on a numeric or boolean attribute is stored as the attribute coerces it (kind,
// encoding and value), and an equal number of another width is no change.
TEST(OBManagedObject, NumbersTakeTheirAttributesKindAndAnEqualOneIsNoChange) {
    Ref<OBManagedObjectModel> model = OBManagedObjectModel::make();
    Ref<OBEntityDescription> entity = OBEntityDescription::make("Numbers");
    for (auto [name, type] : std::vector<std::pair<const char*, OBAttributeType>>{
             {"small", OBInteger16AttributeType}, {"medium", OBInteger32AttributeType},
             {"large", OBInteger64AttributeType}, {"real", OBDoubleAttributeType},
             {"single", OBFloatAttributeType},    {"flag", OBBooleanAttributeType}})
        entity->addAttribute(name, type);
    model->addEntity(entity);
    TempDir dir;
    auto coordinator = openStore(model, dir.file("numbers.sqlite"));
    auto ctx = makeContext(coordinator.get());
    // Chosen to reach the edges: 2^63 needs an unsigned 64-bit integer, 2^40 is too wide for 32
    // bits, 2.75 has a fraction, and a third as a float differs from a third as a double.
    const std::vector<OBValue> inputs = {OBValue(7),          OBValue(-3),        OBValue(uint64_t(1) << 63),
                                         OBValue(2.75),       OBValue(1.0f / 3),  OBValue(true),
                                         OBValue(short(-12)), OBValue(int64_t(1) << 40), OBValue(0.0)};
    for (auto* a : entity->attributes()) {
        for (const OBValue& in : inputs) {
            // Names the attribute and input in a failure message, since the same checks run for
            // every pair.
            SCOPED_TRACE(a->name() + " = " + in.description());
            OBValue expected;
            // A fresh object for each pair, so no value left by an earlier input can make a set
            // look like no change.
            auto o = insert(ctx.get(), "Numbers");
            if (!a->coerceValue(in, expected)) {
                // What coerceValue() refuses, the setter has to refuse by throwing; there is then
                // no stored value to check.
                EXPECT_THROW(o->setValue_forKey(in, a->name()), OBException);
                continue;
            }
            o->setValue_forKey(in, a->name());
            OBValue got = o->valueForKey(a->name());
            EXPECT_EQ(got, expected);
            EXPECT_EQ(got.kind(), expected.kind());
            EXPECT_EQ(got.typeEncoding(), expected.typeEncoding());
            // Without this save the object would still count as inserted, and the no-change checks
            // below could not tell the second set apart from the insert.
            ASSERT_TRUE(ctx->save(nullptr));
            // The same number again, in another width where it has one: nothing to save.
            OBValue same = expected.isInteger() && !expected.isUnsigned() ? OBValue(expected.longLongValue()) : expected;
            // For example, 7 on "small" reads back as a short and is set again as a long long.
            // Unsigned integers, reals and booleans are set again just as they were coerced.
            o->setValue_forKey(same, a->name());
            EXPECT_FALSE(o->hasChanges());
            EXPECT_FALSE(ctx->hasChanges());
        }
    }
}
