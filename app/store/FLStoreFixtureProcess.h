#pragma once
// For the store front's tests and benchmark: the loopback store program of the
// build, started under the current device root with the words given, and its
// address ("http://127.0.0.1:PORT"); ended when this goes.

#include "platform/testing/OBTestProcess.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fltest {

class StoreFixtureProcess {
public:
    explicit StoreFixtureProcess(std::vector<std::string> arguments = {}) {
        arguments.insert(arguments.begin(), std::string(VYN_BINARY_DIR) + "/bin/store-fixture");
        _process = std::make_unique<OBTestProcess>(arguments);
        const std::string line = _process->readLine();
        constexpr std::string_view prefix = "store-fixture: ";
        if (line.rfind(prefix, 0) == 0) _base = line.substr(prefix.size());
        while (!_base.empty() && (_base.back() == '\n' || _base.back() == '\r')) _base.pop_back();
    }
    bool isRunning() const noexcept { return !_base.empty(); }
    std::string URLString(std::string_view path) const { return _base + std::string(path); }

private:
    std::unique_ptr<OBTestProcess> _process;
    std::string _base;
};

}  // namespace fltest
