/*
 * Runs protoc through a shell, passing data in files with fixed names in one folder, so calls that
 * share the folder must not overlap. A run that exits with a nonzero status is noted in
 * `_failures`, not thrown.
 */
#include "OBTestProtoc.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <filesystem>
#include <fstream>

OBTestProtoc::OBTestProtoc(const std::string& schema) : _folder(OBDeviceRoot::hostPath("/tmp/protoc")) {
    std::filesystem::create_directories(_folder);
    std::ofstream(_folder + "/schema.proto") << schema;
}

OBData OBTestProtoc::encode(const std::string& message, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // protoc reads it.
    std::ofstream(_folder + "/in.txt") << text;
    // The shell empties out.bin before starting protoc, so a failed run does not return the
    // previous message.
    run("--encode=" + message + " schema.proto < in.txt > out.bin");
    auto data = OBData::dataWithContentsOfFile(_folder + "/out.bin");
    return data ? *data : OBData();
}

std::string OBTestProtoc::decodeRaw(const OBData& data) {
    std::ofstream(_folder + "/in.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(data.bytes()), std::streamsize(data.length()));
    return run("--decode_raw < in.bin");
}

std::string OBTestProtoc::run(const std::string& arguments) {
    OBTestProcess::Result result =
        OBTestProcess::run({"/bin/sh", "-c", "cd " + _folder + " && " + VYN_PROTOC + " " + arguments});
    if (result.status != 0) _failures.push_back(arguments);
    return result.output;
}
