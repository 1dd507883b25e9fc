/*
 * Runs the store program as a child process and talks to it over HTTP. The constructor learns the
 * ports from the first lines the program prints, and the URL and request methods rest on those
 * ports, so isRunning() should be checked before they are used. Faults, records, state and reset
 * go through the program's own control routes, with a new client for each call.
 */
#include "tools/store-fixture/SFXStoreProcess.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTestProcess.h"

#include <httplib.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>

namespace {

constexpr std::string_view kAddressLine = "store-fixture: http://127.0.0.1:";
constexpr std::string_view kSecureAddressLine = "store-fixture: https://127.0.0.1:";

// Matches the start of the line only and reads the digits after it: a line ending in ":8080" after
// the prefix gives 8080. Any other line gives 0, which isRunning() takes as not started.
int portOfLine(const std::string& line, std::string_view start) {
    return line.rfind(start, 0) == 0 ? std::atoi(line.c_str() + start.size()) : 0;
}

}  // namespace

std::string SFXStoreProcess::programPath() { return VYN_STORE_FIXTURE_PROGRAM; }

SFXStoreProcess::SFXStoreProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{programPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    _process = std::make_unique<OBTestProcess>(words);
    _firstLine = _process->readLine();
    _port = portOfLine(_firstLine, kAddressLine);
    bool tls = std::find(arguments.begin(), arguments.end(), "--tls") != arguments.end();
    // The second line is read only when the first gave a port and "--tls" was asked for; a read
    // for a line that is not coming could block.
    if (_port > 0 && tls) _securePort = portOfLine(_process->readLine(), kSecureAddressLine);
}

SFXStoreProcess::~SFXStoreProcess() = default;

std::string SFXStoreProcess::URLString(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

std::string SFXStoreProcess::secureURLString(std::string_view path) const {
    return "https://127.0.0.1:" + std::to_string(_securePort) + std::string(path);
}

int SFXStoreProcess::stop() {
    // The test on the pid matters: kill() with 0 or a negative pid would signal a whole group of
    // processes.
    if (_process->pid() > 0) ::kill(_process->pid(), SIGTERM);
    return _process->wait();
}

namespace {

OBValue jsonBody(const httplib::Result& r) {
    // No connection and any status but 200 both give a null value.
    return r && r->status == 200 ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr) : OBValue();
}

}  // namespace

bool SFXStoreProcess::addFault(const std::string& json) {
    auto r = httplib::Client("127.0.0.1", _port).Post("/_fixture/fault", json, "application/json");
    return r && r->status == 200;
}

OBValue SFXStoreProcess::requests() { return jsonBody(httplib::Client("127.0.0.1", _port).Get("/_fixture/requests")); }

OBValue SFXStoreProcess::state() { return jsonBody(httplib::Client("127.0.0.1", _port).Get("/_fixture/state")); }

bool SFXStoreProcess::reset() {
    auto r = httplib::Client("127.0.0.1", _port).Post("/_fixture/reset", "", "text/plain");
    return r && r->status == 200;
}
