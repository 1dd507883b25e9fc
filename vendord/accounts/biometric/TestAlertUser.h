#pragma once
// Plays the user at the device's alerts for the biometric tests: waits for the next alert and answers it.

#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSUserAlert.h"

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

class TestAlertUser {
public:
    // The next alert not yet answered; none after half a minute (a loaded machine is slow to show one).
    std::optional<PSUserAlert::Pending> next() {
        std::optional<PSUserAlert::Pending> found;
        OBTestPump::runUntil(
            [&] {
                for (const PSUserAlert::Pending& p : PSUserAlert::pendingAlerts())
                    if (!_answered.count(p.identifier)) {
                        found = p;
                        return true;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return false;
            },
            30);
        return found;
    }
    // Answers the next alert, giving back its title.
    std::string answer(uint64_t response, std::vector<std::string> texts = {}) {
        std::optional<PSUserAlert::Pending> p = next();
        if (!p) return "(no alert)";
        _answered.insert(p->identifier);
        PSUserAlert::respondToAlert(p->identifier, response, texts);
        return p->dictionary[PSUserAlertHeaderKey].string();
    }

private:
    std::set<int64_t> _answered;
};
