/*
 * Starts the fixture program as a child process and drives it over loopback HTTP. The constructor
 * learns the port from the first line the child prints, and each request then uses a fresh client
 * on that port. A request that gets no reply, or a status other than 200, gives false, or a
 * default OBValue from requests and state.
 */
#include "tools/cloud-fixture/CFXCloudProcess.h"

#include "platform/core/OBData.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/testing/OBTestProcess.h"

#include <httplib.h>

#include <cstdlib>

namespace {

constexpr std::string_view kAddressLine = "cloud-fixture: http://127.0.0.1:";

OBValue jsonOf(const httplib::Result& r) {
    return r && r->status == 200 ? OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(r->body), 0, nullptr)
                                 : OBValue();
}

}  // namespace

std::string CFXCloudProcess::programPath() { return VYN_CLOUD_FIXTURE_PROGRAM; }

CFXCloudProcess::CFXCloudProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{programPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    _process = std::make_unique<OBTestProcess>(words);
    _firstLine = _process->readLine();
    if (_firstLine.rfind(kAddressLine, 0) == 0) _port = std::atoi(_firstLine.c_str() + kAddressLine.size());
}

// Defined here because OBTestProcess is only declared in the header, and unique_ptr needs the full
// type to delete it.
CFXCloudProcess::~CFXCloudProcess() = default;

std::string CFXCloudProcess::URLString(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

bool CFXCloudProcess::addFault(const std::string& json) {
    auto r = httplib::Client("127.0.0.1", _port).Post("/_fixture/faults", json, "application/json");
    return r && r->status == 200;
}

bool CFXCloudProcess::clearFaults() {
    auto r = httplib::Client("127.0.0.1", _port).Delete("/_fixture/faults");
    return r && r->status == 200;
}

bool CFXCloudProcess::changeScenario(const std::string& json) {
    auto r = httplib::Client("127.0.0.1", _port).Post("/_fixture/scenario", json, "application/json");
    return r && r->status == 200;
}

OBValue CFXCloudProcess::requests() { return jsonOf(httplib::Client("127.0.0.1", _port).Get("/_fixture/requests")); }

OBValue CFXCloudProcess::state() { return jsonOf(httplib::Client("127.0.0.1", _port).Get("/_fixture/state")); }
