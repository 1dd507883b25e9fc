/*
 * Keeps a program-wide list of the power assertions now held, guarded by gLock. make() adds an
 * assertion to the list and release() takes it off, whether the owner, the time-out block or the
 * destructor calls it. The list holds bare pointers and owns nothing, so the destructor's
 * release() is what keeps a destroyed assertion out of it.
 */
#include "platform/system/PSPowerAssertion.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>
#include <cerrno>
#include <mutex>

OB_REGISTERS(PSPowerAssertion);

namespace {
std::mutex gLock;
std::vector<const PSPowerAssertion*>& held() {
    // Allocated once and not freed, so the list still exists for assertions destroyed while the
    // program exits.
    static auto* assertions = new std::vector<const PSPowerAssertion*>();
    return *assertions;
}
}  // namespace

Ref<PSPowerAssertion> PSPowerAssertion::make(std::string_view type, std::string name, std::string reason, double timeoutSeconds, int* outError) {
    if (type != PSPowerAssertionTypePreventUserIdleSystemSleep || name.empty()) {
        if (outError) *outError = EINVAL;
        return nullptr;
    }
    Ref<PSPowerAssertion> assertion = adopt(new PSPowerAssertion(std::move(name), std::move(reason)));
    {
        std::lock_guard guard(gLock);
        held().push_back(assertion.get());
    }
    // Zero or a negative value sets no time-out. The block holds a weak reference, so a waiting
    // time-out does not prolong the assertion's life.
    if (timeoutSeconds > 0) {
        Weak<PSPowerAssertion> weak(assertion.get());
        obDispatchAfterSeconds(timeoutSeconds, obDispatchGetGlobalQueue(), [weak] {
            if (Ref<PSPowerAssertion> strong = weak.lock()) strong->release();
        });
    }
    return assertion;
}

PSPowerAssertion::~PSPowerAssertion() { release(); }

bool PSPowerAssertion::isHeld() const {
    std::lock_guard guard(gLock);
    return std::find(held().begin(), held().end(), this) != held().end();
}

void PSPowerAssertion::release() {
    std::lock_guard guard(gLock);
    // Changes nothing when the assertion is no longer listed, so a time-out that passes after an
    // early release has no effect.
    held().erase(std::remove(held().begin(), held().end(), this), held().end());
}

std::vector<std::string> PSPowerAssertion::heldAssertionNames() {
    std::lock_guard guard(gLock);
    std::vector<std::string> names;
    for (const auto* assertion : held()) names.push_back(assertion->name());
    return names;
}

void PSPowerAssertion::obRegister(OBRegistry& r) { r.def<PSPowerAssertion, OBObject>("PSPowerAssertion").factory(nullptr); }
