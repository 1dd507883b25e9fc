/*
 * Checks the search index from the app's side, through PSSearchIndex, against what a separately
 * opened PSSearchIndexStore reads from the same file. Calls on the index are queued, so a test
 * must settle it before reading the store, or it could look before the write. Each test declares
 * its temporary device root first, so that the index and store opened after it use a fresh file.
 */
#include "PSSearchIndex.h"

#include "platform/dispatch/OBDispatchSemaphore.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

const std::string kApp = "com.orivane.folians";

Ref<PSSearchableItem> book(const std::string& id, const std::string& title, const std::string& author) {
    auto set = PSSearchAttributeSet::initWithItemContentType("com.orivane.Folians.glowseek.libraryitem");
    set->setTitle(title);
    set->setContributors({author});
    set->setAddedDate(OBDate::withTimeIntervalSinceReferenceDate(100));
    return PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(id, "", set);
}

// Waits for the index's queue to have run everything submitted before.
void settle(PSSearchIndex* index) {
    // The fetch serves as a marker: once its handler has run, the calls queued ahead of it have
    // run too. A failed assertion here returns from settle only, and the calling test goes on.
    std::atomic<bool> done{false};
    index->fetchLastClientStateWithCompletionHandler([&](const std::optional<OBData>&, const Ref<OBError>&) { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
}

// Keeps the order of the items, so a caller whose order is not fixed must sort before comparing.
std::vector<std::string> ids(const std::vector<Ref<PSSearchableItem>>& items) {
    std::vector<std::string> out;
    for (const auto& item : items) out.push_back(item->uniqueIdentifier());
    return out;
}

TEST(PSSearchIndex, ItemsAndClientStateOutliveTheProcessAndABatchLandsWhole) {
    OBTemporaryDeviceRoot root;
    {
        auto index = PSSearchIndex::initWithName_bundleIdentifier("Library", kApp);
        ASSERT_TRUE(index);
        index->indexSearchableItems_completionHandler({book("A", "Moby Dick", "Herman")}, nullptr);
        // From here the two calls are held back until the batch ends: A is to go, B and C are to
        // come.
        index->beginIndexBatch();
        index->indexSearchableItems_completionHandler({book("B", "Emma", "Jane"), book("C", "Dracula", "Bram")}, nullptr);
        index->deleteSearchableItemsWithIdentifiers_completionHandler({"A"}, nullptr);
        // Without this wait the next checks could pass merely because the queue had not yet
        // reached the batch's calls.
        settle(index.get());
        // Nothing of the batch is in the file before it ends.
        auto store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath());
        EXPECT_EQ(ids(store->items(kApp, "Library")), std::vector<std::string>{"A"});
        EXPECT_FALSE(store->clientState(kApp, "Library"));
        index->endIndexBatchWithClientState_completionHandler(OBData::fromString("{\"date\":1}"), nullptr);
        index->announceChangesToItemsWithIdentifiers_completionHandler({"B"}, nullptr);
        settle(index.get());
    }
    // The same name and bundle identifier lead back to the same rows, though this is a new index
    // object.
    auto reopened = PSSearchIndex::initWithName_bundleIdentifier("Library", kApp);
    std::optional<OBData> state;
    std::atomic<bool> done{false};
    reopened->fetchLastClientStateWithCompletionHandler([&](const std::optional<OBData>& s, const Ref<OBError>&) {
        state = s;
        done = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    ASSERT_TRUE(state);
    EXPECT_EQ(std::string(state->view()), "{\"date\":1}");
    auto store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath());
    auto items = store->items(kApp, "Library");
    // A was stored before the batch and B and C within it, so this result needs both the batch's
    // additions and its deletion.
    EXPECT_EQ(ids(items), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(items[0]->attributeSet()->contributors(), std::vector<std::string>{"Jane"});
    EXPECT_EQ(store->announcements(kApp, "Library"), std::vector<std::string>{"B"});
    EXPECT_TRUE(store->items("com.orivane.other", "Library").empty());

    reopened->deleteAllSearchableItemsWithCompletionHandler(nullptr);
    settle(reopened.get());
    EXPECT_TRUE(store->items(kApp, "Library").empty());
}

TEST(PSSearchIndex, QueryTextIsAPhraseNeverSyntax) {
    OBTemporaryDeviceRoot root;
    auto index = PSSearchIndex::initWithName_bundleIdentifier("Library", kApp);
    index->indexSearchableItems_completionHandler(
        {book("A", "The Whale", "Herman Melville"), book("B", "Whale \"songs\" OR more", "X")}, nullptr);
    settle(index.get());
    auto store = PSSearchIndexStore::open(PSSearchIndexStore::defaultPath());
    struct Case {
        std::string text;
        std::vector<std::string> found;
    };
    // The second title holds the word OR and quote marks, so "songs" OR matches it as two
    // neighbouring words. As a phrase, title:whale needs the word title just before whale, which
    // neither item has. The star and the empty text hold no word to look for and find nothing.
    const Case cases[] = {
        {"whale", {"A", "B"}},         {"Melville", {"A"}},         {"the whale", {"A"}},
        {"\"songs\" OR", {"B"}},        {"title:whale", {}},         {"whale' OR 1=1 --", {}},
        {"NEAR(whale more)", {}},       {"*", {}},                   {"", {}},
    };
    for (const auto& c : cases) {
        auto found = ids(store->query(kApp, c.text));
        // The expected lists are alphabetical, and the order of matches is not under test.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.found) << c.text;
    }
    EXPECT_TRUE(store->query("com.orivane.other", "whale").empty());
}

}  // namespace
