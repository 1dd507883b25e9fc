/*
 * Answers questions about the running process from /proc and POSIX calls, and keeps its arguments
 * and identity in one shared object. The constructor fills both from the kernel's view, and
 * setArguments and setProgram replace them later. The stored identifier and kind decide
 * homeDirectory, on which the other folders are built, so a path asked for before setProgram
 * follows the defaults.
 */
#include "platform/core/OBProcessInfo.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBRuntime.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <unistd.h>

OBProcessInfo::OBProcessInfo() {
    // The kernel ends each argument with a NUL, so splitting there keeps blanks inside arguments
    // intact.
    std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
    std::string arg;
    while (std::getline(cmdline, arg, '\0')) _arguments.push_back(arg);
    _identifier = processName();
}

OBProcessInfo* OBProcessInfo::processInfo() {
    // Never deleted, so the pointer stays valid while other statics are destroyed at exit.
    static OBProcessInfo* shared = new OBProcessInfo;
    return shared;
}

void OBProcessInfo::setArguments(std::vector<std::string> arguments) { _arguments = std::move(arguments); }

void OBProcessInfo::setArguments(int argc, const char* const* argv) {
    _arguments.assign(argv, argv + argc);
}

std::string OBProcessInfo::environmentValue(const std::string& name) const {
    const char* v = std::getenv(name.c_str());
    return v ? v : "";
}

std::string OBProcessInfo::processName() const {
    std::ifstream comm("/proc/self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

int OBProcessInfo::processIdentifier() const { return int(::getpid()); }

std::string OBProcessInfo::hostName() const {
    // The zeroed buffer and the size less one leave a terminating NUL even when the name is cut
    // short.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    return name;
}

// hardware_concurrency may answer 0 when the number is unknown.
unsigned OBProcessInfo::activeProcessorCount() const { return std::max(1u, std::thread::hardware_concurrency()); }

std::string OBProcessInfo::globallyUniqueString() const {
    // Tells apart two calls within one clock tick, even if the uuid file could not be read.
    static std::atomic<uint64_t> counter{0};
    std::string uuid;
    std::ifstream random("/proc/sys/kernel/random/uuid");
    std::getline(random, uuid);
    auto now = std::chrono::system_clock::now().time_since_epoch().count();
    char tail[64];
    std::snprintf(tail, sizeof tail, "-%d-%llx-%llu", processIdentifier(), static_cast<unsigned long long>(now),
                  static_cast<unsigned long long>(counter.fetch_add(1)));
    return uuid + tail;
}

void OBProcessInfo::setProgram(std::string identifier, OBProgramKind kind) {
    _identifier = std::move(identifier);
    _kind = kind;
}

std::string OBProcessInfo::homeDirectory() const {
    if (_kind == OBProgramKind::Application)
        return OBDeviceRoot::hostPath("/var/mobile/Containers/Data/Application/" + _identifier);
    return OBDeviceRoot::mobileHome();
}

OB_REGISTERS(OBProcessInfo);

void OBProcessInfo::obRegister(OBRegistry& r) {
    r.def<OBProcessInfo, OBObject>("OBProcessInfo")
        .classMethod("processInfo", &OBProcessInfo::processInfo)
        .exposed("arguments", &OBProcessInfo::arguments)
        .exposed("processName", &OBProcessInfo::processName)
        .exposed("processIdentifier", &OBProcessInfo::processIdentifier)
        .exposed("globallyUniqueString", &OBProcessInfo::globallyUniqueString)
        .factory({});
}
