#pragma once
// Writes the legacy byte coding to an output stream through a 16 KB buffer:
// the stream gets blocks of at least 16384 bytes, except at flush and close.
// A stream write error raises RKException code 100; data or a string longer
// than 32767 bytes raises an invalid-argument exception before anything is written.

#include "platform/core/OBData.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;

// Where encoded bytes go: a file or memory.
class RKOutputStream {
public:
    virtual ~RKOutputStream() = default;
    // Takes up to length bytes; the count taken, or -1 with *outError.
    virtual int64_t write(const uint8_t* bytes, size_t length, Ref<OBError>* outError) = 0;
    virtual void close() = 0;
    // What a memory stream collected.
    virtual OBData collected() const { return {}; }

    static std::unique_ptr<RKOutputStream> toMemory();
    // The file (a device path), truncated; none with *outError when it cannot be opened.
    static std::unique_ptr<RKOutputStream> toFile(std::string_view path, Ref<OBError>* outError);
};

class RKEncoder : public OBObject {
public:
    static constexpr size_t kBufferCapacity = 16384;

    static Ref<RKEncoder> encoderWithOutputStream(std::unique_ptr<RKOutputStream> stream);
    static Ref<RKEncoder> encoderToMemory();
    static Ref<RKEncoder> encoderToFile_error(std::string_view path, Ref<OBError>* outError);
    ~RKEncoder() override;

    void flush();
    void close();

    void encodeInt8(int8_t value);
    void encodeInt16(int16_t value);
    void encodeInt32(int32_t value);
    void encodeInt64(int64_t value);
    void encodeVersion(double version);
    void encodeData(const std::optional<OBData>& data);
    void encodeDate(const std::optional<OBDate>& date);
    void encodeString(const std::optional<std::string>& string);
    void encodeBytes_length(const void* bytes, uint64_t length);

    // Closes, then answers what a memory stream collected.
    OBData data();
    RKOutputStream* outputStream() const noexcept { return _stream.get(); }
    uint64_t offset() const noexcept { return _offset; }

    static void obRegister(OBRegistry&);

private:
    explicit RKEncoder(std::unique_ptr<RKOutputStream> stream);
    void encodeLength(size_t length, const char* what);

    std::unique_ptr<RKOutputStream> _stream;
    std::vector<uint8_t> _buffer;
    uint64_t _offset = 0;
    bool _closed = false;
};
