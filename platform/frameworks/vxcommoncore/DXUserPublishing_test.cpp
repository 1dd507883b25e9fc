// The publishing service against the loopback store program: profiles from the store
// lookup the bag names, store links from the data source first, and addresses that
// are not web addresses left out.
#include "platform/frameworks/vxcommoncore/DXUserPublishing.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/frameworks/vxcommoncore/DXUserPublishingDataSource.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

// A data source with a fixed address and a fixed local-generation answer. It is registered with
// the runtime because the service asks there which messages are answered; the short-link message
// is left out of the registration on purpose of the last check on store links.
class TLinks : public OBObject, public DXUserPublishingDataSource {
public:
    static Ref<TLinks> make(std::string url, bool local = false) {
        // The static's initializer runs on the first call only, so the class is registered once
        // however many data sources the tests make.
        static bool once = [] {
            OBRegistry::shared()
                .def<TLinks, OBObject>("TPublishingLinks")
                .adopts("DXUserPublishingDataSource")
                .exposed("userPublishing:storeURLForStoreId:", &TLinks::userPublishing_storeURLForStoreId)
                .exposed("userPublishing:isLocalGenerationEnabledForStoreId:", &TLinks::userPublishing_isLocalGenerationEnabledForStoreId);
            return true;
        }();
        (void)once;
        Ref<TLinks> l = adopt(new TLinks());
        l->url = std::move(url);
        l->local = local;
        return l;
    }
    // The address is passed on without a web-address check, which lets a test hand the service a
    // "javascript:" address and see it passed over.
    Ref<OBURL> userPublishing_storeURLForStoreId(DXUserPublishing*, const std::string&) override { return OBURL::URLWithString(url); }
    bool userPublishing_isLocalGenerationEnabledForStoreId(DXUserPublishing*, const std::string&) override { return local; }
    std::string url;
    bool local = false;
};

// Each test gets its own store program and its own service, so no profile known from one test can
// answer a lookup in another.
class DXUserPublishingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion here ends the set-up and skips the test body, so no test runs against
        // a store that did not start; the program's first line goes into the failure message.
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        base = store.base();
        publishing = DXUserPublishing::makeWithURLBag(store.bag());
    }

    struct Answer {
        Ref<DXUserPublishingProductProfile> profile;
        int64_t error = 0;
    };
    // Turns the asynchronous request into a plain call: it pumps until the completion has run,
    // then returns the profile and the error code, with 0 for no error. The completion runs on a
    // global queue, hence the lock around the answer and the atomic flag.
    Answer profileOf(const std::string& id) {
        std::mutex lock;
        std::atomic<bool> done{false};
        Answer answer;
        publishing->productProfileForStoreId_completion(id, [&](const Ref<DXUserPublishingProductProfile>& p, const Ref<OBError>& e) {
            std::lock_guard g(lock);
            // The answer is written before the flag is raised, so a waiter that sees the flag
            // finds the answer complete.
            answer = {p, e ? e->code() : 0};
            done = true;
        });
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
        std::lock_guard g(lock);
        return answer;
    }

    // Members are constructed in this order and destroyed in reverse, so the device root is there
    // before the store program starts and outlives it.
    OBTemporaryDeviceRoot root;
    // The store program of tools/ (built before these tests), asked over loopback HTTP.
    VSTestStoreBag store{std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"storeplatform-lookup-url", OBValue("/store/storeplatform-lookup-url")},
                                      {"product-page", OBValue("/store/product-page")},
                                      {"storefront", OBValue("143441-1,29")}}};
    std::string base;
    Ref<DXUserPublishing> publishing;
};

}  // namespace

