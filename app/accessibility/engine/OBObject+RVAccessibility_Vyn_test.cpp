/*
 * Checks the tree functions against a scripted container that counts its loads and records the
 * callbacks it receives, and against a view that can throw while unregistering. The fixture
 * registers the container class with the runtime first, since without the adopted protocol it
 * would be treated as an ordinary object. Timed behaviour runs on the shared clock in manual mode,
 * which the tests concerned hand back to real time when they finish. Some calls go through
 * selectors instead of the free functions, to cover the registered methods too.
 */
#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"

#include "app/accessibility/engine/RVAccessibility.h"
#include "platform/dispatch/OBClock.h"
#include "platform/ui/UXPasteboard.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"

#include <gtest/gtest.h>

namespace {

// A container whose children are set by the test; it counts loads and hears removals.
class TAXTreeNode : public OBObject {
public:
    static Ref<TAXTreeNode> make() { return adopt(new TAXTreeNode()); }
    std::vector<Ref<OBObject>> kids;
    bool ready = true;
    bool caches = true;
    int loads = 0;
    int invalidated = 0;
    // Raw pointers that own nothing; the tests only count them.
    std::vector<OBObject*> removed;
    // Runs inside load, after the count has gone up and before any child is added, so a test can
    // make a request in the middle of a load.
    std::function<void()> duringLoad;

    OBArray load(OBArray collection) {
        ++loads;
        if (duringLoad) duringLoad();
        for (const Ref<OBObject>& k : kids) collection.emplace_back(k);
        return collection;
    }
    bool isReady() { return ready; }
    bool shouldCache() { return caches; }
    void willRemove(OBObject* child) { removed.push_back(child); }
    void didInvalidate() { ++invalidated; }

    // The static initializer makes the registration happen once per process, although SetUp calls
    // this for each test. The sorting selector is not exposed, so the default of false applies and
    // children keep the order of kids.
    static void registerOnce() {
        static bool done = [] {
            OBRegistry::shared()
                .def<TAXTreeNode, OBObject>("TAXTreeNode")
                .exposed("rvaxLoadChildrenIntoCollection:", &TAXTreeNode::load)
                .exposed("rvaxIsReadyToLoadChildren", &TAXTreeNode::isReady)
                .exposed("rvaxShouldCacheChildren", &TAXTreeNode::shouldCache)
                .exposed("rvaxChildWillBeRemoved:", &TAXTreeNode::willRemove)
                .exposed("rvaxDidInvalidateChildren", &TAXTreeNode::didInvalidate)
                .adopts("RVAccessibilityContainer");
            return true;
        }();
        (void)done;
    }
};

class RVAccessibilityVyn : public testing::Test {
protected:
    void SetUp() override { TAXTreeNode::registerOnce(); }
};

}  // namespace

// Goes through the whole life of a cache: refused while not ready, filled by one load, reused,
// invalidated and filled again.
TEST_F(RVAccessibilityVyn, ChildrenAreLoadedOnceWhenReadyAndCachedUntilInvalidated) {
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    root->kids = {make<OBObject>(), make<OBObject>()};
    root->ready = false;
    EXPECT_TRUE(rvaxChildren(root.get()).empty());
    EXPECT_FALSE(rvaxHasCachedChildren(root.get())) << "not ready: nothing cached";
    root->ready = true;
    EXPECT_EQ(rvaxChildren(root.get()).size(), 2u);
    EXPECT_EQ(rvaxChildren(root.get()).size(), 2u);
    EXPECT_EQ(root->loads, 1);
    // Set while the children are cached, so it does not fire yet. Invalidation reads only the
    // cache, and the callback runs in the reload further down, where the nested request finds the
    // empty placeholder.
    root->duringLoad = [&] { EXPECT_TRUE(rvaxChildren(root.get()).empty()) << "a request while loading starts no load"; };
    rvaxInvalidateChildrenImmediately(root.get());
    // Both cached children are announced as removed, though neither is a container itself.
    EXPECT_EQ(root->removed.size(), 2u);
    EXPECT_EQ(root->invalidated, 1);
    EXPECT_FALSE(rvaxHasCachedChildren(root.get()));
    EXPECT_EQ(rvaxChildren(root.get()).size(), 2u);
    EXPECT_EQ(root->loads, 2);
    EXPECT_TRUE(rvaxChildren(make<OBObject>().get()).empty()) << "not a container";
}

// Nothing is stored between the two requests, so each one reaches load.
TEST_F(RVAccessibilityVyn, NonCachingContainerLoadsOnEveryRequest) {
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    root->caches = false;
    rvaxChildren(root.get());
    rvaxChildren(root.get());
    EXPECT_EQ(root->loads, 2);
    EXPECT_FALSE(rvaxHasCachedChildren(root.get()));
}

