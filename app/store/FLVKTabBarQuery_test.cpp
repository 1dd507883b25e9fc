// Store tabs: the defaults on a first start, the bag's tabs taken only with the
// library tab and written to the cache file, read back (never the default tab)
// on the next start, a damaged, oversized or foreign cache file read as none,
// and the user's order.
#include "FLVKTabBarQuery.h"

#include "platform/core/OBKeyedArchiver.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/net/OBURLCredential.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Comparing strings checks order and duplicates by value; comparing the references themselves
// would not compare identifiers.
std::vector<std::string> identifiers(const FLVKTabBarInfos& infos) {
    std::vector<std::string> ids;
    for (const auto& info : infos) ids.push_back(info->identifier());
    return ids;
}

// Builds one entry of the bag's "standard" array. Without an address the "url" key is left out
// altogether, not stored as null.
OBValue tab(const char* id, const char* url = nullptr) {
    OBDictionary entry{{"id", OBValue(id)}};
    if (url) entry.set("url", OBValue(url));
    return OBValue(std::move(entry));
}

// Fetches the bag's tabs into the query; whether the completion ran, and what it got.
struct Fetched {
    bool called = false;
    // Stays unset when the completion got a null set, which keeps "nothing taken" apart from an
    // empty set.
    std::optional<std::vector<std::string>> ids;
};
// The completion arrives through the main queue, so the pump has to run for it to be seen. It
// stops at the callback or when the wait is used up, and in the second case called stays false.
Fetched fetch(FLVKTabBarQuery* query, double wait = 10) {
    Fetched f;
    query->fetchTabBarItems([&](const FLVKTabBarInfos* infos, OBError*) {
        f.called = true;
        if (infos) f.ids = identifiers(*infos);
    });
    OBTestPump::runUntil([&] { return f.called; }, wait);
    return f;
}

// The built-in set in its order. The other tests also use it as the sign that nothing was taken
// from the bag or the file, and its length of six is what the same-size case relies on.
const std::vector<std::string> kDefaults = {"library", "featured", "topcharts", "topauthors", "search", "purchased"};

TEST(FLVKTabBarQuery, FirstStartBagTabsAndTheCacheOfTheNextStart) {
    // Declared first, so it is destroyed last, after the bag and the queries that use the cache
    // path.
    OBTemporaryDeviceRoot root;
    // Seven entries go in and four survive: "nope" is unknown, the second library carries an
    // address and "authors" has none. "charts" comes out as "topcharts". Four differs from the six
    // defaults, so the bag's set replaces them whole.
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture",
                         OBDictionary{{"tabs", OBValue(OBDictionary{{"standard", OBValue(OBArray{
                                                                                 tab("library"), tab("featured", "https://s.example/f"),
                                                                                 tab("charts", "https://s.example/c"), tab("nope", "https://s.example/n"),
                                                                                 tab("library", "https://s.example/l"), tab("authors"),
                                                                                 tab("search", "https://s.example/s")})}})}});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    auto first = FLVKTabBarQuery::initWithBag(nullptr);
    EXPECT_EQ(identifiers(first->cachedTabBarItemInfos()), kDefaults);
    EXPECT_EQ(first->defaultTabIdentifier(), "featured");
    EXPECT_TRUE(first->cachedTabBarInfoWithIdentifier("featured")->isActive());
    EXPECT_FALSE(first->cachedTabBarInfoWithIdentifier("library")->url());
    bool sync = false;
    // No pump runs here, so sync can only turn true if the completion is called inside
    // fetchTabBarItems itself.
    first->fetchTabBarItems([&](const FLVKTabBarInfos* infos, OBError* error) { sync = !infos && !error; });
    EXPECT_TRUE(sync) << "no bag: nothing, at once";

    auto query = FLVKTabBarQuery::initWithBag(store.bag().get());
    Fetched f = fetch(query.get());
    ASSERT_TRUE(f.ids);
    const std::vector<std::string> taken = {"library", "featured", "topcharts", "search"};
    EXPECT_EQ(*f.ids, taken) << "unknown ids, a library with an address and a tab without one are dropped";
    EXPECT_EQ(identifiers(query->cachedTabBarItemInfos()), taken);
    ASSERT_TRUE(std::filesystem::is_regular_file(FLVKTabBarQuery::itemsCacheURL()));
    EXPECT_EQ(std::filesystem::path(FLVKTabBarQuery::itemsCacheURL()).filename(), "FLVKTabBarQuery-9.Folians");

    // A second query without a bag can only get these tabs from the file, which shows that the
    // fetch wrote them.
    auto next = FLVKTabBarQuery::initWithBag(nullptr);
    EXPECT_EQ(identifiers(next->cachedTabBarItemInfos()), taken);
    ASSERT_TRUE(next->cachedTabBarInfoWithIdentifier("topcharts"));
    EXPECT_EQ(next->cachedTabBarInfoWithIdentifier("topcharts")->url()->absoluteString(), "https://s.example/c");
    EXPECT_FALSE(next->cachedTabBarInfoWithIdentifier("featured")->isActive()) << "the default mark is not kept";
    // No tab is marked active after the read, so this answer comes from the fallback, not from a
    // tab's mark.
    EXPECT_EQ(next->defaultTabIdentifier(), "featured");

    // The user's order: only the tabs the items name, in their order.
    next->updateTabBarInfoOrderingWithTabBarItems({VKUITabBarItem::initWithTabIdentifier("search"),
                                                    VKUITabBarItem::initWithTabIdentifier("gone"),
                                                    VKUITabBarItem::initWithTabIdentifier("library")});
    // "gone" is not cached and is skipped, while featured and topcharts are dropped because no
    // item names them. A fresh query is asked, so the order must have reached the file.
    EXPECT_EQ(identifiers(FLVKTabBarQuery::initWithBag(nullptr)->cachedTabBarItemInfos()), (std::vector<std::string>{"search", "library"}));
}

