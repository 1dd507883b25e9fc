#pragma once
// What the categories use on lists of objects: appends that skip none (or report
// it), appends in reverse, pop, and selection by class or by a test, in order.
#include "platform/core/OBObject.h"

#include <functional>
#include <vector>

class OBClass;

using RVAccessibilityObjects = std::vector<Ref<OBObject>>;

void rvaxAddObjectIfNotNil(RVAccessibilityObjects& array, OBObject* object);
// None is reported ("Parameter was nil.") while reporting.
void rvaxAddObjectIfNotNilWithAssert(RVAccessibilityObjects& array, OBObject* object);
// Appends when there is a list and it is not empty.
void rvaxAddObjectsFromArrayIfNotNil(RVAccessibilityObjects& array, const RVAccessibilityObjects* objects);
// Appends when there is a list, empty or not; none is reported.
void rvaxAddObjectsFromArrayIfNotNilWithAssert(RVAccessibilityObjects& array, const RVAccessibilityObjects* objects);
void rvaxAddObjectsInReverseOrder(RVAccessibilityObjects& array, const RVAccessibilityObjects& objects);
// The last element, removed; none when empty.
Ref<OBObject> rvaxPopObject(RVAccessibilityObjects& array);

// The elements of the class or a subclass, in order.
RVAccessibilityObjects rvaxExtractElementsOfType(const RVAccessibilityObjects& array, const OBClass* cls);
// The elements the test passes, in order; the test may set *stop to end the walk.
RVAccessibilityObjects rvaxObjectsPassingTest(const RVAccessibilityObjects& array,
                                              const std::function<bool(OBObject*, size_t, bool*)>& test);
