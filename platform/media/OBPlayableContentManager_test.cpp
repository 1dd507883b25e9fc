/*
 * Drives the shared content manager as a car would, with a small test object as both data source
 * and delegate, and counts the update notifications. Both tests use the same process-wide manager,
 * so each must leave its begin and end calls balanced.
 */
#include "OBPlayableContentManager.h"

#include "platform/core/OBError.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// Two shelves of three books each.
struct Shelves : OBObject, OBPlayableContentDataSource, OBPlayableContentDelegate {
    // The paths the delegate was asked to start, in order.
    std::vector<std::vector<uint64_t>> played;
    // The depth alone decides: the root has 2 children, any path of one index has 3, and deeper
    // paths have none.
    int64_t numberOfChildItemsAtIndexPath(OBIndexPath* p) override { return p->length() == 0 ? 2 : p->length() == 1 ? 3 : 0; }
    Ref<OBContentItem> contentItemAtIndexPath(OBIndexPath* p) override {
        std::string id;
        // The identifier spells out the path, so {1, 2} becomes "1.2." and a result shows which
        // path was asked for.
        for (uint64_t i = 0; i < p->length(); ++i) id += std::to_string(p->indexAtPosition(i)) + ".";
        Ref<OBContentItem> item = OBContentItem::initWithIdentifier(id);
        item->isContainer = p->length() == 1;
        item->isPlayable = p->length() == 2;
        return item;
    }
    void playableContentManager_initiatePlaybackOfContentItemAtIndexPath_completionHandler(
        OBPlayableContentManager*, OBIndexPath* p, std::function<void(Ref<OBError>)> done) override {
        // Reading two positions is fine because only entries at depth 2 are playable, and play()
        // checks that before it calls the delegate.
        played.push_back({p->indexAtPosition(0), p->indexAtPosition(1)});
        done(nullptr);
    }
    static void obRegister(OBRegistry& r) {
        r.def<Shelves, OBObject>("OBPCMTestShelves").adopts("OBPlayableContentDataSource").adopts("OBPlayableContentDelegate");
    }
};

Ref<Shelves> makeShelves() {
    // The static initializer registers the class once, however often shelves are made.
    static const bool registered = (Shelves::obRegister(OBRegistry::shared()), true);
    (void)registered;
    return make<Shelves>();
}

TEST(OBPlayableContentManager, BrowsesByIndexPathAndPlaysOnlyPlayableEntries) {
    auto* car = OBPlayableContentManager::sharedContentManager();
    Ref<Shelves> shelves = makeShelves();
    car->setDataSource(shelves.get());
    car->setDelegate(shelves.get());
    struct Case {
        std::vector<uint64_t> path;
        std::vector<std::string> ids;
    };
    // The root, a shelf, a book without children, and a path of three indexes that the source
    // answers with zero.
    const Case cases[] = {{{}, {"0.", "1."}}, {{1}, {"1.0.", "1.1.", "1.2."}}, {{1, 2}, {}}, {{9, 9, 9}, {}}};
    for (const auto& c : cases) {
        std::vector<std::string> ids;
        for (const auto& item : car->browse(c.path)) ids.push_back(item->identifier());
        EXPECT_EQ(ids, c.ids);
    }
    std::vector<bool> failed;
    for (const std::vector<uint64_t>& path : {std::vector<uint64_t>{1, 2}, std::vector<uint64_t>{1}, std::vector<uint64_t>{}})
        car->play(path, [&](Ref<OBError> e) { failed.push_back(e != nullptr); });
    // The book plays; the shelf is refused as not playable and the root for its empty path, so
    // neither reaches the delegate.
    EXPECT_EQ(failed, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(shelves->played, (std::vector<std::vector<uint64_t>>{{1, 2}}));
    shelves = nullptr;
    EXPECT_TRUE(car->browse({}).empty());  // the data source is held weakly
}

TEST(OBPlayableContentManager, UpdatesBetweenBeginAndEndAreAnnouncedOnce) {
    auto* car = OBPlayableContentManager::sharedContentManager();
    int announced = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        OBPlayableContentDidUpdateNotification, car, nullptr, [&](OBNotification*) { ++announced; });
    car->beginUpdates();
    car->reloadData();
    car->setNowPlayingIdentifiers({"1.2."});
    // Two changes are pending by now, yet neither has been posted.
    EXPECT_EQ(announced, 0);
    car->endUpdates();
    EXPECT_EQ(announced, 1);
    car->reloadData();
    // Outside an update, reloadData posts straight away.
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(car->nowPlayingIdentifiers(), std::vector<std::string>{"1.2."});
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
}

}  // namespace