// Covers the two ways the walk is bounded: the visited set for cycles and the depth limit for long
// chains.
TEST_F(RVAccessibilityVyn, InvalidationEndsOnCyclesAndVeryDeepTrees) {
    Ref<TAXTreeNode> a = TAXTreeNode::make(), b = TAXTreeNode::make();
    // The walk enters a, then b; b's child a and a's own entry for itself are both skipped as
    // visited. Each object therefore finishes once.
    a->kids = {b, a};
    b->kids = {a};
    rvaxChildren(a.get());
    rvaxChildren(b.get());
    rvaxInvalidateChildrenImmediately(a.get());
    EXPECT_EQ(a->invalidated, 1);
    EXPECT_EQ(b->invalidated, 1);
    EXPECT_FALSE(rvaxHasCachedChildren(b.get()));
    // The nodes hold owning references to each other, so without this they would never be
    // released.
    a->kids.clear();  // the cycle is the test's own: let both go
    b->kids.clear();

    std::vector<Ref<TAXTreeNode>> chain{TAXTreeNode::make()};
    // Each node is loaded as soon as its child is set, so 5000 of the 5001 nodes have a cache for
    // the walk to follow. With chain[0] in the first frame, the last node reached is chain[255].
    for (int i = 0; i < 5000; ++i) {
        chain.push_back(TAXTreeNode::make());
        chain[chain.size() - 2]->kids = {chain.back()};
        rvaxChildren(chain[chain.size() - 2].get());
    }
    rvaxInvalidateChildrenImmediately(chain.front().get());  // no stack overflow
    EXPECT_FALSE(rvaxHasCachedChildren(chain.front().get()));
    EXPECT_EQ(chain[100]->invalidated, 1);
    EXPECT_EQ(chain[4000]->invalidated, 0) << "256 levels at most";
}

