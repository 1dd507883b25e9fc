/*
 * Checks the lifecycle messages a storage passes to its drawables, and when it knows its root
 * while doing so. A recording drawable notes each message together with the root's visibility at
 * that moment, so a single list comparison covers both order and timing. The second test covers
 * tags and the reports for unusable roots.
 */
#include "HXDrawableStorage.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"

#include <gtest/gtest.h>

namespace {

// Records what it hears and whether the storage knew its root at that moment.
class THXDrawable : public OBObject, public RVKDocumentObject {
public:
    // A plain pointer that must be set before the first message, since note reads through it.
    HXDrawableStorage* storage = nullptr;
    std::vector<std::string> heard;
    // Adds +root when the storage knows its root, so willAdd and willAdd+root are different
    // results.
    void note(const char* what) { heard.push_back(std::string(what) + (storage->storageDocumentRoot() ? "+root" : "")); }
    void willBeAddedToDocumentRoot(RVKDocumentRoot*) override { note("willAdd"); }
    void wasAddedToDocumentRoot(RVKDocumentRoot*) override { note("wasAdded"); }
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot*) override { note("willRemove"); }
    void wasRemovedFromDocumentRoot(RVKDocumentRoot*) override { note("wasRemoved"); }
    void setTextServices(OBObject*) { note("textServices"); }
    static void registerOnce() {
        // A static initializer, so repeated calls register the class once per process.
        static bool once = [] {
            OBRegistry::shared()
                .def<THXDrawable, OBObject>("THXDrawable")
                .adopts("RVKDocumentObject")
                .exposed("willBeAddedToDocumentRoot:", &THXDrawable::willBeAddedToDocumentRoot)
                .exposed("wasAddedToDocumentRoot:", &THXDrawable::wasAddedToDocumentRoot)
                .exposed("willBeRemovedFromDocumentRoot:", &THXDrawable::willBeRemovedFromDocumentRoot)
                .exposed("wasRemovedFromDocumentRoot:", &THXDrawable::wasRemovedFromDocumentRoot)
                .exposed("setTextServices:", &THXDrawable::setTextServices);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST(HXDrawableStorage, LifecycleReachesDrawablesAndTheRootIsKnownOnlyBetween) {
    THXDrawable::registerOnce();
    auto ctx = RVPObjectContext::make();
    auto root = HXDocumentRoot::makeWithContext(ctx.get());
    auto storage = HXDrawableStorage::makeWithContext(ctx.get());
    auto early = make<THXDrawable>();
    early->storage = storage.get();
    storage->addDrawable_insertContext(early);  // not in a root: no lifecycle
    EXPECT_TRUE(early->heard.empty());
    // Sends both add messages to the storage, which passes them to early before it stores the
    // root.
    RVKAddToDocumentRoot(storage.get(), root.get());
    EXPECT_TRUE(storage->isInDocumentRoot(root.get()));
    auto late = make<THXDrawable>();
    late->storage = storage.get();
    // The storage is in a root by now, so adding late sends it the messages at once.
    storage->addDrawable_insertContext(late);
    RVKRemoveFromDocumentRoot(storage.get(), root.get());
    // No entry has +root: the root is stored after wasAdded and forgotten before willRemove. For
    // late, only the two add messages carry it.
    EXPECT_EQ(early->heard, (std::vector<std::string>{"willAdd", "wasAdded", "willRemove", "textServices", "wasRemoved"}));
    EXPECT_EQ(late->heard, (std::vector<std::string>{"willAdd+root", "wasAdded+root", "willRemove", "textServices", "wasRemoved"}));
    EXPECT_FALSE(storage->isInDocumentRoot(root.get()));
    // Leaving the root does not empty the storage; both drawables stay in it.
    EXPECT_TRUE(storage->containsDrawable(late.get()));
    EXPECT_EQ(storage->drawableCount(), 2u);
}

TEST(HXDrawableStorage, TagsAndReportsForMissingOrForeignRoots) {
    // Neither a context nor a root is needed for plain adding and tagging.
    auto storage = HXDrawableStorage::makeWithContext(nullptr);
    auto d = make<OBObject>();
    storage->addDrawable_insertContext(d);
    storage->setTag_forDrawable("fig", d);
    EXPECT_EQ(storage->drawableWithTag("fig"), d);
    EXPECT_EQ(storage->drawableWithTag("none"), nullptr);
    OBAssertionCapture capture;
    storage->willBeAddedToDocumentRoot(nullptr);
    // A root of the base class is not null but is no HXDocumentRoot, so it gets the class report.
    auto foreign = RVKDocumentRoot::make();
    storage->willBeAddedToDocumentRoot(foreign.get());
    EXPECT_TRUE(capture.contains("invalid nil value for 'documentRoot'"));
    EXPECT_TRUE(capture.contains("invalid document class"));
    // One report for each call: the null root is not also reported for its class.
    EXPECT_EQ(capture.reports().size(), 2u);
}
