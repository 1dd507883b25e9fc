/*
 * Appends to, pops from and filters vectors of object references. The plain appends drop a null
 * argument silently, while the asserting ones drop it too but go through one shared check that can
 * report it. The selection functions build a new vector and leave their input as it was, so order
 * is kept and nothing is removed from the source.
 */
#include "app/accessibility/engine/OBArray+RVAccessibility.h"

#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"

namespace {
// Returns true for null whether or not reporting is on, so callers skip the append in both cases;
// the validation switch decides only whether the message goes out.
bool reportedNil(const void* parameter) {
    if (parameter) return false;
    if (RVAccessibilityShouldPerformValidationChecks()) RVAccessibilityReportAfterLaunch("Parameter was nil.");
    return true;
}
}  // namespace

void rvaxAddObjectIfNotNil(RVAccessibilityObjects& array, OBObject* object) {
    if (object) array.emplace_back(object);
}

void rvaxAddObjectIfNotNilWithAssert(RVAccessibilityObjects& array, OBObject* object) {
    if (!reportedNil(object)) array.emplace_back(object);
}

void rvaxAddObjectsFromArrayIfNotNil(RVAccessibilityObjects& array, const RVAccessibilityObjects* objects) {
    if (objects && !objects->empty()) array.insert(array.end(), objects->begin(), objects->end());
}

void rvaxAddObjectsFromArrayIfNotNilWithAssert(RVAccessibilityObjects& array, const RVAccessibilityObjects* objects) {
    if (!reportedNil(objects)) array.insert(array.end(), objects->begin(), objects->end());
}

void rvaxAddObjectsInReverseOrder(RVAccessibilityObjects& array, const RVAccessibilityObjects& objects) {
    if (&array == &objects) {
        RVAccessibilityObjects copy = objects;  // appending to itself would read what it writes
        array.insert(array.end(), copy.rbegin(), copy.rend());
        return;
    }
    // Reverse iterators over {x, y, z} append z, y, x after what is already there.
    array.insert(array.end(), objects.rbegin(), objects.rend());
}

Ref<OBObject> rvaxPopObject(RVAccessibilityObjects& array) {
    if (array.empty()) return nullptr;
    // Moving first hands the vector's reference to the caller; pop_back then destroys only the
    // emptied slot.
    Ref<OBObject> last = std::move(array.back());
    array.pop_back();
    return last;
}

RVAccessibilityObjects rvaxExtractElementsOfType(const RVAccessibilityObjects& array, const OBClass* cls) {
    RVAccessibilityObjects out;
    for (const Ref<OBObject>& object : array)
        if (cls && obIsKindOfClass(object.get(), cls)) out.push_back(object);
    return out;
}

RVAccessibilityObjects rvaxObjectsPassingTest(const RVAccessibilityObjects& array,
                                              const std::function<bool(OBObject*, size_t, bool*)>& test) {
    RVAccessibilityObjects out;
    if (!test) return out;
    // The flag is read before the next element, not after the current test, so a test that sets it
    // and returns true still gets that element into the result.
    bool stop = false;
    for (size_t i = 0; i < array.size() && !stop; ++i)
        if (test(array[i].get(), i, &stop)) out.push_back(array[i]);
    return out;
}
