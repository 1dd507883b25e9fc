#pragma once
// protoc as a test's oracle for the protocol-buffer records: `encode` turns a text
// form into bytes under a schema the test writes, `decodeRaw` prints bytes without
// one. Works in a folder under the current device root, which the test removes.

#include "platform/core/OBData.h"

#include <string>
#include <vector>

class OBTestProtoc {
public:
    // The schema is written as "schema.proto" in the folder.
    explicit OBTestProtoc(const std::string& schema);
    OBData encode(const std::string& message, const std::string& text);
    std::string decodeRaw(const OBData& data);
    // The arguments of every run that failed.
    const std::vector<std::string>& failures() const noexcept { return _failures; }

private:
    std::string run(const std::string& arguments);
    std::string _folder;
    std::vector<std::string> _failures;
};
