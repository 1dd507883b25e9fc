/*
 * Checks both sides of the weak link between targets: it finds the previous target's last column
 * while that target lives, and it does not keep the target alive. The second test shows why this
 * matters, by freeing a very long chain.
 */
#include "platform/frameworks/rvreading/textlayout/RVWPBoxTarget.h"

#include "platform/frameworks/rvreading/textlayout/RVWPColumn.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RVWPBoxTarget, ThePreviousTargetIsNamedWhileItsOwnerKeepsIt) {
    Ref<RVWPBoxTarget> first = RVWPBoxTarget::makeWithSize({40, 40});
    Ref<RVWPBoxTarget> second = RVWPBoxTarget::makeWithSize({40, 40});
    Ref<RVWPColumn> column = RVWPColumn::makeWithFrame(GFRectMake(0, 0, 40, 40));
    first->setColumns({column});
    second->setPreviousTarget(first.get());
    EXPECT_EQ(second->previousTargetLastColumn(), column.get());
    // This was the only strong reference to the first target, as the second holds it weakly; the
    // lookup must then give null, not a dangling column.
    first = nullptr;
    column = nullptr;
    EXPECT_EQ(second->previousTargetLastColumn(), nullptr);
}

TEST(RVWPBoxTarget, ALongChainOfTargetsFreesWithoutDeepRecursion) {
    // Far more targets than frames a recursive release could take on the stack.
    constexpr size_t kTargets = 300000;
    // The vector is the sole owner of the targets, so clearing it is what frees them.
    std::vector<Ref<RVWPBoxTarget>> targets;
    targets.reserve(kTargets);
    for (size_t i = 0; i < kTargets; ++i) {
        targets.push_back(RVWPBoxTarget::makeWithSize({10, 10}));
        if (i > 0) targets.back()->setPreviousTarget(targets[i - 1].get());
    }
    // Held weakly, so that the check itself does not keep the target alive. With strong links the
    // first target would stay until the last one went, and the chain would then unwind one release
    // inside the next.
    Weak<RVWPBoxTarget> firstTarget(targets.front());
    targets.clear();  // front to back: each release frees one target
    EXPECT_FALSE(firstTarget.lock());
}
