#pragma once
// The validation policy of the safe categories: the three process-wide flags
// read once from "ReportValidationErrors" and "CrashOnValidationErrors", the
// reporting function with its deferred abort, and the validators that check a
// class, method, variable or protocol by name.
#include "platform/core/OBStringFormat.h"

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

bool RVAccessibilityShouldPerformValidationChecks();
bool RVAccessibilityShouldCrashOnValidationError();
bool RVAccessibilityShouldCrashOnValidationErrorAfterLaunch();

// Writes "*** RVAccessibility validation error: <message>" and answers whether the
// caller must abort now. With defer set, the first crashing report schedules the
// abort 0.1 s later on the main queue instead and answers no.
[[noreturn]] void RVAccessibilityAbort();
bool RVAccessibilityHandleValidationError(bool shouldCrash, bool shouldDefer, const std::string& message);

template <class... A>
bool __RVAccessibilityHandleValidationErrorWithDescription(bool shouldCrash, bool shouldDefer, std::string_view format,
                                                           const A&... args) {
    return RVAccessibilityHandleValidationError(shouldCrash, shouldDefer, obStringWithFormat(format, args...));
}

// Reports with the after-launch flag, not deferred, and aborts when told to:
// what checks made during normal operation do.
template <class... A>
void RVAccessibilityReportAfterLaunch(std::string_view format, const A&... args) {
    if (__RVAccessibilityHandleValidationErrorWithDescription(RVAccessibilityShouldCrashOnValidationErrorAfterLaunch(),
                                                              false, format, args...))
        RVAccessibilityAbort();
}
// Reports with the crash flag, deferred: what installation and the validation pass do.
template <class... A>
void RVAccessibilityReportDeferred(std::string_view format, const A&... args) {
    if (__RVAccessibilityHandleValidationErrorWithDescription(RVAccessibilityShouldCrashOnValidationError(), true,
                                                              format, args...))
        RVAccessibilityAbort();
}

// Writes one line where the validation lines go.
void RVAccessibilityLogLine(const std::string& line);

// Test hooks: where the log lines go (standard error by default), and flags read
// afresh from the preferences on next use.
void RVAccessibilitySetValidationLogSink(std::function<void(const std::string&)> sink);
void RVAccessibilityResetValidationFlagsForTesting();

// The validators; each does nothing unless reporting is on, and answers whether it passed.
bool __RVAccessibilityValidateClass(std::string_view className);
bool __RVAccessibilityValidateIsKindOfClass(std::string_view className, std::string_view ancestorName);
bool __RVAccessibilityValidateInstanceMethod(std::string_view className, std::string_view selector);
bool __RVAccessibilityValidateClassMethod(std::string_view className, std::string_view selector);
// Argument encodings end at the list's end or at its first empty entry.
bool __RVAccessibilityValidateInstanceMethodComplete(std::string_view className, std::string_view selector,
                                                     std::string_view returnEncoding,
                                                     std::initializer_list<std::string_view> arguments);
bool __RVAccessibilityValidateClassMethodComplete(std::string_view className, std::string_view selector,
                                                  std::string_view returnEncoding,
                                                  std::initializer_list<std::string_view> arguments);
// The same with the argument encodings of a table row.
bool __RVAccessibilityValidateInstanceMethodComplete(std::string_view className, std::string_view selector,
                                                     std::string_view returnEncoding,
                                                     std::span<const std::string_view> arguments);
bool __RVAccessibilityValidateClassMethodComplete(std::string_view className, std::string_view selector,
                                                  std::string_view returnEncoding,
                                                  std::span<const std::string_view> arguments);
bool __RVAccessibilityValidateIvar(std::string_view className, std::string_view ivarName);
bool __RVAccessibilityValidateIvarType(std::string_view className, std::string_view ivarName,
                                       std::string_view expectedEncoding);
bool __RVAccessibilityValidateProtocolMethod(std::string_view protocolName, std::string_view selector, bool required,
                                             bool instance);

// Stated and actual encodings are equal byte-wise, or when the actual one is the
// object encoding of the stated text (a bare class name for an object of it).
bool RVAccessibilityEncodingsMatch(std::string_view stated, std::string_view actual);
