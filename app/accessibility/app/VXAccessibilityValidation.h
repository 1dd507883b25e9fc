/*
 * Hands each call on to the engine's function of the matching name and keeps no state of its own,
 * so both cores work from the same flags. Callers ask a flag or run a validator and act on the
 * answer; writing a line and aborting are separate calls, and neither wrapper looks at a flag
 * first.
 */
#pragma once
// The common core's validation policy: the engine's flags, report line and
// validators under the common core's names (one preference domain for both).
#include "app/accessibility/engine/RVAccessibilityValidation.h"

#include <string>
#include <string_view>

// Asked before a report is made: VXAccessibilityReportMissingString returns at once when this is
// false, with no line and no stop.
inline bool VXAccessibilityShouldPerformValidationChecks() { return RVAccessibilityShouldPerformValidationChecks(); }
inline bool VXAccessibilityShouldCrashOnValidationError() { return RVAccessibilityShouldCrashOnValidationError(); }
inline bool VXAccessibilityShouldCrashOnValidationErrorAfterLaunch() {
    return RVAccessibilityShouldCrashOnValidationErrorAfterLaunch();
}

// Writes the validation line; answers whether the caller must abort now. Callers
// pass the crash-after-launch flag (VXAccessibilityShouldCrashOnValidationErrorAfterLaunch).
template <class... A>
bool __VXAccessibilityHandleValidationErrorWithDescription(bool shouldCrash, std::string_view format,
                                                           const A&... args) {
    // Passes a fixed false as the engine's second argument, which callers here can't set. A true
    // answer leaves the stop to the caller, who follows it with VXAccessibilityAbort.
    return __RVAccessibilityHandleValidationErrorWithDescription(shouldCrash, false, format, args...);
}
// Reports with the after-launch flag and stops the process when told to.
template <class... A>
void VXAccessibilityReportAfterLaunch(std::string_view format, const A&... args) {
    // No answer comes back, so the caller has no abort to make, unlike after the function above.
    RVAccessibilityReportAfterLaunch(format, args...);
}
// Asks no flag here, so callers check first. The noreturn mark lets the compiler treat code after
// the call as unreachable; coming back from it would be undefined behaviour.
[[noreturn]] inline void VXAccessibilityAbort() { RVAccessibilityAbort(); }
inline void VXAccessibilityLogLine(const std::string& line) { RVAccessibilityLogLine(line); }

inline bool __VXAccessibilityValidateClass(std::string_view className) {
    return __RVAccessibilityValidateClass(className);
}
// Class first, ancestor second: both are string views, so swapped names still compile.
inline bool __VXAccessibilityValidateIsKindOfClass(std::string_view className, std::string_view ancestorName) {
    return __RVAccessibilityValidateIsKindOfClass(className, ancestorName);
}
inline bool __VXAccessibilityValidateInstanceMethod(std::string_view className, std::string_view selector) {
    return __RVAccessibilityValidateInstanceMethod(className, selector);
}
// Has the same parameters as the instance check above, so picking the wrong one of the two
// compiles and asks about the other side of the class.
inline bool __VXAccessibilityValidateClassMethod(std::string_view className, std::string_view selector) {
    return __RVAccessibilityValidateClassMethod(className, selector);
}
inline bool __VXAccessibilityValidateInstanceMethodComplete(std::string_view className, std::string_view selector,
                                                            std::string_view returnEncoding,
                                                            std::initializer_list<std::string_view> arguments) {
    return __RVAccessibilityValidateInstanceMethodComplete(className, selector, returnEncoding, arguments);
}
inline bool __VXAccessibilityValidateClassMethodComplete(std::string_view className, std::string_view selector,
                                                         std::string_view returnEncoding,
                                                         std::initializer_list<std::string_view> arguments) {
    return __RVAccessibilityValidateClassMethodComplete(className, selector, returnEncoding, arguments);
}
// Takes encodings already stored in a run, such as an array or a vector. The span owns nothing, so
// that storage must live until the call returns; a braced list in the call picks the overload
// above.
inline bool __VXAccessibilityValidateInstanceMethodComplete(std::string_view className, std::string_view selector,
                                                            std::string_view returnEncoding,
                                                            std::span<const std::string_view> arguments) {
    return __RVAccessibilityValidateInstanceMethodComplete(className, selector, returnEncoding, arguments);
}
inline bool __VXAccessibilityValidateClassMethodComplete(std::string_view className, std::string_view selector,
                                                         std::string_view returnEncoding,
                                                         std::span<const std::string_view> arguments) {
    return __RVAccessibilityValidateClassMethodComplete(className, selector, returnEncoding, arguments);
}
inline bool __VXAccessibilityValidateIvar(std::string_view className, std::string_view ivarName) {
    return __RVAccessibilityValidateIvar(className, ivarName);
}
inline bool __VXAccessibilityValidateIvarType(std::string_view className, std::string_view ivarName,
                                              std::string_view expectedEncoding) {
    return __RVAccessibilityValidateIvarType(className, ivarName, expectedEncoding);
}
// Two flags side by side: required comes before instance, and a swap still compiles.
inline bool __VXAccessibilityValidateProtocolMethod(std::string_view protocolName, std::string_view selector,
                                                    bool required, bool instance) {
    return __RVAccessibilityValidateProtocolMethod(protocolName, selector, required, instance);
}