TEST(FLVKTabBarQuery, BagValuesOfTheWrongShapeChangeNothing) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* what;
        OBValue tabs;  // null: the bag has none
        bool completes;
        std::vector<std::string> after;
    };
    // The last case sends six entries, four of them featured, to meet the six defaults. Equal
    // counts select the branch that filters the cached tabs, so library, featured and purchased
    // remain in the defaults' order, not the bag's.
    const Case cases[] = {
        {"no tabs value: no completion", OBValue(), false, kDefaults},
        {"not a dictionary", OBValue("tabs"), true, kDefaults},
        {"standard is no array", OBValue(OBDictionary{{"standard", OBValue(int64_t(3))}}), true, kDefaults},
        {"no library tab", OBValue(OBDictionary{{"standard", OBValue(OBArray{tab("featured", "https://s.example/f")})}}), true, kDefaults},
        {"same size keeps the cached tabs that remain, in the cached order",
         OBValue(OBDictionary{{"standard", OBValue(OBArray{tab("purchased", "https://s.example/p"), tab("library"),
                                                           tab("featured", "https://s.example/f"), tab("featured", "https://s.example/g"),
                                                           tab("featured", "https://s.example/h"), tab("featured", "https://s.example/i")})}}),
         true, {"library", "featured", "purchased"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one cache path, and a set written by an earlier case would replace the
        // defaults a query starts from.
        std::filesystem::remove(FLVKTabBarQuery::itemsCacheURL());
        OBDictionary values;
        // A null value leaves the key out of the bag, which is the case where no completion is
        // expected.
        if (!c.tabs.isNull()) values.set("tabs", c.tabs);
        VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", values);
        ASSERT_TRUE(store.isRunning()) << store.firstLine();
        auto query = FLVKTabBarQuery::initWithBag(store.bag().get());
        // Where no completion is due the wait always runs out, so it is kept short; the other
        // cases stop as soon as they are called.
        Fetched f = fetch(query.get(), c.completes ? 10 : 0.3);
        EXPECT_EQ(f.called, c.completes);
        EXPECT_EQ(identifiers(query->cachedTabBarItemInfos()), c.after);
        // Read through a new query as well, so the file has to agree with the set in memory.
        EXPECT_EQ(identifiers(FLVKTabBarQuery::initWithBag(nullptr)->cachedTabBarItemInfos()), c.after);
        if (c.after == kDefaults) {
            // Equal tabs alone would not show this: a rejected value must not write the defaults
            // to the file either.
            EXPECT_FALSE(std::filesystem::exists(FLVKTabBarQuery::itemsCacheURL()));
        }
    }
}

TEST(FLVKTabBarQuery, ADamagedOversizedOrForeignCacheFileReadsAsNone) {
    OBTemporaryDeviceRoot root;
    const std::string path = FLVKTabBarQuery::itemsCacheURL();
    // No query has written anything yet, so the folder for the hand-made files has to be created
    // here.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    Ref<FLVKTabBarInfo> good = FLVKTabBarInfo::tabInfoWithIdentifier_url("library", nullptr);
    const OBData valid = *OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(OBArray{OBValue(Ref<OBObject>(good))}), true, nullptr);
    // Each write replaces the previous bytes. The stream is a temporary, so it is closed at the
    // end of the statement, before a query reads the file.
    auto write = [&](const std::string& bytes) { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; };

    // The baseline: the same bytes, unspoiled, are accepted. Without it the cases below could pass
    // just because no archive is ever readable.
    write(valid.toString());
    EXPECT_EQ(identifiers(FLVKTabBarQuery::initWithBag(nullptr)->cachedTabBarItemInfos()), (std::vector<std::string>{"library"}))
        << "a real archive reads back";
    // A well-formed archive whose element class is not on the reader's list, so it has to be
    // refused for its class and not for damage.
    const std::string foreign = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(
                                    OBValue(OBArray{OBValue(Ref<OBObject>(OBURLCredential::credentialWithUser_password_persistence("u", "p", 0)))}),
                                    true, nullptr)
                                    ->toString();
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The oversized case begins with the valid archive and adds 1,048,576 spaces, so its length is
    // past the cap by the size of that archive.
    const Case cases[] = {
        {"damaged", valid.toString().substr(0, valid.size() / 2)},
        {"not an archive", "hello"},
        {"an archive of another class", foreign},
        {"an archive of a dictionary",
         OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(OBDictionary{{"a", OBValue("b")}}), true, nullptr)->toString()},
        {"over the size cap", valid.toString() + std::string(FLVKTabBarQueryMaximumCacheBytes, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(c.bytes);
        EXPECT_EQ(identifiers(FLVKTabBarQuery::initWithBag(nullptr)->cachedTabBarItemInfos()), kDefaults);
    }
    // A folder in place of the file is turned down by the regular-file test before any read is
    // tried.
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_EQ(identifiers(FLVKTabBarQuery::initWithBag(nullptr)->cachedTabBarItemInfos()), kDefaults) << "a folder";
}

}  // namespace
