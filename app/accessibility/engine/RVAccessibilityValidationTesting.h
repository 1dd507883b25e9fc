#pragma once
// Test support: sets the two preferences, reads the flags afresh and collects
// the validation log lines while it lives.
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBUserDefaults.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>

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
        usePrivateDeviceRoot();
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

private:
    // The preference domain is a file other test programs write too: this process keeps
    // its own, and clears those of processes that died (a death test's child aborts).
    static void usePrivateDeviceRoot() {
        static bool done = [] {
            namespace fs = std::filesystem;
            const std::string prefix = "rvax-device-";
            std::error_code ignored;
            for (const fs::directory_entry& e : fs::directory_iterator(fs::temp_directory_path(), ignored)) {
                std::string name = e.path().filename().string();
                if (name.rfind(prefix, 0) != 0) continue;
                pid_t pid = pid_t(std::atol(name.c_str() + prefix.size()));
                if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ignored);
            }
            static const std::string folder = (fs::temp_directory_path() / (prefix + std::to_string(::getpid()))).string();
            fs::create_directories(folder, ignored);
            OBDeviceRoot::setPath(folder);
            std::atexit([] {
                std::error_code quiet;
                std::filesystem::remove_all(folder, quiet);
            });
            return true;
        }();
        (void)done;
    }
};
