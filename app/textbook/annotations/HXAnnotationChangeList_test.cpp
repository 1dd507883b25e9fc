/*
 * Checks the change list from outside, through its register methods and queries. One test runs
 * short sequences of registrations on a single pair and compares the three resulting lists and the
 * reported assertion. The other covers empty strings and the list of touched content nodes. An
 * OBAssertionCapture is in place wherever a report is expected, so the test can read its text.
 */
#include "HXAnnotationChangeList.h"

#include "platform/core/OBAssertion.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Steps = std::vector<char>;  // 'a' added, 'd' deleted, 'c' changed

// The three query results for one node, side by side; the defaulted comparison lets a single
// EXPECT_EQ check that the pair is in the right list and absent from the others.
struct State {
    std::vector<std::string> added, deleted, changed;
    bool operator==(const State&) const = default;
};

// Starts from a new list on each call, so no case sees the pairs of another. The capture is not
// read here: the caller holds it while the steps run and inspects it afterwards.
State apply(const Steps& steps, OBAssertionCapture& capture) {
    (void)capture;
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    for (char s : steps) {
        if (s == 'a') list->registerAnnotationAddedWithUUID_toContentNodeWithID("u", "n");
        if (s == 'd') list->registerAnnotationDeletedWithUUID_fromContentNodeWithID("u", "n");
        if (s == 'c') list->registerAnnotationChangedWithUUID_inContentNodeWithID("u", "n");
    }
    return {list->addedAnnotationUUIDsForContentNodeID("n"), list->deletedAnnotationUUIDsForContentNodeID("n"),
            list->changedAnnotationUUIDsForContentNodeID("n")};
}

}  // namespace

TEST(HXAnnotationChangeList, EachPairEndsInTheSetItsLastRegistrationNames) {
    const std::vector<std::string> u{"u"}, none;
    struct Case {
        const char* name;
        Steps steps;
        State after;
        const char* report;  // nullptr: none
    } cases[] = {
        {"added then deleted", {'a', 'd'}, {none, u, none}, nullptr},
        {"deleted then added", {'d', 'a'}, {u, none, none}, nullptr},
        {"added then changed", {'a', 'c'}, {u, none, none}, nullptr},
        {"changed then deleted", {'c', 'd'}, {none, u, none}, nullptr},
        {"changed twice", {'c', 'c'}, {none, none, u}, nullptr},
        {"deleted twice", {'d', 'd'}, {none, u, none}, "annotation shouldn't be deleted more than once"},
        {"added twice", {'a', 'a'}, {u, none, none}, "annotation shouldn't be added more than once"},
    };
    for (const Case& c : cases) {
        // One capture per case, created before the steps run, so a report from one case cannot
        // satisfy the next.
        OBAssertionCapture capture;
        EXPECT_EQ(apply(c.steps, capture), c.after) << c.name;
        if (c.report) EXPECT_TRUE(capture.contains(c.report)) << c.name;
        else EXPECT_TRUE(capture.reports().empty()) << c.name;
    }
}

TEST(HXAnnotationChangeList, AbsentPartsRegisterNothingAndNodesAreListedOnce) {
    Ref<HXAnnotationChangeList> list = HXAnnotationChangeList::make();
    {
        OBAssertionCapture capture;
        list->registerAnnotationAddedWithUUID_toContentNodeWithID("", "n");
        list->registerAnnotationChangedWithUUID_inContentNodeWithID("u", "");
        EXPECT_TRUE(capture.contains("invalid nil value for 'annotationUUID'"));
        EXPECT_TRUE(capture.contains("invalid nil value for 'contentNodeID'"));
        // A query with an empty node ID returns an empty list rather than matching anything.
        EXPECT_TRUE(list->deletedAnnotationUUIDsForContentNodeID("").empty());
    }
    EXPECT_TRUE(list->isEmpty());
    // Three different pairs, so no rule about repeats applies. Node n1 appears in both the added
    // and the deleted set but is expected once in the result.
    list->registerAnnotationAddedWithUUID_toContentNodeWithID("a", "n1");
    list->registerAnnotationDeletedWithUUID_fromContentNodeWithID("b", "n1");
    list->registerAnnotationChangedWithUUID_inContentNodeWithID("c", "n2");
    EXPECT_FALSE(list->isEmpty());
    EXPECT_EQ(list->changedContentNodeIDs(), (std::vector<std::string>{"n1", "n2"}));
}
