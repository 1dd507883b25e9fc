#pragma once
// For the tests: a device connection on the test's run loop and a host peer on
// a thread of its own, joined over a real loopback TCP connection.

#include "platform/frameworks/tetherix/TXHostConnection.h"
#include "platform/frameworks/tetherix/Tetherix.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct TXTestLink {
    TXDeviceLinkConnectionRef connection = nullptr;
    std::vector<OBDictionary> messages;
    std::vector<std::optional<std::string>> disconnects;
    std::vector<std::string> acceptFailures;
    std::thread host;
    std::string hostError;
    std::atomic<bool> linked{false};

    // Makes the device end, lets the host connect (raw: no link opened) and run `body`
    // on its thread, and waits for the connection.
    void startRaw(std::function<void(int fd)> body);
    // The same with the link opened by the host library; returns once it is open.
    void start(std::function<void(TXHostConnection&)> body);
    // Turns the run loop until the predicate holds (bounded against a hang).
    bool runUntil(const std::function<bool()>& predicate);
    ~TXTestLink();

    static const TXDeviceLinkCallbacks callbacks;
};
