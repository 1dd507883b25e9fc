/*
 * Runs an operation known only by its class name. A runner registered under that name supplies the
 * outcome, or else the service seams do; the outcome's error sets the operation's error and
 * success, and the rest is kept for reading by key. One lock guards the table of runners, and
 * another in each operation guards its settings and results.
 */
#include "vendord/frame/FrameServiceOperation.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "vendord/frame/FrameServiceSeams.h"

#include <cctype>
#include <map>

OB_REGISTERS(FrameServiceOperation);

namespace {

std::mutex gRunnersLock;

// Built on first use, so a runner can be registered during static initialisation.
std::map<std::string, FrameServiceOperation::Runner>& runners() {
    static std::map<std::string, FrameServiceOperation::Runner> table;
    return table;
}

// Returns a copy, so the runner is called after the table's lock is let go and may register others
// itself.
FrameServiceOperation::Runner runnerFor(const std::string& className) {
    std::lock_guard lock(gRunnersLock);
    auto found = runners().find(className);
    return found == runners().end() ? nullptr : found->second;
}

}  // namespace

void FrameServiceOperation::setRunnerForClassName(const std::string& className, Runner runner) {
    std::lock_guard lock(gRunnersLock);
    // A second runner under the same name replaces the first.
    runners()[className] = std::move(runner);
}

Ref<FrameServiceOperation> FrameServiceOperation::make(std::string className, OBArray initArguments) {
    return adopt(new FrameServiceOperation(std::move(className), std::move(initArguments)));
}

void FrameServiceOperation::setSetting(std::string_view key, OBValue value) {
    std::string setter = "set" + std::string(key) + ":";
    // Index 3 is the key's first letter: "userAgent" gives "setUserAgent:". An empty key leaves
    // the colon there, which toupper doesn't change.
    setter[3] = char(std::toupper(static_cast<unsigned char>(setter[3])));
    FrameServiceSeams::shared()->record("-[" + _className + " " + setter + "]", {value});
    std::lock_guard lock(_lock);
    _settings.set(std::string(key), std::move(value));
}

OBValue FrameServiceOperation::setting(std::string_view key) const {
    std::lock_guard lock(_lock);
    return _settings[key];
}

OBValue FrameServiceOperation::result(std::string_view key) const {
    // The error is kept by the operation and not looked up in the results, so it is answered
    // without the lock.
    if (key == "error") return OBValue(error());
    std::lock_guard lock(_lock);
    return _results[key];
}

std::string FrameServiceOperation::description() const {
    if (runnerFor(_className)) return obStringWithFormat("<%@: %p>", _className, this);
    return obStringWithFormat("<%@ (not built here): %p>", _className, this);
}

void FrameServiceOperation::run() {
    Runner runner = runnerFor(_className);
    OBDictionary outcome = runner ? runner(this) : FrameServiceSeams::shared()->outcomeOfOperation(this);
    // Must be read before the outcome is moved into the results.
    setError(outcome["error"].objectAs<OBError>());
    setSuccess(!error());
    // Locked only for the store: a runner may read or change settings while it works, and the
    // mutex isn't recursive.
    std::lock_guard lock(_lock);
    _results = std::move(outcome);
}

void FrameServiceOperation::obRegister(OBRegistry& r) {
    r.def<FrameServiceOperation, VIOperation>("FrameServiceOperation");
}
