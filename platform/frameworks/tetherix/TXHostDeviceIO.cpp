#include "platform/frameworks/tetherix/TXHostDeviceIO.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tetherix/TXFrameChannel.h"
#include "platform/frameworks/tetherix/TXWire.h"

#include <cerrno>

namespace {

OBDictionary ioRequest(std::string_view op) {
    return OBDictionary{{std::string(TXWire::Kind), OBValue(TXWire::KindDeviceIO)},
                        {std::string(TXWire::Operation), OBValue(op)}};
}

}  // namespace

int64_t TXHostDeviceIO::roundTrip(OBDictionary request, OBDictionary* reply) {
    if (_broken) {
        _errno = ENOTCONN;
        return -1;
    }
    OBDictionary answer;
    if (!_channel->send(request, nullptr) || _channel->receive(&answer, nullptr) != TXFrameChannel::Result::Frame ||
        answer[TXWire::Kind].string() != TXWire::KindDeviceIOReply) {
        _broken = true;
        _errno = ENOTCONN;
        return -1;
    }
    int64_t result = answer[TXWire::Result].longLongValue();
    if (result < 0) _errno = answer[TXWire::Errno].intValue();
    if (reply) *reply = std::move(answer);
    return result;
}

int TXHostDeviceIO::open(const std::string& devicePath, int flags, mode_t mode) {
    OBDictionary r = ioRequest(TXWire::OperationOpen);
    r.set(std::string(TXWire::Path), OBValue(devicePath));
    r.set(std::string(TXWire::Flags), OBValue(flags));
    r.set(std::string(TXWire::Mode), OBValue(int(mode)));
    return int(roundTrip(std::move(r), nullptr));
}

int TXHostDeviceIO::close(int fd) {
    OBDictionary r = ioRequest(TXWire::OperationClose);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    return int(roundTrip(std::move(r), nullptr));
}

int TXHostDeviceIO::stat(int fd, TXHostFileStat* out) {
    OBDictionary r = ioRequest(TXWire::OperationStat);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    OBDictionary reply;
    int result = int(roundTrip(std::move(r), &reply));
    if (result == 0 && out) {
        const OBValue& s = reply[TXWire::Stat];
        out->size = s[TXWire::StatSize].longLongValue();
        out->mode = s[TXWire::StatMode].longLongValue();
        out->modificationDate = s[TXWire::StatModificationDate].date();
    }
    return result;
}

ssize_t TXHostDeviceIO::read(int fd, size_t length, OBData* data) {
    OBDictionary r = ioRequest(TXWire::OperationRead);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    r.set(std::string(TXWire::Length), OBValue(uint64_t(length)));
    OBDictionary reply;
    ssize_t result = ssize_t(roundTrip(std::move(r), &reply));
    if (result >= 0) {
        const OBData& bytes = reply[TXWire::Data].data();
        // A device that claims more than it sent has broken the exchange.
        if (bytes.length() != size_t(result) || bytes.length() > length) {
            _broken = true;
            _errno = EPROTO;
            return -1;
        }
        if (data) *data = bytes;
    }
    return result;
}

ssize_t TXHostDeviceIO::write(int fd, const void* bytes, size_t length) {
    OBDictionary r = ioRequest(TXWire::OperationWrite);
    r.set(std::string(TXWire::Descriptor), OBValue(fd));
    r.set(std::string(TXWire::Data), OBValue(OBData(bytes, length)));
    ssize_t result = ssize_t(roundTrip(std::move(r), nullptr));
    if (result > ssize_t(length)) {
        _errno = EPROTO;
        return -1;
    }
    return result;
}

OB_REGISTERS(TXHostDeviceIO);

void TXHostDeviceIO::obRegister(OBRegistry& r) { r.def<TXHostDeviceIO, OBObject>("TXHostDeviceIO").factory(nullptr); }
