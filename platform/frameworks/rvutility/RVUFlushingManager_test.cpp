/*
 * Follows pages through flushing passes: which are spared, when a spared one loses its protection,
 * and whether a reader on another thread can lose text it is using. The pages register with the
 * process-wide manager, so a pass here also visits any other living flushable object.
 */
#include "platform/frameworks/rvutility/RVUFlushingManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUFlushableObject.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A page whose text is read again after an unload.
class TRVUPage : public RVUFlushableObject {
public:
    static Ref<TRVUPage> make() { return makeRegistered<TRVUPage>(); }
    const std::string& text() {
        if (_text.empty()) _text = "page text";
        return _text;
    }
    bool loaded() const { return !_text.empty(); }
    int unloads = 0;
    bool unloadedWhileOwned = false;

    void impl_unload() {
        // isOwned takes the manager's lock again on the flushing thread, which works because the
        // lock is recursive. The flag stays set once raised, so one bad unload among thousands is
        // still seen at the end.
        unloadedWhileOwned = unloadedWhileOwned || isOwned();
        _text.clear();
        ++unloads;
    }
    bool impl_hasFlushableContent() { return loaded(); }
    // Call before making a page: a pass reaches the impl methods through the registry, not through
    // virtual calls.
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TRVUPage, RVUFlushableObject>("TRVUPage")
                .dispatched("unload", &TRVUPage::impl_unload)
                .dispatched("hasFlushableContent", &TRVUPage::impl_hasFlushableContent);
            return true;
        }();
        (void)once;
    }

private:
    // Lets makeRegistered, a member of the base, call the private constructor.
    friend class RVUFlushableObject;
    TRVUPage() = default;
    std::string _text;
};

}  // namespace

TEST(RVUFlushingManager, AMemoryWarningUnloadsWhatIsNeitherHeldNorLatelyAccessed) {
    TRVUPage::registerOnce();
    auto held = TRVUPage::make(), accessed = TRVUPage::make(), idle = TRVUPage::make(), empty = TRVUPage::make();
    for (auto& p : {held, accessed, idle}) p->text();
    // Calling text() marks no access, so this pass unloads all three pages, and the loop below
    // loads them again.
    RVUFlushingManager::sharedManager()->flush();  // a new period: nothing accessed yet
    for (auto& p : {held, accessed, idle}) p->text();

    held->ownerRetain();
    accessed->ownerAutoreleasedAccess();
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidReceiveMemoryWarningNotification,
                                                                       nullptr);
    EXPECT_TRUE(held->loaded());
    EXPECT_TRUE(accessed->loaded());
    EXPECT_FALSE(idle->loaded());
    EXPECT_EQ(empty->unloads, 0);  // nothing to let go of

    // The access lasted one period; the release counts as the owner's last access.
    held->ownerRelease();
    // The release marked held as accessed, so this pass spares it and clears the mark; the direct
    // flush that follows then unloads it. The mark on accessed was used up by the memory warning,
    // so it goes now.
    OBNotificationCenter::defaultCenter()->postNotificationName_object(UXApplicationDidEnterBackgroundNotification,
                                                                       nullptr);
    EXPECT_TRUE(held->loaded());
    EXPECT_FALSE(accessed->loaded());
    RVUFlushingManager::sharedManager()->flush();
    EXPECT_FALSE(held->loaded());
    EXPECT_EQ(idle->unloads, 2);  // the first pass and the warning; empty since, so spared
}

TEST(RVUFlushingManager, UnmatchedOwnerReleaseIsReported) {
    OBAssertionCapture capture;
    auto page = RVUFlushableObject::make();
    page->ownerRelease();
    EXPECT_FALSE(page->isOwned());
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].method, "-[RVUFlushableObject ownerRelease]");
}

TEST(RVUFlushingManager, AnObjectInUseIsNeverUnloadedUnderItsReader) {
    TRVUPage::registerOnce();
    auto page = TRVUPage::make();
    std::atomic<bool> stop{false};
    std::atomic<int> badReads{0};
    std::thread reader([&] {
        for (int i = 0; i < 20000; ++i) {
            // text() takes no lock. The hold is what stops the flushing thread from clearing the
            // string between the two reads.
            page->ownerRetain();
            // A copy, not a reference: a reference would alias the page's own string and the
            // comparison could never fail.
            const std::string first = page->text();
            if (page->text() != first || first.empty()) ++badReads;
            // The release also marks an access, so the page unloads only if two passes fall
            // between it and the next retain.
            page->ownerRelease();
        }
        stop = true;
    });
    while (!stop) RVUFlushingManager::sharedManager()->flush();
    reader.join();
    EXPECT_EQ(badReads.load(), 0);
    EXPECT_FALSE(page->unloadedWhileOwned);
}

TEST(RVUFlushingManager, DeadObjectsLeaveTheManager) {
    // A baseline rather than zero, since the manager is shared with whatever else is alive in the
    // process.
    const size_t before = RVUFlushingManager::sharedManager()->registeredObjectCount();
    { auto page = RVUFlushableObject::make(); EXPECT_EQ(RVUFlushingManager::sharedManager()->registeredObjectCount(), before + 1); }
    // No pass has run since the page died, so the count itself must leave out dead entries.
    EXPECT_EQ(RVUFlushingManager::sharedManager()->registeredObjectCount(), before);
}
