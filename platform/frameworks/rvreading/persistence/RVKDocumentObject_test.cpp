/*
 * Checks how add and remove bracket a change, using a part that is told through the runtime. What
 * it is sent depends on the selectors it registers and not on its C++ overrides.
 */
#include "platform/frameworks/rvreading/persistence/RVKDocumentObject.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"

#include <gtest/gtest.h>

namespace {

// Records each lifecycle call it answers; it answers only three, so the fourth is never sent.
class TRVKPart : public OBObject, public RVKDocumentObject {
public:
    // The test's lambdas append here too, so one list shows the order of notices and changes
    // together.
    std::vector<std::string> calls;
    void willBeAddedToDocumentRoot(RVKDocumentRoot*) override { calls.push_back("willBeAdded"); }
    void wasAddedToDocumentRoot(RVKDocumentRoot*) override { calls.push_back("wasAdded"); }
    void willBeRemovedFromDocumentRoot(RVKDocumentRoot*) override { calls.push_back("willBeRemoved"); }
    // Overridden but left out of registerOnce. If this string turned up in calls, the notice would
    // have gone by the C++ virtual and not by registration.
    void wasRemovedFromDocumentRoot(RVKDocumentRoot*) override { calls.push_back("wasRemoved (unregistered)"); }
    static void registerOnce() {
        // The static's initialiser runs once per process, so further calls don't define the class
        // again.
        static bool once = [] {
            OBRegistry::shared()
                .def<TRVKPart, OBObject>("TRVKPart")
                .adopts("RVKDocumentObject")
                .exposed("willBeAddedToDocumentRoot:", &TRVKPart::willBeAddedToDocumentRoot)
                .exposed("wasAddedToDocumentRoot:", &TRVKPart::wasAddedToDocumentRoot)
                .exposed("willBeRemovedFromDocumentRoot:", &TRVKPart::willBeRemovedFromDocumentRoot);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST(RVKDocumentObject, FourLifecycleCallsInOrderAroundTheChange) {
    TRVKPart::registerOnce();
    auto part = make<TRVKPart>();
    auto root = RVKDocumentRoot::make();
    RVKAddToDocumentRoot(part.get(), root.get(), [&] { part->calls.push_back("added"); });
    RVKRemoveFromDocumentRoot(part.get(), root.get(), [&] { part->calls.push_back("removed"); });
    // Five entries and not six: the removal ends at "removed" because the last notice has no
    // registered answer.
    EXPECT_EQ(part->calls, (std::vector<std::string>{"willBeAdded", "added", "wasAdded", "willBeRemoved", "removed"}));
    RVKAddToDocumentRoot(nullptr, root.get());  // nothing to tell
}
