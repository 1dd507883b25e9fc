#pragma once
// Test support: a call that must stop the process while validation checks are
// on, after writing the given line (empty: any).
#include "app/accessibility/engine/RVAccessibilityValidationTesting.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>

inline void expectStopsWhileChecking(const std::function<void()>& call, const char* line) {
    EXPECT_EXIT(
        {
            RVAccessibilityValidationCapture::setPreferences(true, false);
            call();
            std::exit(0);
        },
        testing::KilledBySignal(SIGABRT), line);
}
