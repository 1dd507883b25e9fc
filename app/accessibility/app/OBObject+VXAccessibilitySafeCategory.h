#pragma once
// The common core's guarded reads, casts, closure runner, associated values,
// joiner and coordinate conversions on any object: the engine's under the
// common core's names. The reads are also operations of every object
// ("vxaxValueForKey:" and its typed twins), so code found by name reaches them.
#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

inline OBValue vxaxValueForKey(const OBObject* object, std::string_view key) { return rvaxValueForKey(object, key); }
inline bool vxaxBoolValueForKey(const OBObject* object, std::string_view key) {
    return rvaxBoolValueForKey(object, key);
}
inline int32_t vxaxIntValueForKey(const OBObject* object, std::string_view key) {
    return rvaxIntValueForKey(object, key);
}
inline int64_t vxaxIntegerValueForKey(const OBObject* object, std::string_view key) {
    return rvaxIntegerValueForKey(object, key);
}
inline double vxaxDoubleValueForKey(const OBObject* object, std::string_view key) {
    return rvaxDoubleValueForKey(object, key);
}
inline double vxaxTimeIntervalValueForKey(const OBObject* object, std::string_view key) {
    return rvaxTimeIntervalValueForKey(object, key);
}
inline double vxaxGFFloatValueForKey(const OBObject* object, std::string_view key) {
    return rvaxGFFloatValueForKey(object, key);
}
inline OBRange vxaxRangeValueForKey(const OBObject* object, std::string_view key) {
    return rvaxRangeValueForKey(object, key);
}
inline GFRect vxaxGFRectValueForKey(const OBObject* object, std::string_view key) {
    return rvaxGFRectValueForKey(object, key);
}
// An instance variable's value, boxed, only when its encoding is the one stated.
template <class T>
std::remove_cvref_t<T> vxaxIvarValueForKey(const OBObject* object, std::string_view name, bool* outShouldAbort = nullptr) {
    return rvaxIvarValueForKey<T>(object, name, outShouldAbort);
}

// The object itself when the test passes, none otherwise; callers stop the process on an abort answer.
inline OBObject* __VXAccessibilityCastAsClass(const OBClass* cls, OBObject* object, bool validate,
                                              bool* outShouldAbort = nullptr) {
    return __RVAccessibilityCastAsClass(cls, object, validate, outShouldAbort);
}
inline OBObject* __VXAccessibilityCastAsProtocol(const OBProtocol* protocol, OBObject* object, bool validate,
                                                 bool* outShouldAbort = nullptr) {
    return __RVAccessibilityCastAsProtocol(protocol, object, validate, outShouldAbort);
}
inline OBObject* __VXAccessibilityCastAsSafeCategory(const OBClass* category, OBObject* object, bool validate,
                                                     bool* outShouldAbort = nullptr) {
    return __RVAccessibilityCastAsSafeCategory(category, object, validate, outShouldAbort);
}
// Runs the closure; answers whether the caller must abort (an exception reported under crashing).
inline bool __VXAccessibilityPerformSafeBlock(const std::function<void()>& block) {
    return __RVAccessibilityPerformSafeBlock(block);
}

inline Ref<OBObject> __VXAccessibilityGetAssociatedObject(const OBObject* object, const void* key) {
    return __RVAccessibilityGetAssociatedObject(object, key);
}
inline void __VXAccessibilitySetAssociatedObject(const OBObject* object, const void* key, OBObject* value) {
    __RVAccessibilitySetAssociatedObject(object, key, value);
}
inline void __VXAccessibilitySetAssociatedNonRetainedObject(const OBObject* object, const void* key, OBObject* value) {
    __RVAccessibilitySetAssociatedNonRetainedObject(object, key, value);
}
inline void __VXAccessibilitySetAssociatedCopiedObject(const OBObject* object, const void* key, const OBValue& value) {
    __RVAccessibilitySetAssociatedCopiedObject(object, key, value);
}
inline OBValue __VXAccessibilityGetAssociatedValue(const OBObject* object, const void* key) {
    return __RVAccessibilityGetAssociatedValue(object, key);
}

// Ends every item list of the joiner.
extern const std::string __VXAccessibilityStringForVariablesSentinel;
// Joins the non-empty strings up to the sentinel with ", "; the first item is
// never taken for the sentinel. Items are taken as plain text, never as formats
// (a "%@" in a title is spoken as written), each cut to the bound below.
std::string __VXAccessibilityStringForVariables(std::initializer_list<OBValue> items);
// What one part of a spoken text may hold, in UTF-16 code units (the platform's length).
inline constexpr uint64_t VXAccessibilitySpokenPartMaximumLength = 1024;
// The text cut to that bound at a whole user-perceived character, for a book's
// title, author, genre or note before it is joined or put into a format.
std::string VXAccessibilityBoundedSpokenPart(std::string_view text);

// Runs the closure on the main queue after the delay, taken in whole nanoseconds.
void VXAccessibilityPerformBlockOnMainThreadAfterDelay(std::function<void()> block, double seconds);

// A rectangle in the view's coordinates to screen coordinates, and back; an
// object that is not in a window (or not a view) keeps the rectangle.
GFRect vxaxFrameFromBounds(const OBObject* view, GFRect bounds);
GFRect vxaxFrameToBounds(const OBObject* view, GFRect frame);
