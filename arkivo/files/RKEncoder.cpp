/*
 * Writes values as big-endian bytes into a buffer and passes them to an output stream in larger
 * pieces. The typed encoders end in encodeBytes_length, which flushes once the buffer is full;
 * flush repeats until the stream has taken everything or fails. The stream may be memory, a file
 * or one the caller supplies, and the encoder owns it. Finish with close() or data(), because
 * small values wait in the buffer until something flushes them.
 */
#include "arkivo/files/RKEncoder.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKException.h"
#include "platform/frameworks/rekeep/RKPathSplit.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <unistd.h>

OB_REGISTERS(RKEncoder);

namespace {

class MemoryStream : public RKOutputStream {
public:
    int64_t write(const uint8_t* bytes, size_t length, Ref<OBError>*) override {
        _bytes.append(bytes, length);
        return int64_t(length);
    }
    // Nothing to release: the bytes must outlive close, since RKEncoder::data closes first and
    // collects afterwards.
    void close() override {}
    OBData collected() const override { return _bytes; }

private:
    OBData _bytes;
};

class FileStream : public RKOutputStream {
public:
    FileStream(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}
    ~FileStream() override { close(); }
    int64_t write(const uint8_t* bytes, size_t length, Ref<OBError>* outError) override {
        ssize_t n;
        // A signal can interrupt the write before any byte is taken; that is no error, so it is
        // tried again. A short count is returned as it is, and flush sends the rest.
        do {
            n = ::write(_fd, bytes, length);
        } while (n < 0 && errno == EINTR);
        if (n < 0) obSetError(outError, OBError::posix(errno, _path));
        return n;
    }
    void close() override {
        if (_fd >= 0) ::close(_fd);
        // Marks the descriptor as gone, so the destructor's call after an explicit close does not
        // close a number that may by then belong to another file.
        _fd = -1;
    }

private:
    int _fd;
    std::string _path;
};

}  // namespace

std::unique_ptr<RKOutputStream> RKOutputStream::toMemory() { return std::make_unique<MemoryStream>(); }

std::unique_ptr<RKOutputStream> RKOutputStream::toFile(std::string_view path, Ref<OBError>* outError) {
    std::string host = RKFileSystemRepresentation(path);
    int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        obSetError(outError, OBError::fileError(errno, host, true));
        return nullptr;
    }
    return std::make_unique<FileStream>(fd, host);
}

RKEncoder::RKEncoder(std::unique_ptr<RKOutputStream> stream) : _stream(std::move(stream)) {
    _buffer.reserve(kBufferCapacity);
}

RKEncoder::~RKEncoder() = default;

Ref<RKEncoder> RKEncoder::encoderWithOutputStream(std::unique_ptr<RKOutputStream> stream) {
    return adopt(new RKEncoder(std::move(stream)));
}

Ref<RKEncoder> RKEncoder::encoderToMemory() { return encoderWithOutputStream(RKOutputStream::toMemory()); }

Ref<RKEncoder> RKEncoder::encoderToFile_error(std::string_view path, Ref<OBError>* outError) {
    auto stream = RKOutputStream::toFile(path, outError);
    return stream ? encoderWithOutputStream(std::move(stream)) : nullptr;
}

void RKEncoder::flush() {
    size_t done = 0;
    while (done < _buffer.size()) {
        Ref<OBError> error;
        int64_t n = _stream->write(_buffer.data() + done, _buffer.size() - done, &error);
        if (n < 0) {
            // What the stream did take is gone from the buffer; the rest stays for the caller to see.
            _buffer.erase(_buffer.begin(), _buffer.begin() + ptrdiff_t(done));
            RKException::raiseWithCode_format(RKErrorCodeIO, "Output stream write error: %@", error);
        }
        done += size_t(n);
    }
    _buffer.clear();
}

void RKEncoder::close() {
    if (_closed) return;
    flush();
    _stream->close();
    // Set last: if flush raises, the encoder still counts as open and close can be called again.
    _closed = true;
}

OBData RKEncoder::data() {
    close();
    return _stream->collected();
}

void RKEncoder::encodeBytes_length(const void* bytes, uint64_t length) {
    auto* p = static_cast<const uint8_t*>(bytes);
    _buffer.insert(_buffer.end(), p, p + length);
    // Counts the bytes accepted, not those that have reached the stream, so it runs ahead while
    // values wait in the buffer.
    _offset += length;
    if (_buffer.size() >= kBufferCapacity) flush();
}

namespace {
template <class T>
void putBigEndian(RKEncoder* e, T value) {
    uint8_t b[sizeof(T)];
    // Shifting the unsigned form keeps the bit pattern of negative values: -2 in 16 bits is 0xFFFE
    // and goes out as FF FE.
    auto v = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) b[sizeof(T) - 1 - i] = uint8_t(v >> (8 * i));
    e->encodeBytes_length(b, sizeof(T));
}
}  // namespace

void RKEncoder::encodeInt8(int8_t value) { putBigEndian(this, value); }
void RKEncoder::encodeInt16(int16_t value) { putBigEndian(this, value); }
void RKEncoder::encodeInt32(int32_t value) { putBigEndian(this, value); }
void RKEncoder::encodeInt64(int64_t value) { putBigEndian(this, value); }

void RKEncoder::encodeVersion(double version) {
    double whole = std::trunc(version);
    // Rounded because the difference is inexact: 2.4 - 2 times 10 falls just under 4, and
    // truncation would give 3.
    long minor = std::lround((version - whole) * 10);
    // Catches versions with more than one decimal. 1.25 gives minor 3, and 1.3 is 0.05 away; the
    // small tolerance lets ordinary rounding noise pass.
    if (std::fabs(whole + minor * 0.1 - version) > 1e-9)
        OB_REPORT("-[RKEncoder encodeVersion:]", "Couldn't split version number: %0.1f", version);
    if (whole < 1) OB_REPORT("-[RKEncoder encodeVersion:]", "Invalid major version: %0.1f", version);
    if (minor > 9) OB_REPORT("-[RKEncoder encodeVersion:]", "Invalid minor version: %0.1f", version);
    encodeInt8(int8_t(whole));
    encodeInt8(int8_t(minor));
}

void RKEncoder::encodeLength(size_t length, const char* what) {
    // A longer length would set the top bit, which the decoder reads as absent. Raising before the
    // length is written leaves the output as it was.
    if (length > 32767) OBException::raise(OBInvalidArgumentException, "%s too long to encode: %d", what, int(length));
    encodeInt16(int16_t(length));
}

void RKEncoder::encodeData(const std::optional<OBData>& data) {
    // Written as FF FF, whereas empty data has the length 00 00, so a reader can tell the two
    // apart.
    if (!data) return encodeInt16(-1);
    encodeLength(data->length(), "Data");
    encodeBytes_length(data->bytes(), data->length());
}

void RKEncoder::encodeString(const std::optional<std::string>& string) {
    if (!string) return encodeInt16(-1);
    encodeLength(string->size(), "String");
    encodeBytes_length(string->data(), string->size());
}

void RKEncoder::encodeDate(const std::optional<OBDate>& date) {
    if (!date) return encodeInt32(-1);
    // Fractions are dropped towards zero: 100.9 is written as 100. Dates a second or more before
    // the reference date become negative, which decodeDate reads as none.
    encodeInt32(int32_t(int64_t(std::trunc(date->timeIntervalSinceReferenceDate()))));
}

void RKEncoder::obRegister(OBRegistry& r) { r.def<RKEncoder, OBObject>("RKEncoder").factory({}); }