// Follows one identifier from the first lookup to the kept profile, then checks the two kinds of
// refusal.
TEST_F(DXUserPublishingTest, AProfileHasTheSquareCoverAndTheStorePageOfTheLookup) {
    Answer known = profileOf("1001");
    ASSERT_TRUE(known.profile);
    EXPECT_EQ(known.profile->name(), "The Reflowable Fixture");
    EXPECT_EQ(known.profile->coverURL()->absoluteString(), base + "/files/1001-300x300.png");
    EXPECT_EQ(known.profile->storeURL()->absoluteString(), base + "/store/product-page?id=1001");
    // Pointers are compared, not contents: a second profile with the same values would mean that
    // the store was asked again.
    EXPECT_EQ(publishing->cachedProductProfileForStoreId("1001").get(), known.profile.get());
    EXPECT_EQ(profileOf("1001").profile.get(), known.profile.get());  // kept, not asked again

    // This identifier is all digits and passes the identifier check, so the refusal comes from the
    // store's answer.
    EXPECT_EQ(profileOf("424242").error, DXUserPublishingErrorUnknownProduct);
    // These are refused as identifiers, each for its own reason: nothing at all, a lone zero, a
    // letter, two identifiers joined by a comma, a path, and a trailing space.
    for (const char* hostile : {"", "0", "12a", "1001,1002", "../1001", "1001 "}) EXPECT_EQ(profileOf(hostile).error, DXUserPublishingErrorInvalidStoreId) << hostile;
}

TEST_F(DXUserPublishingTest, StoreLinksComeFromTheDataSourceThenTheStore) {
    // No profile is known yet in this test, so the given address can only come from the data
    // source. The call waits for a lookup itself, which is why no pump is needed here.
    EXPECT_EQ(publishing->storeURLForStoreId_dataSource("1001", TLinks::make("https://given.example/1001").get())->absoluteString(),
              "https://given.example/1001");
    // A given address that is no web address is not taken; the store's is.
    EXPECT_EQ(publishing->storeURLForStoreId_dataSource("1001", TLinks::make("javascript:alert(1)").get())->absoluteString(),
              base + "/store/product-page?id=1001");
    // A null data source is allowed; the service then goes on to what the store knows, which is
    // nothing for this identifier.
    EXPECT_FALSE(publishing->storeURLForStoreId_dataSource("424242", nullptr));
    EXPECT_FALSE(publishing->storeURLForStoreId_dataSource("not-a-number", nullptr));
    // Local generation makes the product-page link from the bag without a lookup.
    EXPECT_EQ(publishing->storeURLForStoreId_dataSource("2002", TLinks::make("", true).get())->absoluteString(),
              base + "/store/product-page?id=2002");
    // The data source gives a store page but no short link, and the page is not used in its place.
    EXPECT_FALSE(publishing->storeShortURLForStoreId_dataSource("1001", TLinks::make("https://given.example/1001").get()));
}

// The cases cover a plain web address, schemes that are refused, and an http cover beside an ftp
// page, which shows that one refused address does not take the other with it.
TEST(DXUserPublishingProductProfile, OnlyWebAddressesAreKept) {
    struct Case {
        const char* artwork;
        const char* url;
        const char* cover;
        const char* page;
    } cases[] = {
        {"https://a.example/{w}x{h}bb.jpg", "https://s.example/p?id=1", "https://a.example/300x300bb.jpg", "https://s.example/p?id=1"},
        {"file:///etc/passwd", "javascript:alert(1)", "", ""},
        {"http://a.example/{w}/{h}/{w}.png", "ftp://s.example/1", "http://a.example/300/300/300.png", ""},
    };
    for (const Case& c : cases) {
        auto p = DXUserPublishingProductProfile::makeWithLookupResult("1", OBValue(OBDictionary{{"artwork", OBValue(c.artwork)}, {"url", OBValue(c.url)}}));
        ASSERT_TRUE(p);
        // A null address is compared as an empty text, so "" in the table means that no address
        // was kept.
        EXPECT_EQ(p->coverURL() ? p->coverURL()->absoluteString() : "", c.cover);
        EXPECT_EQ(p->storeURL() ? p->storeURL()->absoluteString() : "", c.page);
    }
    EXPECT_FALSE(DXUserPublishingProductProfile::makeWithLookupResult("1", OBValue("no dictionary")));
}

