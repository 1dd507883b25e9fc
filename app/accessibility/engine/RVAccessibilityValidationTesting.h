#pragma once
// Test support: sets the two preferences, reads the flags afresh and collects
// the validation log lines while it lives.
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBUserDefaults.h"

#include <string>
#include <vector>

class RVAccessibilityValidationCapture {
public:
    explicit RVAccessibilityValidationCapture(bool report = true, bool crash = false) {
        setPreferences(report, crash);
        RVAccessibilitySetValidationLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~RVAccessibilityValidationCapture() {
        RVAccessibilitySetValidationLogSink(nullptr);
        setPreferences(false, false);
    }
    static void setPreferences(bool report, bool crash) {
        Ref<OBUserDefaults> d = OBUserDefaults::makeWithSuiteName("com.orivane.Accessibility");
        d->setBool(report, "ReportValidationErrors");
        d->setBool(crash, "CrashOnValidationErrors");
        RVAccessibilityResetValidationFlagsForTesting();
    }
    bool logged(const std::string& text) const {
        for (const std::string& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines;
};
