/*
 * Checks the list helpers against a capture that collects validation reports, so each case can
 * tell a silent skip from a reported one. The first case grows a single array step by step, which
 * makes every expectation depend on the appends before it. The second covers popping and both
 * kinds of selection.
 */
#include "app/accessibility/engine/OBArray+RVAccessibility.h"

#include "app/accessibility/engine/RVAccessibilityElement.h"
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {
Ref<OBObject> plain() { return adopt(new OBObject()); }
}  // namespace

TEST(OBArrayRVAccessibility, AppendsSkipNoneAndTheAssertingOnesReportIt) {
    RVAccessibilityValidationCapture capture;
    RVAccessibilityObjects array;
    Ref<OBObject> a = plain(), b = plain();
    rvaxAddObjectIfNotNil(array, nullptr);
    rvaxAddObjectIfNotNil(array, a.get());
    // An empty list, as opposed to a null pointer: the asserting append reports only the latter.
    const RVAccessibilityObjects none;
    rvaxAddObjectsFromArrayIfNotNil(array, &none);
    rvaxAddObjectsFromArrayIfNotNil(array, nullptr);
    EXPECT_TRUE(capture.lines.empty()) << "the plain appends report nothing";
    rvaxAddObjectIfNotNilWithAssert(array, nullptr);
    rvaxAddObjectsFromArrayIfNotNilWithAssert(array, nullptr);
    EXPECT_EQ(capture.lines.size(), 2u);
    EXPECT_TRUE(capture.logged("Parameter was nil."));
    rvaxAddObjectsFromArrayIfNotNilWithAssert(array, &none);
    EXPECT_EQ(capture.lines.size(), 2u) << "an empty list is no missing one";
    // The array holds just a here, so appending {a, b} backwards gives a, b, a.
    rvaxAddObjectsInReverseOrder(array, {a, b});
    EXPECT_EQ(array, (RVAccessibilityObjects{a, b, a}));
    // Source and destination are the same vector, which takes the branch that copies first.
    rvaxAddObjectsInReverseOrder(array, array);
    EXPECT_EQ(array, (RVAccessibilityObjects{a, b, a, a, b, a}));
}

TEST(OBArrayRVAccessibility, PopAndSelectionKeepOrder) {
    RVAccessibilityObjects array;
    EXPECT_EQ(rvaxPopObject(array), nullptr);
    Ref<OBObject> a = plain();
    Ref<OBObject> element = RVAccessibilityElement::makeWithAccessibilityParent(nullptr);
    Ref<OBObject> b = plain();
    array = {a, element, b};
    // The element was made as an RVAccessibilityElement but is asked for by the name of its
    // ancestor class.
    EXPECT_EQ(rvaxExtractElementsOfType(array, obClassNamed("UXAccessibilityElement")), RVAccessibilityObjects{element})
        << "a subclass counts";
    EXPECT_EQ(rvaxExtractElementsOfType(array, obClassOf<OBObject>()).size(), 3u);
    // Index 0 passes, index 1 fails and sets stop, so b at index 2 is not visited although it
    // would pass.
    auto passing = rvaxObjectsPassingTest(array, [](OBObject*, size_t index, bool* stop) {
        *stop = index == 1;
        return index != 1;
    });
    EXPECT_EQ(passing, RVAccessibilityObjects{a}) << "the walk ends where the test says";
    EXPECT_EQ(rvaxPopObject(array), b);
    EXPECT_EQ(array.size(), 2u);
}
