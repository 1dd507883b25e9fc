#include "platform/frameworks/tradewell/VSGzipOutputStream.h"

#include "platform/core/OBRuntime.h"

#include <zlib.h>

OB_REGISTERS(VSGzipOutputStream);

namespace {
constexpr int kGzipWindowBits = 15 + 16;  // 16 asks zlib for the gzip wrapper
constexpr int kLevel = 6;
constexpr size_t kChunk = 16384;
}  // namespace

void VSGzipOutputStream::StreamDeleter::operator()(z_stream_s* stream) const { delete stream; }

Ref<VSGzipOutputStream> VSGzipOutputStream::initToFileAtPath(std::string path) {
    return adopt(new VSGzipOutputStream(std::move(path)));
}

VSGzipOutputStream::~VSGzipOutputStream() { close(); }

bool VSGzipOutputStream::open() {
    if (_file) return true;
    _file = std::fopen(_path.c_str(), "wb");
    if (!_file) return false;
    _stream.reset(new z_stream_s{});
    if (deflateInit2(_stream.get(), kLevel, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        _stream.reset();
        _failed = true;
    }
    return !_failed;
}

bool VSGzipOutputStream::deflateInput(std::string_view bytes, int flush) {
    unsigned char out[kChunk];
    _stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    _stream->avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    do {
        _stream->next_out = out;
        _stream->avail_out = sizeof out;
        result = deflate(_stream.get(), flush);
        if (result == Z_STREAM_ERROR) return false;
        size_t produced = sizeof out - _stream->avail_out;
        if (produced && std::fwrite(out, 1, produced, _file) != produced) return false;
        _contentLength += static_cast<int64_t>(produced);
    } while (_stream->avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    return true;
}

bool VSGzipOutputStream::write(std::string_view bytes) {
    if (!_file || !_stream || _failed) return false;
    // zlib counts input in 32 bits: hand it over in pieces.
    while (!bytes.empty() && !_failed) {
        std::string_view piece = bytes.substr(0, kChunk * 64);
        _failed = !deflateInput(piece, Z_NO_FLUSH);
        bytes.remove_prefix(piece.size());
    }
    return !_failed;
}

bool VSGzipOutputStream::close() {
    if (!_file) return !_failed;
    if (_stream) {
        if (!_failed) _failed = !deflateInput({}, Z_FINISH);
        deflateEnd(_stream.get());
        _stream.reset();
    }
    if (std::fclose(_file) != 0) _failed = true;
    _file = nullptr;
    return !_failed;
}

void VSGzipOutputStream::obRegister(OBRegistry& r) {
    r.def<VSGzipOutputStream, OBObject>("VSGzipOutputStream");
}
