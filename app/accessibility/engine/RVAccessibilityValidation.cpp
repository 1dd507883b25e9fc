/*
 * Compares stated class, method, ivar and protocol names and type encodings with what the runtime
 * registry holds. Each validating function first asks whether checks are on and returns true if
 * they are not, so true means that there is no complaint, not that the thing exists. A failed
 * check is passed to RVAccessibilityReportDeferred and returns false.
 * RVAccessibilityHandleValidationError writes an error out and decides between carrying on,
 * telling its caller to stop, and aborting shortly afterwards. The switches come from user
 * defaults and are cached after the first read.
 */
#include "app/accessibility/engine/RVAccessibilityValidation.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBIvar.h"
#include "platform/core/OBProtocol.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

constexpr std::string_view kPreferencesDomain = "com.orivane.Accessibility";

struct Flags {
    bool report = false;
    bool crash = false;
    bool crashAfterLaunch = false;
};

// The lock and the cache are function-local statics, built on first use, so they are ready even
// for a caller that runs during static initialisation.
std::mutex& flagsLock() {
    static std::mutex m;
    return m;
}
std::optional<Flags>& cachedFlags() {
    static std::optional<Flags> f;
    return f;
}

Flags flags() {
    // Held while the preferences are read, so that threads arriving together at the first call
    // fill the cache once.
    std::lock_guard lock(flagsLock());
    std::optional<Flags>& f = cachedFlags();
    if (!f) {
        Flags made;
        // Without a defaults object all three flags stay false and the checks are off.
        Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName(std::string(kPreferencesDomain));
        made.crash = d && d->boolForKey("CrashOnValidationErrors");
        // Crashing implies reporting. The validating functions return early when report is false,
        // so with the crash preference alone no failure would otherwise be found.
        made.report = (d && d->boolForKey("ReportValidationErrors")) || made.crash;
        made.crashAfterLaunch = made.crash;
        f = made;
    }
    // Returns a copy, which the caller can use after the lock is released, even if the cache is
    // reset meanwhile.
    return *f;
}

std::function<void(const std::string&)>& logSink() {
    static std::function<void(const std::string&)> sink;
    return sink;
}

void writeLine(const std::string& line) {
    // A sink replaces stderr and gets the line without a newline; stderr output adds one.
    if (logSink()) logSink()(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

// Lasts for the whole process. Resetting the cached flags does not rearm it.
std::once_flag deferredAbortScheduled;

OBClass* classNamed(std::string_view name) { return OBRegistry::shared().classNamed(name); }

// Looks up a method that can really be called: a null class, an unknown selector and a method
// without an implementation all give null.
const OBMethod* liveMethod(const OBClass* cls, std::string_view selector) {
    const OBMethod* m = cls ? cls->lookupMethod(obSel(selector)) : nullptr;
    return m && m->implementation() ? m : nullptr;
}

// Shared by the instance and class variants, which differ in searching the class or its metaclass.
// A missing class or method ends the check, as nothing is left to compare; type differences are
// all collected, so one call can report several.
bool validateComplete(bool classSide, std::string_view className, std::string_view selector,
                      std::string_view returnEncoding, std::span<const std::string_view> arguments) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBClass* cls = classNamed(className);
    if (!cls) {
        RVAccessibilityReportDeferred("Class missing: %@", className);
        return false;
    }
    const OBMethod* method = liveMethod(classSide ? cls->metaclass() : cls, selector);
    if (!method) {
        RVAccessibilityReportDeferred(classSide ? "Class method missing: -[%@ %@]" : "Instance method missing: -[%@ %@]",
                                      className, selector);
        return false;
    }
    bool passed = true;
    if (!RVAccessibilityEncodingsMatch(returnEncoding, method->returnEncoding())) {
        RVAccessibilityReportDeferred("Return type is different for method: -[%@ %@]. Actual: %s, Stated: %s",
                                      className, selector, method->returnEncoding(), returnEncoding);
        passed = false;
    }
    // Arguments 0 and 1 are the receiver and the selector. A method taking one double has a count
    // of 3, hence 1 parameter here, and its encoding is read at index 0 + 2.
    const unsigned parameters = method->argumentCount() - 2;
    unsigned stated = 0;
    for (std::string_view argument : arguments) {
        // An empty stated encoding ends the list, and the comparison goes no further than the
        // method's own parameters.
        if (stated >= parameters || argument.empty()) break;
        std::string actual = method->argumentEncoding(stated + 2);
        if (!RVAccessibilityEncodingsMatch(argument, actual)) {
            // An argument without an encoding is shown as an underscore, so that the message has
            // no gap.
            RVAccessibilityReportDeferred("Argument type is different for method: -[%@ %@]. Actual: %s, Stated: %s",
                                          className, selector, actual.empty() ? std::string("_") : actual, argument);
            passed = false;
        }
        ++stated;
    }
    // With two parameters and one stated argument, this reports "Actual: 2, Stated: 1".
    if (stated < parameters) {
        RVAccessibilityReportDeferred("Argument count is different for method: -[%@ %@]. Actual: %u, Stated: %u",
                                      className, selector, parameters, stated);
        passed = false;
    }
    return passed;
}

}  // namespace

