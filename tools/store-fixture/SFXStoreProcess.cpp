#include "tools/store-fixture/SFXStoreProcess.h"

#include "platform/testing/OBTestProcess.h"

#include <csignal>
#include <cstdlib>

namespace {

constexpr std::string_view kAddressLine = "store-fixture: http://127.0.0.1:";

}  // namespace

std::string SFXStoreProcess::programPath() { return VYN_STORE_FIXTURE_PROGRAM; }

SFXStoreProcess::SFXStoreProcess(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{programPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    _process = std::make_unique<OBTestProcess>(words);
    _firstLine = _process->readLine();
    if (_firstLine.rfind(kAddressLine, 0) == 0) _port = std::atoi(_firstLine.c_str() + kAddressLine.size());
}

SFXStoreProcess::~SFXStoreProcess() = default;

std::string SFXStoreProcess::URLString(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

int SFXStoreProcess::stop() {
    if (_process->pid() > 0) ::kill(_process->pid(), SIGTERM);
    return _process->wait();
}
