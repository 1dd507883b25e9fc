#include "app/accessibility/engine/OBObject+RVAccessibility_Vyn.h"

#include "platform/dispatch/OBClock.h"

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
    std::vector<OBObject*> removed;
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
    root->duringLoad = [&] { EXPECT_TRUE(rvaxChildren(root.get()).empty()) << "a request while loading starts no load"; };
    rvaxInvalidateChildrenImmediately(root.get());
    EXPECT_EQ(root->removed.size(), 2u);
    EXPECT_EQ(root->invalidated, 1);
    EXPECT_FALSE(rvaxHasCachedChildren(root.get()));
    EXPECT_EQ(rvaxChildren(root.get()).size(), 2u);
    EXPECT_EQ(root->loads, 2);
    EXPECT_TRUE(rvaxChildren(make<OBObject>().get()).empty()) << "not a container";
}

TEST_F(RVAccessibilityVyn, NonCachingContainerLoadsOnEveryRequest) {
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    root->caches = false;
    rvaxChildren(root.get());
    rvaxChildren(root.get());
    EXPECT_EQ(root->loads, 2);
    EXPECT_FALSE(rvaxHasCachedChildren(root.get()));
}

TEST_F(RVAccessibilityVyn, InvalidationEndsOnCyclesAndVeryDeepTrees) {
    Ref<TAXTreeNode> a = TAXTreeNode::make(), b = TAXTreeNode::make();
    a->kids = {b, a};
    b->kids = {a};
    rvaxChildren(a.get());
    rvaxChildren(b.get());
    rvaxInvalidateChildrenImmediately(a.get());
    EXPECT_EQ(a->invalidated, 1);
    EXPECT_EQ(b->invalidated, 1);
    EXPECT_FALSE(rvaxHasCachedChildren(b.get()));
    a->kids.clear();  // the cycle is the test's own: let both go
    b->kids.clear();

    std::vector<Ref<TAXTreeNode>> chain{TAXTreeNode::make()};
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

TEST_F(RVAccessibilityVyn, CoalescedInvalidationRunsOnceThenEveryCompletionInOrder) {
    OBClock::shared().useManualTime();
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    rvaxChildren(root.get());
    std::vector<char> order;
    rvaxInvalidateChildrenEventually(root.get(), [&] { order.push_back('A'); });
    OBClock::shared().advance(0.1);
    rvaxInvalidateChildrenEventually(root.get(), [&] { order.push_back('B'); });
    rvaxInvalidateChildrenEventually(root.get());
    OBClock::shared().advance(0.2);
    EXPECT_TRUE(order.empty());
    OBClock::shared().advance(0.1);
    EXPECT_EQ(order, (std::vector<char>{'A', 'B'}));
    EXPECT_EQ(root->invalidated, 1);
    OBClock::shared().useRealTime();
}

TEST_F(RVAccessibilityVyn, FindTestsTheReceiverFirst) {
    Ref<TAXTreeNode> root = TAXTreeNode::make();
    EXPECT_EQ(rvaxFindDescendantPassingTest(root.get(), [](OBObject*) { return true; }).get(), root.get());
    EXPECT_EQ(rvaxFindDescendantPassingTest(root.get(), [](OBObject*) { return false; }), nullptr);
    EXPECT_TRUE(rvaxIsDescendantOfElement(root.get(), root.get()));
    EXPECT_EQ(rvaxAncestorOfType(root.get(), obClassOf<TAXTreeNode>()), nullptr) << "the receiver is not tested";
}
