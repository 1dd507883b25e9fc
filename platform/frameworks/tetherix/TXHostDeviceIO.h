#pragma once
// The host's reach into device files while a drive request waits: each
// operation is one DeviceIO frame and the device's reply, in the system-call
// convention (-1 and an errno on failure). The device decides what is allowed.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

class OBRegistry;
class TXFrameChannel;

struct TXHostFileStat {
    int64_t size = 0;
    int64_t mode = 0;
    OBDate modificationDate;
};

class TXHostDeviceIO : public OBObject {
public:
    static Ref<TXHostDeviceIO> make(TXFrameChannel* channel) { return adopt(new TXHostDeviceIO(channel)); }

    int open(const std::string& devicePath, int flags, mode_t mode);
    int close(int fd);
    int stat(int fd, TXHostFileStat* stat);
    // At most `length` bytes into *data; 0 at the end of the file.
    ssize_t read(int fd, size_t length, OBData* data);
    ssize_t write(int fd, const void* bytes, size_t length);

    // The device's errno of the last failure (ENOTCONN when the link broke).
    int lastErrno() const noexcept { return _errno; }
    bool isBroken() const noexcept { return _broken; }

    static void obRegister(OBRegistry&);

private:
    explicit TXHostDeviceIO(TXFrameChannel* channel) : _channel(channel) {}
    int64_t roundTrip(OBDictionary request, OBDictionary* reply);

    TXFrameChannel* _channel;
    int _errno = 0;
    bool _broken = false;
};
