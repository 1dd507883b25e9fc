/*
 * Turns dictionaries into length-prefixed frames on a socket and back again. Outgoing frames are
 * encoded first and then written under the send lock. Incoming bytes, whether from readAvailable,
 * receive or a direct feed, collect in one buffer from which next cuts frames. The receiving state
 * has no lock, so feeding and taking frames must stay on one thread at a time.
 */
#include "platform/frameworks/tetherix/TXFrameChannel.h"

#include "platform/core/OBError.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tetherix/TXWire.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

// Empty data means failure; a good frame has at least its four header bytes. A body of 300 bytes
// gets the header 00 00 01 2C. The length check must precede the cast to 32 bits.
OBData TXFrameChannel::encode(const OBDictionary& frame, std::string* error) {
    Ref<OBError> plistError;
    std::optional<OBData> body = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
        OBValue(frame), OBPropertyListBinaryFormat_v1_0, 0, &plistError);
    if (!body) {
        setError(error, "Could not encode the frame: " + (plistError ? plistError->localizedDescription() : ""));
        return {};
    }
    if (body->length() > MaximumFrameLength) {
        setError(error, "The frame is too long to send (" + std::to_string(body->length()) + " bytes)");
        return {};
    }
    uint32_t n = uint32_t(body->length());
    uint8_t header[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    OBData out(header, 4);
    out.append(*body);
    return out;
}

bool TXFrameChannel::send(const OBDictionary& frame, std::string* error) {
    OBData bytes = encode(frame, error);
    if (bytes.empty()) return false;
    return sendBytes(bytes.bytes(), bytes.length(), error);
}

bool TXFrameChannel::sendBytes(const void* bytes, size_t length, std::string* error) {
    // Held over the whole loop: one ::send may take only part of the bytes, and another thread's
    // frame must not land in the middle.
    std::lock_guard lock(_sendLock);
    auto* p = static_cast<const uint8_t*>(bytes);
    for (size_t done = 0; done < length;) {
        // MSG_NOSIGNAL turns a vanished peer into an error return; without it SIGPIPE could end
        // the process.
        ssize_t n = ::send(_fd, p + done, length - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            setError(error, std::string("Could not send to the peer: ") + std::strerror(errno));
            return false;
        }
        done += size_t(n);
    }
    return true;
}

void TXFrameChannel::feed(const uint8_t* bytes, size_t length) {
    // Consumed bytes are dropped only when nothing else is left or they reach 1 MiB, which saves
    // shifting the buffer after each small frame.
    if (_start > 0 && (_start == _buffer.size() || _start >= (size_t(1) << 20))) {
        _buffer.erase(_buffer.begin(), _buffer.begin() + std::ptrdiff_t(_start));
        _start = 0;
    }
    _buffer.insert(_buffer.end(), bytes, bytes + length);
}

TXFrameChannel::Result TXFrameChannel::malformed(std::string* error, std::string text) {
    // The flag is never cleared: once framing is lost, no later byte can be known to start a
    // frame.
    _broken = true;
    setError(error, "Malformed frame: " + text);
    return Result::Malformed;
}

TXFrameChannel::Result TXFrameChannel::next(OBDictionary* frame, std::string* error) {
    if (_broken) return malformed(error, "the stream is already broken");
    size_t available = _buffer.size() - _start;
    if (available < 4) return Result::NeedMore;
    const uint8_t* h = _buffer.data() + _start;
    size_t length = (size_t(h[0]) << 24) | (size_t(h[1]) << 16) | (size_t(h[2]) << 8) | size_t(h[3]);
    // Judged on the header alone, so an oversized claim is refused before its body is buffered.
    if (length == 0 || length > MaximumFrameLength)
        return malformed(error, "length " + std::to_string(length) + " is out of range");
    if (available < 4 + length) return Result::NeedMore;
    OBData body(h + 4, length);
    _start += 4 + length;
    Ref<OBError> plistError;
    OBValue value = OBPropertyListSerialization::propertyListWithData_options_format_error(body, 0, nullptr, &plistError);
    // This must come before anything walks or copies the value.
    if (value.expandsPast(MaximumDecodedSize))
        return malformed(error, "its value expands past " + std::to_string(MaximumDecodedSize) + " bytes");
    if (!value.isDictionary())
        return malformed(error, value.isNull() ? "not a property list" : "not a dictionary");
    if (!value[TXWire::Kind].isString()) return malformed(error, "no kind");
    if (frame) *frame = value.dictionary();
    return Result::Frame;
}

TXFrameChannel::Result TXFrameChannel::readAvailable(std::string* error) {
    uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::recv(_fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            feed(chunk, size_t(n));
            continue;
        }
        // Bytes read earlier in this call may hold whole frames, so take them with next even after
        // Closed.
        if (n == 0) return Result::Closed;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return Result::NeedMore;
        setError(error, std::string("Could not read from the peer: ") + std::strerror(errno));
        return Result::Failed;
    }
}

TXFrameChannel::Result TXFrameChannel::receive(OBDictionary* frame, std::string* error) {
    for (;;) {
        // Buffered frames are served before blocking, since one recv can bring several.
        Result r = next(frame, error);
        if (r != Result::NeedMore) return r;
        uint8_t chunk[65536];
        // Waits only on a blocking descriptor; on a nonblocking one EAGAIN would come back as
        // Failed.
        ssize_t n = ::recv(_fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            feed(chunk, size_t(n));
        } else if (n == 0) {
            setError(error, "The peer closed the connection");
            return Result::Closed;
        } else if (errno != EINTR) {
            setError(error, std::string("Could not read from the peer: ") + std::strerror(errno));
            return Result::Failed;
        }
    }
}

OB_REGISTERS(TXFrameChannel);

void TXFrameChannel::obRegister(OBRegistry& r) { r.def<TXFrameChannel, OBObject>("TXFrameChannel").factory(nullptr); }
