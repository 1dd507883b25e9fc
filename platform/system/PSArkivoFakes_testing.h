#pragma once
// For the tests of the backup agent's device services: what the other program
// (ps-arkivo-helper) reads of them under the current root.

#include "platform/testing/OBTestProcess.h"

#include <string>

// The line of the other program's "state" that begins with the name, or "".
inline std::string psArkivoHelperStateLine(const std::string& name) {
    std::string output = OBTestProcess::run({std::string(VYN_HELPERS_DIR) + "/ps-arkivo-helper", "state"}).output;
    size_t at = output.find(name + " ");
    return at == std::string::npos ? std::string() : output.substr(at, output.find('\n', at) - at);
}
