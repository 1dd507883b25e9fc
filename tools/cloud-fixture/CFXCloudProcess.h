#pragma once
// The loopback cloud backup service as a process of its own, for the cloud
// library's tests: starts `cloud-fixture` with the words given, under the current
// device root, and ends it (SIGTERM) when destroyed.

#include "platform/core/OBValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBTestProcess;

class CFXCloudProcess {
public:
    explicit CFXCloudProcess(const std::vector<std::string>& arguments = {});
    ~CFXCloudProcess();
    CFXCloudProcess(const CFXCloudProcess&) = delete;
    CFXCloudProcess& operator=(const CFXCloudProcess&) = delete;

    // Whether it printed its address; when not, `firstLine` says what it printed instead.
    bool isRunning() const noexcept { return _port > 0; }
    const std::string& firstLine() const noexcept { return _firstLine; }
    int port() const noexcept { return _port; }
    // "http://127.0.0.1:<port><path>"
    std::string URLString(std::string_view path) const;

    // The fixture's own routes (JSON): false when refused.
    bool addFault(const std::string& json);
    bool clearFaults();
    bool changeScenario(const std::string& json);
    OBValue requests();
    OBValue state();

    static std::string programPath();

private:
    std::unique_ptr<OBTestProcess> _process;
    std::string _firstLine;
    int _port = 0;
};