// The second and third requests arrive at 0.1 s and move the deadline to 0.35 s. At 0.3 s nothing
// has run, though the first request alone would have fired at 0.25 s; at 0.4 s the single
// invalidation and both completions are done.
TEST_F(RVAccessibilityVyn, CoalescedInvalidationRunsOnceThenEveryCompletionInOrder) {
    OBClock::shared().useManualTime();
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    rvaxChildren(root.get());
    std::vector<char> order;
    rvaxInvalidateChildrenEventually(root.get(), [&] { order.push_back('A'); });
    OBClock::shared().advance(0.1);
    rvaxInvalidateChildrenEventually(root.get(), [&] { order.push_back('B'); });
    // A request without a completion still restarts the delay and leaves the waiting ones in
    // place.
    rvaxInvalidateChildrenEventually(root.get());
    OBClock::shared().advance(0.2);
    EXPECT_TRUE(order.empty());
    OBClock::shared().advance(0.1);
    EXPECT_EQ(order, (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(root->invalidated, 1);
    // The clock is shared by the whole process, so manual time would otherwise carry over into
    // later tests.
    OBClock::shared().useRealTime();
}

// The root has no container above it, so the ancestor search finds nothing even though the root
// itself is of the requested class.
TEST_F(RVAccessibilityVyn, FindTestsTheReceiverFirst) {
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    EXPECT_EQ(rvaxFindDescendantPassingTest(root.get(), [](OBObject*) { return true; }).get(), root.get());
    EXPECT_EQ(rvaxFindDescendantPassingTest(root.get(), [](OBObject*) { return false; }), nullptr);
    EXPECT_TRUE(rvaxIsDescendantOfElement(root.get(), root.get()));
    EXPECT_EQ(rvaxAncestorOfType(root.get(), obClassOf<TAXTreeNode>()), nullptr) << "the receiver is not tested";
}

namespace {

// Stands in for a platform element that answers the unregister selector. The count goes up before
// the throw, so a test can tell that the call arrived even when it failed.
class TAXRegisteredElement : public UXView {
public:
    int unregistered = 0;
    bool raises = false;
    void unregister() {
        ++unregistered;
        if (raises) throw OBException("TAXUnregisterException", "the platform failed");
    }
    static void registerOnce() {
        static bool once = [] {
            OBRegistry::shared()
                .def<TAXRegisteredElement, UXView>("TAXRegisteredElement")
                .exposed("_accessibilityUnregister", &TAXRegisteredElement::unregister);
            return true;
        }();
        (void)once;
    }
};

}  // namespace

// The first call goes through the selector on the root class, the second straight to the function
// with the throw switched on. A plain object does not answer the platform's selector, so the last
// call returns early.
TEST_F(RVAccessibilityVyn, UnregisteringSendsThePlatformsOwnAndSurvivesItsException) {
    TAXRegisteredElement::registerOnce();
    Ref<TAXRegisteredElement> element = UXView::makeWithFrame<TAXRegisteredElement>({{0, 0}, {10, 10}});
    obSend<void>(element.get(), obSel("rvaxAccessibilityUnregister"));
    EXPECT_EQ(element->unregistered, 1);
    element->raises = true;
    rvaxAccessibilityUnregister(element.get());
    EXPECT_EQ(element->unregistered, 2) << "the exception is caught by the guarded closure";
    Ref<OBObject> plain = make<OBObject>();
    rvaxAccessibilityUnregister(plain.get());  // nothing to send
}

TEST_F(RVAccessibilityVyn, ViewAncestorsFollowTheSuperviewChainFromTheSuperview) {
    TAXRegisteredElement::registerOnce();
    // The chain from the top is outer, registered, middle, inner.
    Ref<UXView> outer = UXView::make(), middle = UXView::make(), inner = UXView::make();
    Ref<TAXRegisteredElement> registered = UXView::makeWithFrame<TAXRegisteredElement>({{0, 0}, {10, 10}});
    outer->addSubview(registered.get());
    registered->addSubview(middle.get());
    middle->addSubview(inner.get());
    OBClass* registeredClass = obClassOf<TAXRegisteredElement>();
    EXPECT_EQ(obSend<Ref<OBObject>>(inner.get(), obSel("rvaxViewAncestorOfType:"), registeredClass), registered);
    EXPECT_EQ(rvaxViewAncestorOfType(inner.get(), obClassOf<UXView>()), middle) << "the view itself is not tested";
    // The only view above is outer, a plain UXView, so the registered class is not found.
    EXPECT_EQ(rvaxViewAncestorOfType(registered.get(), registeredClass), nullptr);
    Ref<OBObject> plain = make<OBObject>();
    EXPECT_EQ(rvaxViewAncestorOfType(plain.get(), obClassOf<UXView>()), nullptr) << "not a view";
}

// Calls the operations by selector, so a wrong signature or a missing entry in the registration
// shows up here.
TEST_F(RVAccessibilityVyn, TreeOperationsAnswerThroughTheRuntime) {
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    root->kids = {make<OBObject>()};
    obSend<void>(root.get(), obSel("rvaxEnsureChildrenAreLoaded"));
    EXPECT_EQ(root->loads, 1);
    EXPECT_EQ(obSend<std::vector<Ref<OBObject>>>(root.get(), obSel("rvaxChildren")), root->kids);
    obSend<void>(root.get(), obSel("rvaxInvalidateChildrenImmediately"));
    EXPECT_FALSE(rvaxHasCachedChildren(root.get()));
    Ref<OBObject> found = obSend<Ref<OBObject>>(root.get(), obSel("rvaxFindDescendantPassingTest:"),
                                                std::function<bool(OBObject*)>([](OBObject* o) { return o != nullptr; }));
    EXPECT_EQ(found.get(), root.get()) << "the receiver is tested first";
}

// Requests come at 1000.0, 1000.1 and 1000.3 s. The first speaks, the second falls within 0.2 s
// and only runs, and the third is 0.3 s after the last announcement, so it speaks again.
TEST_F(RVAccessibilityVyn, TextOperationSpeaksThePasteboardWithItsNameOncePerGesture) {
    OBClock::shared().useManualTime(1000.0);
    // Declared before the listener, which writes to it by reference. Locals are destroyed in
    // reverse order, so the observer is removed while this vector still exists.
    std::vector<std::string> spoken;
    // Stops listening and gives the clock back however the test ends.
    struct Listening {
        int token;
        ~Listening() {
            UXAccessibility::removeObserver(token);
            OBClock::shared().useRealTime();
        }
    } listening{UXAccessibility::addObserver([&spoken](UXAccessibilityNotifications n, const OBValue& argument) {
        if (n != UXAccessibilityAnnouncementNotification) return;
        // The announcement may arrive as an attributed or a plain string, and both are reduced to
        // their text.
        Ref<UXAccessibilityAttributedString> text = argument.objectAs<UXAccessibilityAttributedString>();
        spoken.push_back(text ? text->string() : argument.stringValue());
    })};
    UXPasteboard::generalPasteboard()->setString("chapter one");
    Ref<OBObject> sender = make<OBObject>();
    int runs = 0;
    auto copy = [&runs] { ++runs; };
    rvaxHandleTextOperationAction(sender.get(), RVAccessibilityTextOperationActionCopy, copy);
    ASSERT_EQ(spoken, std::vector<std::string>{"chapter one, AXTextOperationActionCopy"})
        << "without the platform's table the name is its key";
    OBClock::shared().advance(0.1);
    rvaxHandleTextOperationAction(sender.get(), RVAccessibilityTextOperationActionCopy, copy);
    EXPECT_EQ(spoken.size(), 1u) << "the same gesture within 0.2 s is not spoken again";
    OBClock::shared().advance(0.2);
    obSend<void>(sender.get(), obSel("rvaxHandleTextOperationAction:usingBlock:"), std::string(),
                 std::function<void()>(copy));
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken.back(), "chapter one") << "no name: the bare text";
    EXPECT_EQ(runs, 3) << "the operation always runs";
    UXPasteboard::generalPasteboard()->setString("");
    // Moves well past the 0.2 s window, so the silence that follows can only come from the empty
    // pasteboard.
    OBClock::shared().advance(1.0);
    rvaxHandleTextOperationAction(sender.get(), RVAccessibilityTextOperationActionCut, copy);
    EXPECT_EQ(spoken.size(), 2u) << "an empty pasteboard says nothing";
}
