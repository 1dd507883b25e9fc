#pragma once
// The loopback store as a process of its own, for the end-to-end tests of the
// purchase, queue and download rows: starts `store-fixture` with the words
// given, under the current device root, and ends it (SIGTERM) when destroyed.

#include "platform/core/OBValue.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBTestProcess;

class SFXStoreProcess {
public:
    explicit SFXStoreProcess(const std::vector<std::string>& arguments = {});
    ~SFXStoreProcess();
    SFXStoreProcess(const SFXStoreProcess&) = delete;
    SFXStoreProcess& operator=(const SFXStoreProcess&) = delete;

    // Whether it printed its address; when not, `firstLine` says what it printed instead.
    bool isRunning() const noexcept { return _port > 0; }
    const std::string& firstLine() const noexcept { return _firstLine; }
    int port() const noexcept { return _port; }
    // With "--tls": the HTTPS listener's port, from its second line (0 when it printed none).
    int securePort() const noexcept { return _securePort; }
    // "http://127.0.0.1:<port><path>"; "https://127.0.0.1:<secure port><path>"
    std::string URLString(std::string_view path) const;
    std::string secureURLString(std::string_view path) const;
    // Ends it and answers its exit status.
    int stop();

    // The fixture's own routes: a fault as `POST /_fixture/fault` takes it (JSON; false when
    // refused), and the recorded requests, the state and a reset.
    bool addFault(const std::string& json);
    OBValue requests();
    OBValue state();
    bool reset();

    // The built program.
    static std::string programPath();

private:
    std::unique_ptr<OBTestProcess> _process;
    std::string _firstLine;
    int _port = 0;
    int _securePort = 0;
};