bool RVAccessibilityShouldPerformValidationChecks() { return flags().report; }
bool RVAccessibilityShouldCrashOnValidationError() { return flags().crash; }
bool RVAccessibilityShouldCrashOnValidationErrorAfterLaunch() { return flags().crashAfterLaunch; }

void RVAccessibilityAbort() { std::abort(); }

// A true result tells the caller to stop at once, and is given just when shouldCrash is set and
// shouldDefer is not. In the deferred case the abort is scheduled here and the caller carries on
// with false.
bool RVAccessibilityHandleValidationError(bool shouldCrash, bool shouldDefer, const std::string& message) {
    writeLine("*** RVAccessibility validation error: " + message);
    if (!shouldCrash) return false;
    if (!shouldDefer) return true;
    // A burst of failures schedules a single abort. The 0.1 s leave room for further errors to be
    // written, and the closing line then points back to them.
    std::call_once(deferredAbortScheduled, [] {
        obDispatchAfterSeconds(0.1, obDispatchGetMainQueue(), [] {
            writeLine("*** RVAccessibility validation error: see log output above.");
            RVAccessibilityAbort();
        });
    });
    return false;
}

void RVAccessibilityLogLine(const std::string& line) { writeLine(line); }

// Setting an empty function sends the output back to stderr.
void RVAccessibilitySetValidationLogSink(std::function<void(const std::string&)> sink) { logSink() = std::move(sink); }

void RVAccessibilityResetValidationFlagsForTesting() {
    std::lock_guard lock(flagsLock());
    // The next question about a flag reads the preferences again, so a test can change them and
    // then call this.
    cachedFlags().reset();
}

bool RVAccessibilityEncodingsMatch(std::string_view stated, std::string_view actual) {
    // An empty encoding matches nothing, not even another empty one. The ivar type check relies on
    // this.
    if (stated.empty() || actual.empty()) return false;
    if (stated == actual) return true;
    // Lets a class be stated by its bare name. OBObject has 8 characters and @"OBObject" has 11,
    // the extra 3 being the at sign and two quotes. The size is tested first, so the substr calls
    // stay within range.
    return actual.size() == stated.size() + 3 && actual.substr(0, 2) == "@\"" && actual.back() == '"' &&
           actual.substr(2, stated.size()) == stated;
}

bool __RVAccessibilityValidateClass(std::string_view className) {
    if (!RVAccessibilityShouldPerformValidationChecks() || classNamed(className)) return true;
    RVAccessibilityReportDeferred("Class not present: %@", className);
    return false;
}

bool __RVAccessibilityValidateIsKindOfClass(std::string_view className, std::string_view ancestorName) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBClass* cls = classNamed(className);
    OBClass* ancestor = classNamed(ancestorName);
    // The ancestor has to be a strict one: a class given as its own ancestor is reported.
    if (cls && ancestor && cls != ancestor && cls->isSubclassOf(ancestor)) return true;
    RVAccessibilityReportDeferred("%@ is not a kind of %@", className, ancestorName);
    return false;
}

