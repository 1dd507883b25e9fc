#include "arkivo/plugins/RKErrorInjection.h"

#include "platform/frameworks/rekeep/RKLog.h"

#include <cstdlib>

namespace {
constexpr const char* kFile = "RKErrorInjection";
// Plain process-wide state, as the tests that use it expect: no lock.
int64_t gCounter = -1;
bool gRepeats = false;
bool gDisabled = false;
int64_t gInjected = 0;
uint64_t gValue = 1;
}  // namespace

int64_t RKGetErrorInjectionCounterBase() {
    const char* base = std::getenv("RKErrorInjectionCounterBase");
    return base ? std::strtoll(base, nullptr, 10) : 0;
}

void RKSetErrorInjectionCounter(uint64_t counter) {
    gCounter = int64_t(counter) + RKGetErrorInjectionCounterBase();
    gRepeats = false;
    gInjected = 0;
    RK_LOG_DEFAULT(kFile, "RKSetErrorInjectionCounter", "*** Setting error injection counter to %ld ***", long(gCounter));
}

int64_t RKGetErrorInjectionCounter() { return gCounter; }

bool RKShouldInjectError() {
    if (gDisabled || gCounter < 0) return false;
    if (gCounter > 0) {
        --gCounter;
        return false;
    }
    RK_LOG_DEFAULT(kFile, "RKShouldInjectError", "*** Injecting error ***");
    if (gRepeats) ++gInjected;
    else gCounter = -1;
    return true;
}

void RKSetErrorInjectionDisabled(bool disabled) { gDisabled = disabled; }
void RKSetErrorInjectionRepeats(bool repeats) { gRepeats = repeats; }
int64_t RKGetInjectedErrorCount() { return gInjected; }
uint64_t RKGetErrorInjectionValue() { return gValue; }
void RKSetErrorInjectionValue(uint64_t value) { gValue = value; }
