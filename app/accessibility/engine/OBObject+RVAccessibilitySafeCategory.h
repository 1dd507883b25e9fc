#pragma once
// What safe-category code uses on any object: guarded key-value reads that
// report a mismatch and answer an empty value, typed instance-variable reads,
// guarded casts, the guarded closure, associated values and the string joiner.
#include "platform/core/OBRuntime.h"
#include "platform/draw/geometry/GFAffineTransform.h"
#include "platform/draw/geometry/GFGeometry.h"
#include "platform/core/OBRange.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// The key-value read; an undefined key is caught (and reported) and answers none.
OBValue rvaxValueForKey(const OBObject* object, std::string_view key);
// The value when it is of the class (none: any) and its encoding one of those given (none: any).
OBValue rvaxValidatedValueForKey(const OBObject* object, std::string_view key, const OBClass* expectedClass,
                                 std::initializer_list<std::string_view> encodings);

// The same with the encodings of a list, ending at its first empty entry.
OBValue rvaxValidatedValueForKey(const OBObject* object, std::string_view key, const OBClass* expectedClass,
                                 std::span<const std::string> encodings);

// Copies the boxed structure of the key into destination when it has the stated
// encoding, else the fallback; both are as large as the encoding states. Answers
// whether the value was read. An encoding whose size cannot be told copies nothing.
bool rvaxStructValue(const OBObject* object, void* destination, std::string_view key, std::string_view encoding,
                     const void* fallback);
// The size of a value of the encoding ("{GFRect={GFPoint=dd}{GFSize=dd}}" is 32), 0 when it has none.
size_t rvaxSizeOfTypeEncoding(std::string_view encoding);

bool rvaxBoolValueForKey(const OBObject* object, std::string_view key);
int32_t rvaxIntValueForKey(const OBObject* object, std::string_view key);
uint32_t rvaxUnsignedIntValueForKey(const OBObject* object, std::string_view key);
int64_t rvaxIntegerValueForKey(const OBObject* object, std::string_view key);
uint64_t rvaxUnsignedIntegerValueForKey(const OBObject* object, std::string_view key);
float rvaxFloatValueForKey(const OBObject* object, std::string_view key);
double rvaxDoubleValueForKey(const OBObject* object, std::string_view key);
double rvaxTimeIntervalValueForKey(const OBObject* object, std::string_view key);
double rvaxGFFloatValueForKey(const OBObject* object, std::string_view key);
OBRange rvaxRangeValueForKey(const OBObject* object, std::string_view key);
GFPoint rvaxGFPointValueForKey(const OBObject* object, std::string_view key);
GFSize rvaxGFSizeValueForKey(const OBObject* object, std::string_view key);
GFRect rvaxGFRectValueForKey(const OBObject* object, std::string_view key);
// All six components 0 on a mismatch, not the identity.
GFAffineTransform rvaxGFAffineTransformValueForKey(const OBObject* object, std::string_view key);

// An instance variable's value, boxed, only when its encoding is the one stated
// (a bare class name states an object of that class). Storage is never handed out.
OBValue __RVAccessibilitySafeIvarForKey(const OBObject* object, std::string_view name, std::string_view encoding,
                                        bool* outShouldAbort = nullptr);
template <class T>
std::remove_cvref_t<T> rvaxIvarValueForKey(const OBObject* object, std::string_view name, bool* outShouldAbort = nullptr) {
    return obUnbox<T>(__RVAccessibilitySafeIvarForKey(object, name, obIvarEncoding<T>(), outShouldAbort));
}

// The object itself when the test passes, none otherwise.
OBObject* __RVAccessibilityCastAsSafeCategory(const OBClass* category, OBObject* object, bool validate,
                                              bool* outShouldAbort = nullptr);
OBObject* __RVAccessibilityCastAsClass(const OBClass* cls, OBObject* object, bool validate,
                                       bool* outShouldAbort = nullptr);
OBObject* __RVAccessibilityCastAsProtocol(const OBProtocol* protocol, OBObject* object, bool validate,
                                          bool* outShouldAbort = nullptr);

// Runs the closure; answers whether the caller must abort (an exception reported under crashing).
bool __RVAccessibilityPerformSafeBlock(const std::function<void()>& block);

// Associated values; the zero value removes the entry and a missing entry reads zero.
Ref<OBObject> __RVAccessibilityGetAssociatedObject(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedObject(const OBObject* object, const void* key, OBObject* value);
// Not retained: a zeroing weak entry, none once the value went.
void __RVAccessibilitySetAssociatedNonRetainedObject(const OBObject* object, const void* key, OBObject* value);
void __RVAccessibilitySetAssociatedCopiedObject(const OBObject* object, const void* key, const OBValue& value);
OBValue __RVAccessibilityGetAssociatedValue(const OBObject* object, const void* key);
bool __RVAccessibilityGetAssociatedBool(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedBool(const OBObject* object, const void* key, bool value);
uint64_t __RVAccessibilityGetAssociatedUnsignedInteger(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedUnsignedInteger(const OBObject* object, const void* key, uint64_t value);
OBRange __RVAccessibilityGetAssociatedRange(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedRange(const OBObject* object, const void* key, OBRange value);
double __RVAccessibilityGetAssociatedTimeInterval(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedTimeInterval(const OBObject* object, const void* key, double value);
double __RVAccessibilityGetAssociatedGFFloat(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedGFFloat(const OBObject* object, const void* key, double value);
GFRect __RVAccessibilityGetAssociatedGFRect(const OBObject* object, const void* key);
void __RVAccessibilitySetAssociatedGFRect(const OBObject* object, const void* key, GFRect value);

// Ends every item list of the joiner.
extern const std::string __RVAccessibilityStringForVariablesSentinel;
// Joins the non-empty items (strings; anything else counts as empty) up to the
// sentinel with ", " (comma) or " "; the first item is never taken for the sentinel.
std::string __RVAccessibilityStringForVariables(bool comma, std::initializer_list<OBValue> items);

// Whether the object conforms to the extras protocol and answers the selector;
// with checks on, a required method it lacks is reported.
bool rvaxRespondsToSelectorFromExtrasProtocol(const OBObject* object, OBSel selector, const OBProtocol* protocol,
                                              bool skipAssertions = false);