bool __RVAccessibilityValidateInstanceMethod(std::string_view className, std::string_view selector) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBClass* cls = classNamed(className);
    const OBMethod* found = liveMethod(cls, selector);
    // Lookup can also find an inherited method, so the owner is compared: the class must define
    // the method itself.
    if (found && found->owner() == cls) return true;
    RVAccessibilityReportDeferred("%@ Instance method not present: %@", className, selector);
    return false;
}

bool __RVAccessibilityValidateClassMethod(std::string_view className, std::string_view selector) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBClass* cls = classNamed(className);
    // There is no owner comparison on the class side, so a class method found through a superclass
    // passes.
    if (cls && liveMethod(cls->metaclass(), selector)) return true;
    RVAccessibilityReportDeferred("%@ Class method not present: %@", className, selector);
    return false;
}

bool __RVAccessibilityValidateInstanceMethodComplete(std::string_view className, std::string_view selector,
                                                     std::string_view returnEncoding,
                                                     std::span<const std::string_view> arguments) {
    return validateComplete(false, className, selector, returnEncoding, arguments);
}

bool __RVAccessibilityValidateClassMethodComplete(std::string_view className, std::string_view selector,
                                                  std::string_view returnEncoding,
                                                  std::span<const std::string_view> arguments) {
    return validateComplete(true, className, selector, returnEncoding, arguments);
}

bool __RVAccessibilityValidateInstanceMethodComplete(std::string_view className, std::string_view selector,
                                                     std::string_view returnEncoding,
                                                     std::initializer_list<std::string_view> arguments) {
    // Building the span explicitly selects the span overload; passing the list on would call this
    // function again. The list's storage lasts for the call, so the span stays valid.
    return __RVAccessibilityValidateInstanceMethodComplete(className, selector, returnEncoding,
                                                           std::span<const std::string_view>(arguments.begin(), arguments.size()));
}

bool __RVAccessibilityValidateClassMethodComplete(std::string_view className, std::string_view selector,
                                                  std::string_view returnEncoding,
                                                  std::initializer_list<std::string_view> arguments) {
    return __RVAccessibilityValidateClassMethodComplete(className, selector, returnEncoding,
                                                        std::span<const std::string_view>(arguments.begin(), arguments.size()));
}

bool __RVAccessibilityValidateIvar(std::string_view className, std::string_view ivarName) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBClass* cls = classNamed(className);
    if (cls && cls->ivarNamed(ivarName)) return true;
    RVAccessibilityReportDeferred("%@ : Ivar not present: %s", className, ivarName);
    return false;
}

bool __RVAccessibilityValidateIvarType(std::string_view className, std::string_view ivarName,
                                       std::string_view expectedEncoding) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBClass* cls = classNamed(className);
    const OBIvar* ivar = cls ? cls->ivarNamed(ivarName) : nullptr;
    // A missing class or ivar leaves this empty, which no stated encoding matches, so absence and
    // a wrong type end in the same report, with nothing after "was:" when the ivar is absent.
    std::string actual = ivar ? ivar->encoding() : std::string();
    if (RVAccessibilityEncodingsMatch(expectedEncoding, actual)) return true;
    RVAccessibilityReportDeferred("%@ : Ivar is not the right type: %s [Should be: %s was: %s]", className, ivarName,
                                  expectedEncoding, actual);
    return false;
}

bool __RVAccessibilityValidateProtocolMethod(std::string_view protocolName, std::string_view selector, bool required,
                                             bool instance) {
    if (!RVAccessibilityShouldPerformValidationChecks()) return true;
    OBProtocol* protocol = OBRegistry::shared().protocolNamed(protocolName);
    if (protocol && protocol->methodDescription(obSel(selector), required, instance)) return true;
    // With required true and instance false the text reads "Protocol required class method not
    // present", so the message names the kind that was asked for. An unknown protocol gives the
    // same report.
    RVAccessibilityReportDeferred("%@ Protocol %@ %@ method not present: %@", protocolName,
                                  std::string(required ? "required" : "optional"),
                                  std::string(instance ? "instance" : "class"), selector);
    return false;
}
