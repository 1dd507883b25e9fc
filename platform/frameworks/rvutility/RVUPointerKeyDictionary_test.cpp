/*
 * Exercises the dictionaries, pointer sets and pairs with a key class whose separate instances can
 * be equal, which tells identity lookup apart from equality lookup. Where a weak and a retaining
 * kind exist, one loop runs the same steps on both and expects different results only once the
 * outside reference is dropped. The integer dictionary is also sent through a keyed archive and
 * back.
 */
#include "platform/frameworks/rvutility/RVUPointerKeyDictionary.h"

#include "platform/core/OBError.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUIntegerKeyDictionary.h"
#include "platform/frameworks/rvutility/RVUMutableRetainedPointerSet.h"
#include "platform/frameworks/rvutility/RVUNoCopyDictionary.h"
#include "platform/frameworks/rvutility/RVUPair.h"
#include "platform/frameworks/rvutility/RVUPairNonRetainedSecond.h"
#include "platform/frameworks/rvutility/RVURetainedPointerKeyDictionary.h"

#include <gtest/gtest.h>

namespace {

// Equal to every other key of the same name, so identity and equality differ.
class TRVUKey : public OBObject {
public:
    explicit TRVUKey(int name) : name(name) {}
    bool isEqual(const OBObject* o) const override {
        auto* k = dynamic_cast<const TRVUKey*>(o);
        return k && k->name == name;
    }
    // Keys with the same name must hash alike, or a hash map would not find one by its equal twin.
    size_t hash() const override { return size_t(name); }
    int name;
};

void registerKey() {
    // The static's initialiser runs once per process, however many tests call this function.
    static bool once = [] {
        OBRegistry::shared().def<TRVUKey, OBObject>("TRVUKey").factory({});
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(RVUPointerKeyDictionary, IdentityKeysAndWhoHoldsThem) {
    registerKey();
    auto value = make<OBObject>();
    for (bool retained : {false, true}) {
        Ref<RVUPointerKeyDictionary> dict = retained ? Ref<RVUPointerKeyDictionary>(RVURetainedPointerKeyDictionary::make())
                                                     : RVUPointerKeyDictionary::make();
        auto a = make<TRVUKey>(1);
        auto twin = make<TRVUKey>(1);
        dict->setObject_forKey(value, a.get());
        EXPECT_EQ(dict->objectForKey(a.get()), value);
        EXPECT_EQ(dict->objectForKey(twin.get()), nullptr);  // equal, not the same
        // A weak reference observes the key without keeping it alive, so the next step leaves the
        // dictionary as its only possible owner.
        Weak<TRVUKey> watch(a);
        a = nullptr;
        // A retained key lives on in the dictionary; a weak one leaves it.
        EXPECT_EQ(bool(watch.lock()), retained);
        // The count shows that the dead weak key took its entry with it, not merely that it can no
        // longer be reached.
        EXPECT_EQ(dict->count(), retained ? 1u : 0u);
        // The twin was never stored, so this removal must do nothing; in the retaining case the
        // entry for the first key is left for removeAllObjects.
        dict->setObject_forKey(nullptr, twin.get());
        dict->removeAllObjects();
        EXPECT_EQ(dict->count(), 0u);
    }
}

TEST(RVUPointerKeyDictionary, PointerSetsByIdentity) {
    registerKey();
    for (bool retained : {false, true}) {
        Ref<RVUMutablePointerSet> set = retained ? Ref<RVUMutablePointerSet>(RVUMutableRetainedPointerSet::make())
                                                 : RVUMutablePointerSet::make();
        auto a = make<TRVUKey>(1);
        auto twin = make<TRVUKey>(1);
        set->addObject(a.get());
        // Adding the same object again must not make a second member, as the count of 1 confirms.
        set->addObject(a.get());
        EXPECT_EQ(set->count(), 1u);
        EXPECT_TRUE(set->containsObject(a.get()));
        EXPECT_FALSE(set->containsObject(twin.get()));
        a = nullptr;
        // Dropping the last outside reference empties the weak set, while the retaining one still
        // lists its member.
        EXPECT_EQ(set->allObjects().size(), retained ? 1u : 0u);
    }
}

TEST(RVUPointerKeyDictionary, NoCopyKeysByEqualityKeepTheFirstKeyObject) {
    registerKey();
    auto dict = RVUNoCopyDictionary::make();
    auto a = make<TRVUKey>(7);
    auto twin = make<TRVUKey>(7);
    auto v1 = make<OBObject>(), v2 = make<OBObject>();
    dict->setObject_forKey(v1, a.get());
    // The twin is equal to the first key, so this replaces v1 with v2 and adds no entry.
    dict->setObject_forKey(v2, twin.get());
    EXPECT_EQ(dict->count(), 1u);
    EXPECT_EQ(dict->objectForKey(a.get()), v2);
    // An ASSERT, because the next line indexes the first element.
    ASSERT_EQ(dict->allKeys().size(), 1u);
    EXPECT_EQ(dict->allKeys()[0].get(), a.get());  // retained, not copied
    // Removal goes by equality too, so the twin takes out the entry stored under the first key.
    dict->removeObjectForKey(twin.get());
    EXPECT_EQ(dict->count(), 0u);
}

TEST(RVUPointerKeyDictionary, IntegerKeysInOrderAndThroughAnArchive) {
    auto dict = RVUIntegerKeyDictionary::make();
    // Includes 0 as an ordinary key and the largest 64-bit value, which a signed conversion would
    // turn negative and sort first. They are given out of order to show that the map sorts them.
    const uint64_t keys[] = {42, 0, UINT64_MAX, 7};
    for (uint64_t k : keys) dict->setObject_forKey(RVUIntegerKeyDictionary::make(), k);  // codable values
    // A null object removes key 7, which leaves three of the four entries.
    dict->setObject_forKey(nullptr, 7);
    EXPECT_EQ(dict->allKeys(), (std::vector<uint64_t>{0, 42, UINT64_MAX}));
    EXPECT_EQ(dict->valueEnumerator().size(), 3u);

    const OBData data = OBKeyedArchiver::archivedDataWithRootObject(OBValue(dict));
    Ref<OBError> error;
    auto back = OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"RVUIntegerKeyDictionary"},
                                                                            data, &error)
                    .objectAs<RVUIntegerKeyDictionary>();
    // Stops the test here if decoding failed, since the lines below dereference the result.
    ASSERT_TRUE(back) << (error ? error->description() : "");
    EXPECT_EQ(back->allKeys(), dict->allKeys());
    // The decoded values are new objects, so this passes only because the nested empty
    // dictionaries are compared by content.
    EXPECT_TRUE(back->isEqual(dict.get()));
}

TEST(RVUPointerKeyDictionary, PairsCompareMembersAndTheWeakSecondDies) {
    auto a = make<TRVUKey>(1), b = make<TRVUKey>(2);
    // The two pairs share no member objects; they are equal because their keys have the same
    // names, 1 and 2.
    EXPECT_TRUE(RVUPair::pairWithFirst_second(a, b)->isEqual(RVUPair::pairWithFirst_second(make<TRVUKey>(1), make<TRVUKey>(2)).get()));
    // The same members in swapped order must not be equal.
    EXPECT_FALSE(RVUPair::pairWithFirst_second(a, b)->isEqual(RVUPair::pairWithFirst_second(b, a).get()));
    auto second = make<TRVUKey>(3);
    auto weakPair = RVUPairNonRetainedSecond::pairWithFirst_second(a, second.get());
    EXPECT_EQ(weakPair->second(), second);
    // This was the only strong reference to the second member, so the pair must now read it as
    // null while still holding the first.
    second = nullptr;
    EXPECT_EQ(weakPair->second(), nullptr);
    EXPECT_EQ(weakPair->first(), a);
}
