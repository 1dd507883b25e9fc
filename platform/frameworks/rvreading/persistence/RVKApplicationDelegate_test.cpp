/*
 * Checks that a surrogate replaces the engine's application delegate until it is cleared, and that
 * a document root treats its change observers and its read and write access as expected. The test
 * classes go into the shared registry first, because their methods are reached through selectors.
 */
#include "platform/frameworks/rvreading/persistence/RVKApplicationDelegate.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVKChangeSourceObserver.h"

#include <gtest/gtest.h>

namespace {
class TRVKBookDelegate : public RVKApplicationDelegate {
public:
    static Ref<TRVKBookDelegate> make() { return adopt(new TRVKBookDelegate()); }
    // The base method is not virtual, so this one hides it and takes effect through its
    // registration under "validURLSchemes" in registerOnce.
    std::set<std::string> impl_validURLSchemes() { return {"folians"}; }
};
class TRVKWatcher : public OBObject, public RVKChangeSourceObserver {
public:
    void changeSource_didChange(OBObject*, OBValue change) override { heard.push_back(change.stringValue()); }
    std::vector<std::string> heard;
};
// Both tests call this, and the static lets the registration run once whichever comes first.
void registerOnce() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TRVKBookDelegate, RVKApplicationDelegate>("TRVKBookDelegate")
            .dispatched("validURLSchemes", &TRVKBookDelegate::impl_validURLSchemes);
        r.def<TRVKWatcher, OBObject>("TRVKWatcher")
            .adopts("RVKChangeSourceObserver")
            .exposed("changeSource:didChange:", &TRVKWatcher::changeSource_didChange);
        return true;
    }();
    (void)once;
}
}  // namespace

TEST(RVKApplicationDelegate, TheSurrogateStandsForTheEnginesOwn) {
    registerOnce();
    Ref<RVAApplicationDelegate> own = RVKApplicationDelegate::sharedDelegate();
    EXPECT_EQ(own->validURLSchemes(), (std::set<std::string>{"http", "https", "mailto"}));
    auto surrogate = TRVKBookDelegate::make();
    RVKApplicationDelegate::setSurrogateDelegate(surrogate.get());
    EXPECT_EQ(RVKApplicationDelegate::sharedDelegate().get(), surrogate.get());
    EXPECT_EQ(RVKApplicationDelegate::sharedDelegate()->validURLSchemes(), (std::set<std::string>{"folians"}));
    // No platform application in this test: nothing can open, and a scheme not accepted never tries.
    EXPECT_FALSE(surrogate->openURL(OBURL::URLWithString("https://example.invalid/").get()));
    EXPECT_FALSE(surrogate->openURL(nullptr));
    // The surrogate is process-wide state, so it is cleared before the test ends; the engine's own
    // delegate must then be the same object as at the start.
    RVKApplicationDelegate::setSurrogateDelegate(nullptr);
    EXPECT_EQ(RVKApplicationDelegate::sharedDelegate().get(), own.get());
}

TEST(RVKApplicationDelegate, ChangeSourceObserversAreHeldWeakly) {
    registerOnce();
    auto root = RVKDocumentRoot::make();
    auto watcher = make<TRVKWatcher>();
    auto gone = make<TRVKWatcher>();
    root->addChangeSourceObserver(watcher.get());
    root->addChangeSourceObserver(gone.get());
    // Drops the last reference while the observer is still added, so the next notice must pass it
    // over.
    gone = nullptr;
    root->changeSourceDidChange(root.get(), OBValue("edit"));
    root->removeChangeSourceObserver(watcher.get());
    root->changeSourceDidChange(root.get(), OBValue("sync"));
    // The watcher was removed before "sync", so it heard only "edit".
    EXPECT_EQ(watcher->heard, (std::vector<std::string>{"edit"}));
    int readers = 0;
    // The inner read starts while the outer one is still held, so it would not get through if
    // reading were exclusive. The write begins after both have ended, and the two increments give
    // 2.
    root->performRead([&] { root->performRead([&] { ++readers; }); });  // readers share the access
    root->performWrite([&] { ++readers; });
    EXPECT_EQ(readers, 2);
}