// Many identifiers at once: the profiles the store has, each kept; unknown products and
// identifiers that are no store identifiers are left out of the answer.
// The offer's price and buy parameters are kept only as the store sends them, short and without control
// characters (a price is never cut); the action texts follow the price.
TEST(DXUserPublishingProductProfile, AnOfferIsKeptOnlyWhenItIsBounded) {
    // Each row gives the offer's two values, what is kept of them, and the button texts for type 0
    // (toolbar) and type 1 (confirm). The long values are one byte over their limits: 33 against
    // 32, and 8 * 1024 + 1 against 8 * 1024.
    struct Case {
        const char* name;
        OBValue price, parameters;
        std::string keptPrice, keptParameters, toolbar, confirm;
    } cases[] = {
        {"a priced offer", OBValue("$4.99"), OBValue("productType=C&salableAdamId=1"), "$4.99", "productType=C&salableAdamId=1", "$4.99", "Buy"},
        {"a free offer", OBValue(""), OBValue("id=1"), "", "id=1", "Get", "Get"},
        {"a price too long", OBValue(std::string(33, '9')), OBValue("id=1"), "", "id=1", "Get", "Get"},
        {"a price with a line break", OBValue("$1\n$2"), OBValue("id=1"), "", "id=1", "Get", "Get"},
        {"parameters too long", OBValue("$1"), OBValue(std::string(8 * 1024 + 1, 'p')), "$1", "", "$1", "Buy"},
        {"parameters with a space", OBValue("$1"), OBValue("id=1 &x=2"), "$1", "", "$1", "Buy"},
        {"values of another kind", OBValue(int64_t(5)), OBValue(int64_t(7)), "", "", "Get", "Get"},
    };
    for (const Case& c : cases) {
        OBDictionary offer{{"priceFormatted", c.price}, {"buyParams", c.parameters}};
        auto p = DXUserPublishingProductProfile::makeWithLookupResult(
            "1", OBValue(OBDictionary{{"name", OBValue("Keeper")}, {"artistName", OBValue("A. Keeper")}, {"offers", OBValue(OBArray{OBValue(offer)})}}));
        ASSERT_TRUE(p) << c.name;
        EXPECT_EQ(p->priceString(), c.keptPrice) << c.name;
        EXPECT_EQ(p->buyParameters(), c.keptParameters) << c.name;
        EXPECT_EQ(p->actionTextWithType(0), c.toolbar) << c.name;
        EXPECT_EQ(p->actionTextWithType(1), c.confirm) << c.name;
        EXPECT_EQ(p->title(), "Keeper") << c.name;
        EXPECT_EQ(p->author(), "A. Keeper") << c.name;
    }
    // An "offers" value that is no list counts as no offer, and the profile is still made.
    auto none = DXUserPublishingProductProfile::makeWithLookupResult("1", OBValue(OBDictionary{{"offers", OBValue("no list")}}));
    EXPECT_TRUE(none->buyParameters().empty());
}

// Five identifiers go in and one profile comes out: "1001" is given twice but the answer is keyed
// by identifier, "424242" is unknown to the store, and "12a" and "0" are no store identifiers.
TEST_F(DXUserPublishingTest, ManyProfilesComeInOneAnswer) {
    std::mutex lock;
    std::atomic<bool> done{false};
    std::optional<DXUserPublishing::Profiles> answer;
    publishing->productProfilesForStoreIDs_completion({"1001", "424242", "12a", "1001", "0"}, [&](std::optional<DXUserPublishing::Profiles> p) {
        std::lock_guard g(lock);
        answer = std::move(p);
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    std::lock_guard g(lock);
    // An answer without a value would mean a failed lookup, which differs from an answer that
    // holds no profiles.
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 1u);
    ASSERT_TRUE(answer->count("1001"));
    EXPECT_EQ(answer->at("1001")->name(), "The Reflowable Fixture");
    // The request for many also fills the known profiles, with the very object it answered.
    EXPECT_EQ(publishing->cachedProductProfileForStoreId("1001").get(), answer->at("1001").get());
}
