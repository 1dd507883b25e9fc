#pragma once
// Error injection for tests: a process-wide counter that makes the (n+1)-th
// following question answer yes, once or (with the repeat flag) from then on.
// The environment's "RKErrorInjectionCounterBase" shifts every counter set.

#include <cstdint>

int64_t RKGetErrorInjectionCounterBase();
void RKSetErrorInjectionCounter(uint64_t counter);
int64_t RKGetErrorInjectionCounter();
bool RKShouldInjectError();
void RKSetErrorInjectionDisabled(bool disabled);
void RKSetErrorInjectionRepeats(bool repeats);
int64_t RKGetInjectedErrorCount();
uint64_t RKGetErrorInjectionValue();
void RKSetErrorInjectionValue(uint64_t value);
