/*
 * Checks the lifetime rules of OBObject through its strong and weak handles, using a small
 * subclass whose destructor bumps a shared counter. The tests that count destructions reset that
 * counter first, so they do not depend on the order they run in. The others cover handles as
 * container keys, casts between registered types and the text of a description.
 */
#include "platform/core/OBObject.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

std::atomic<int> gDestroyed{0};

class Counted : public OBObject {
public:
    explicit Counted(int v = 0) : value(v) {}
    ~Counted() override { gDestroyed.fetch_add(1); }
    int value;
};

class CountedChild : public Counted {};

}  // namespace

TEST(OBObject, LastReleaseFreesExactlyOnce) {
    gDestroyed = 0;
    {
        Ref<Counted> a = make<Counted>(7);
        EXPECT_EQ(a->obRetainCount(), 1);
        // The copy raises the count to 2; the move hands b's reference to c without raising it, so
        // the count stays 2 and b ends up empty.
        Ref<Counted> b = a;
        Ref<Counted> c = std::move(b);
        EXPECT_EQ(a->obRetainCount(), 2);
        EXPECT_FALSE(b);
        a = nullptr;
        EXPECT_EQ(gDestroyed.load(), 0);
        EXPECT_EQ(c->value, 7);
    }
    EXPECT_EQ(gDestroyed.load(), 1);
}

TEST(OBObject, WeakTurnsNullWhenLastStrongGoes) {
    Ref<Counted> strong = make<Counted>();
    Weak<Counted> weak = strong;
    Weak<Counted> copy = weak;
    EXPECT_EQ(weak.lock(), strong);
    EXPECT_TRUE(copy.refersTo(strong.get()));
    strong = nullptr;
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(copy.lock());
}

TEST(OBObject, WeakPromotionRacesWithLastReleaseSafely) {
    // Each round: one thread drops the last strong reference while others promote.
    // A promotion either yields a live object or null, never a freed one.
    gDestroyed = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int rounds = 0;
    while (std::chrono::steady_clock::now() < deadline && rounds < 20000) {
        Ref<Counted> strong = make<Counted>(42);
        Weak<Counted> weak = strong;
        std::atomic<bool> go{false};
        std::atomic<int> bad{0};
        std::vector<std::thread> promoters;
        for (int t = 0; t < 3; ++t) {
            promoters.emplace_back([&] {
                // Spinning on the flag holds the promoters back until the release is about to
                // happen, so the two overlap.
                while (!go.load()) {}
                for (int i = 0; i < 50; ++i)
                    if (Ref<Counted> p = weak.lock(); p && p->value != 42) bad.fetch_add(1);
            });
        }
        go = true;
        strong = nullptr;
        for (auto& t : promoters) t.join();
        ASSERT_EQ(bad.load(), 0);
        // Holds only after the joins: a promoter that won the race keeps the object alive until
        // its p goes out of scope.
        ASSERT_TRUE(weak.expired());
        ++rounds;
    }
    EXPECT_EQ(gDestroyed.load(), rounds);
}

TEST(OBObject, RefsWorkInContainersAndAsKeysByIdentity) {
    Ref<Counted> a = make<Counted>(1), b = make<Counted>(1);
    std::map<Ref<Counted>, int> ordered{{a, 1}, {b, 2}};
    std::unordered_set<Ref<Counted>> hashed{a, b, a};
    std::set<Ref<OBObject>> base{a, b};
    EXPECT_EQ(ordered.size(), 2u);
    EXPECT_EQ(hashed.size(), 2u);
    EXPECT_EQ(ordered[a], 1);
    EXPECT_TRUE(base.count(Ref<OBObject>(a)));
    EXPECT_NE(a, b);  // equal values, different objects

    // The initializer lists above are gone by now, and the repeated a in the hashed set added no
    // second reference.
    std::vector<Ref<Counted>> list(100, a);
    EXPECT_EQ(a->obRetainCount(), 100 + 4);  // the list, a itself, the map and the two sets
}

TEST(OBObject, CastsAndDescription) {
    // The static makes the registration happen once per process, even when the test is repeated.
    static bool registered = [] {
        OBRegistry::shared().def<Counted, OBObject>("Counted");
        OBRegistry::shared().def<CountedChild, Counted>("CountedChild");
        return true;
    }();
    (void)registered;
    Ref<Counted> child = make<CountedChild>();
    EXPECT_TRUE(obCast<CountedChild>(child));
    Ref<Counted> plain = make<Counted>();
    EXPECT_FALSE(obCast<CountedChild>(plain));
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(plain->description().rfind("<Counted: 0x", 0), 0u);
    EXPECT_NE(plain->description().find("0x"), std::string::npos);
}
