#pragma once
// For the tests of the store's side operations: the loopback store program
// (tools' store-fixture, built before these tests) started under the current
// device root, asked through its own routes over HTTP, ended with SIGTERM.

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBValue.h"
#include "platform/testing/OBTestProcess.h"

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SideStoreTestProcess {
public:
    explicit SideStoreTestProcess(const std::vector<std::string>& arguments) {
        std::vector<std::string> words{std::string(VYN_BINARY_DIR) + "/bin/store-fixture"};
        words.insert(words.end(), arguments.begin(), arguments.end());
        _process = std::make_unique<OBTestProcess>(words);
        _firstLine = _process->readLine();
        constexpr std::string_view address = "store-fixture: http://127.0.0.1:";
        if (_firstLine.rfind(address, 0) == 0) _port = std::atoi(_firstLine.c_str() + address.size());
        // With "--tls" the HTTPS listener's address is the second line.
        constexpr std::string_view secure = "store-fixture: https://127.0.0.1:";
        if (_port > 0 && std::find(arguments.begin(), arguments.end(), "--tls") != arguments.end())
            if (std::string line = _process->readLine(); line.rfind(secure, 0) == 0) _securePort = std::atoi(line.c_str() + secure.size());
    }
    ~SideStoreTestProcess() {
        if (_process->pid() > 0) ::kill(_process->pid(), SIGTERM);
        _process->wait();
    }
    SideStoreTestProcess(const SideStoreTestProcess&) = delete;
    SideStoreTestProcess& operator=(const SideStoreTestProcess&) = delete;

    bool isRunning() const noexcept { return _port > 0; }
    const std::string& firstLine() const noexcept { return _firstLine; }
    std::string URLString(std::string_view path) const { return "http://127.0.0.1:" + std::to_string(_port) + std::string(path); }
    // With "--tls": the HTTPS listener's port (0 when it printed none) and an address on it.
    int securePort() const noexcept { return _securePort; }
    std::string secureURLString(std::string_view path) const { return "https://127.0.0.1:" + std::to_string(_securePort) + std::string(path); }

    bool addFault(const std::string& json) {
        auto r = httplib::Client("127.0.0.1", _port).Post("/_fixture/fault", json, "application/json");
        return r && r->status == 200;
    }
    OBValue requests() {
        auto r = httplib::Client("127.0.0.1", _port).Get("/_fixture/requests");
        return r && r->status == 200 ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }
    // What the store remembers (`GET /_fixture/state`).
    OBValue state() {
        auto r = httplib::Client("127.0.0.1", _port).Get("/_fixture/state");
        return r && r->status == 200 ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
    }
    bool reset() {
        auto r = httplib::Client("127.0.0.1", _port).Post("/_fixture/reset", "", "text/plain");
        return r && r->status == 200;
    }

private:
    std::unique_ptr<OBTestProcess> _process;
    std::string _firstLine;
    int _port = 0;
    int _securePort = 0;
};
