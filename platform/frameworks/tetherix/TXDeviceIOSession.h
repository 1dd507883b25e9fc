#pragma once
// The device files one drive request lets the host reach. The host chooses the
// paths and open flags of its device I/O requests, so each is checked before a
// callback sees it: only the device paths the request itself named, read-only
// for an upload and created or written for a download; never a path with ".."
// or one whose folder leads outside the device root through a symbolic link;
// the final name is never followed. Descriptors the host left open are closed
// when the request ends.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tetherix/Tetherix.h"

#include <set>
#include <string>
#include <vector>

class OBRegistry;

class TXDeviceIOSession : public OBObject {
public:
    enum class Access { None, Read, Write };

    // Null callbacks: the library opens the device files itself.
    static Ref<TXDeviceIOSession> make(const TXDeviceIOCallbacks* callbacks, Access access,
                                       std::set<std::string> devicePaths);

    // Answers one DeviceIO frame with its DeviceIOReply frame.
    OBDictionary serve(const OBDictionary& request);
    // Called when the request ends, while the callbacks' context still lives.
    void closeLeftovers();

    // 0 when the host may open the path so, with the flags the callback gets; else the errno refusing it.
    int checkOpen(const std::string& path, int flags, int* allowedFlags) const;
    static const TXDeviceIOCallbacks* defaultCallbacks();

    static void obRegister(OBRegistry&);

private:
    TXDeviceIOSession(const TXDeviceIOCallbacks* callbacks, Access access, std::set<std::string> paths)
        : _callbacks(callbacks ? *callbacks : *defaultCallbacks()), _access(access), _paths(std::move(paths)) {}

    OBDictionary open(const OBDictionary& request);
    OBDictionary withDescriptor(const OBDictionary& request, std::string_view operation);
    // Reads until `length` bytes came, a read answered the end, or one failed (the bytes are then dropped).
    ssize_t readFully(int fd, size_t length, std::vector<uint8_t>* bytes, bool* end);
    // Offers the bytes until all are taken or a write takes none; how many were taken.
    size_t writeFully(int fd, const OBData& data, int* failure);
    void readAhead(int fd, const OBValue& length, OBDictionary* reply);
    void writeAhead(int fd, const OBData& data, OBDictionary* reply);

    TXDeviceIOCallbacks _callbacks;
    Access _access;
    std::set<std::string> _paths;
    std::set<int> _open;
};
