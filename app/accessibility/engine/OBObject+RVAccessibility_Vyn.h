#pragma once
// The element tree the categories share: a container's children built once and
// cached until invalidated (coalesced over 0.25 s), and walks up and down the
// tree. Every walk uses an explicit stack, stops 256 levels away and visits
// each object once, so a cyclic or very deep container graph ends.
#include "platform/core/OBRuntime.h"

#include <functional>
#include <vector>

inline constexpr size_t RVAccessibilityMaximumTreeDepth = 256;

// A container conforms to "RVAccessibilityContainer": required
// `rvaxLoadChildrenIntoCollection:` (answers the collection with its children
// appended), optional `rvaxIsReadyToLoadChildren`, `rvaxShouldCacheChildren`,
// `rvaxShouldSortChildrenUsingStandardAlgorithm`, `rvaxChildWillBeRemoved:` and
// `rvaxDidInvalidateChildren`.
bool rvaxIsContainer(const OBObject* object);

// None (empty) for an object that is not a container or not ready.
std::vector<Ref<OBObject>> rvaxChildren(OBObject* object);
bool rvaxHasCachedChildren(const OBObject* object);
void rvaxInvalidateChildrenImmediately(OBObject* object);
void rvaxInvalidateChildrenEventually(OBObject* object, std::function<void()> completion = nullptr);

// Up the "accessibilityContainer" chain, the receiver not tested.
Ref<OBObject> rvaxAncestorOfType(OBObject* object, const OBClass* cls);
Ref<OBObject> rvaxAncestorView(OBObject* object);
bool rvaxIsDescendantOfElement(OBObject* object, const OBObject* element);
// Depth first, pre-order, the receiver first.
Ref<OBObject> rvaxFindDescendantPassingTest(OBObject* object, const std::function<bool(OBObject*)>& test);
// The platform-side children of an object that is not a container.
std::vector<Ref<OBObject>> rvaxElementAccessibilityChildren(OBObject* object);
void rvaxEnsureChildrenAreLoaded(OBObject* object);
// Up the superview chain of a view, the view itself not tested; none for anything else.
Ref<OBObject> rvaxViewAncestorOfType(OBObject* object, const OBClass* cls);
// Sends the platform's "_accessibilityUnregister" (when it answers it) inside the guarded closure.
void rvaxAccessibilityUnregister(OBObject* object);
// Runs the text operation, then speaks the pasteboard's text with the operation's
// name (high priority); a second request within 0.2 s only runs.
void rvaxHandleTextOperationAction(OBObject* object, const std::string& action, const std::function<void()>& block);
