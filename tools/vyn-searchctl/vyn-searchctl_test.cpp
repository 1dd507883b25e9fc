#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/searchindex/PSSearchIndex.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

const std::string kApp = "com.orivane.folians";

// The running app's side: hears reindex requests and acknowledges when told.
struct Reindexer : OBObject, PSSearchIndexDelegate {
    std::mutex m;
    std::vector<std::string> heard;
    std::vector<Acknowledgement> acks;
    void searchableIndex_reindexAllSearchableItemsWithAcknowledgementHandler(PSSearchIndex*, Acknowledgement ack) override {
        std::lock_guard g(m);
        heard.push_back("all");
        acks.push_back(std::move(ack));
    }
    void searchableIndex_reindexSearchableItemsWithIdentifiers_acknowledgementHandler(PSSearchIndex*,
                                                                                    std::vector<std::string> ids,
                                                                                    Acknowledgement ack) override {
        std::lock_guard g(m);
        std::string joined;
        for (auto& id : ids) joined += id + ",";
        heard.push_back(joined);
        acks.push_back(std::move(ack));
    }
    size_t count() {
        std::lock_guard g(m);
        return heard.size();
    }
    static void obRegister(OBRegistry& r) {
        r.def<Reindexer, OBObject>("VSCTLTestReindexer").adopts("PSSearchIndexDelegate");
    }
};

OBTestProcess::Result ctl(std::vector<std::string> args) {
    args.insert(args.begin(), VYN_SEARCHCTL_TOOL);
    return OBTestProcess::run(args);
}

Ref<PSSearchableItem> book(const std::string& id, const std::string& title) {
    auto set = PSSearchAttributeSet::initWithItemContentType("com.orivane.Folians.glowseek.libraryitem");
    set->setTitle(title);
    return PSSearchableItem::initWithUniqueIdentifier_domainIdentifier_attributeSet(id, "", set);
}

TEST(VynSearchctl, ListsAndFindsAnItemByTitle) {
    OBTemporaryDeviceRoot root;
    auto index = PSSearchIndex::initWithName_bundleIdentifier("Library", kApp);
    std::atomic<bool> done{false};
    index->indexSearchableItems_completionHandler({book("A1", "Moby Dick"), book("A2", "Emma")},
                                                  [&](const Ref<OBError>&) { done = true; });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return done.load(); }));
    EXPECT_EQ(ctl({"list", kApp}).output, "A1\tMoby Dick\nA2\tEmma\n");
    EXPECT_EQ(ctl({"query", kApp, "moby"}).output, "A1\tMoby Dick\n");
    EXPECT_EQ(ctl({"query", kApp, "nothing"}).output, "");
    EXPECT_EQ(ctl({"frobnicate", kApp}).status, 2);
}

TEST(VynSearchctl, ReindexReachesTheRunningAppAndWaitsForItsAcknowledgement) {
    static bool registered = [] {
        Reindexer::obRegister(OBRegistry::shared());
        return true;
    }();
    (void)registered;
    OBTemporaryDeviceRoot root;
    auto index = PSSearchIndex::initWithName_bundleIdentifier("Library", kApp);
    auto delegate = make<Reindexer>();
    index->setIndexDelegate(delegate.get());

    OBTestProcess request({VYN_SEARCHCTL_TOOL, "--timeout", "20", "reindex", kApp, "A1", "A2"});
    ASSERT_TRUE(OBTestPump::runUntil([&] { return delegate->count() == 1; }, 20));
    EXPECT_EQ(delegate->heard[0], "A1,A2,");
    delegate->acks[0]();
    EXPECT_EQ(request.wait(), 0);

    // Nobody acknowledges: the request is said to have gone unanswered.
    EXPECT_EQ(ctl({"--timeout", "1", "reindex", "com.orivane.absent"}).status, 1);
}

}  // namespace
