#pragma once
// What the kernel says of the process at the other end of a connection:
// SO_PEERCRED's pid, uid and gid, taken when the connection is made, and the
// process's start time, which tells that process apart from a later one that
// reuses its pid. The executable is opened through /proc at once (so a file
// renamed or replaced later changes nothing) and hashed on first ask.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <string>

class OBRegistry;

class VSWyrePeer : public OBObject {
public:
    static Ref<VSWyrePeer> makeForSocket(int fd);
    ~VSWyrePeer() override;

    int pid() const noexcept { return _pid; }
    uint32_t uid() const noexcept { return _uid; }
    uint32_t gid() const noexcept { return _gid; }
    uint64_t startTime() const noexcept { return _startTime; }
    // False when the facts could not be read, or the pid already belonged to a process that
    // started after the connection was made: such a peer has no identity.
    bool isIdentified() const noexcept { return _identified; }
    // The executable's host path ("" when not identified).
    const std::string& executablePath() const noexcept { return _executablePath; }
    // The SHA-256 of the executable's contents, lower-case hexadecimal ("" when not identified).
    std::string executableSHA256() const;
    // 32 bytes, eight little-endian 32-bit words: uid, gid, pid, start time (low, high), 0, 0, 0.
    OBData auditTokenData() const;

    // The start time of a process in clock ticks since boot, or 0 when it does not exist.
    static uint64_t processStartTime(int pid);
    // The SHA-256 of a file's contents in hexadecimal, through an open descriptor.
    static std::string sha256OfDescriptor(int fd);

    static void obRegister(OBRegistry&);

private:
    VSWyrePeer() = default;
    int _pid = 0;
    uint32_t _uid = uint32_t(-1);
    uint32_t _gid = uint32_t(-1);
    uint64_t _startTime = 0;
    bool _identified = false;
    std::string _executablePath;
    mutable std::mutex _lock;
    mutable int _executable = -1;
    mutable std::string _sha256;
};
