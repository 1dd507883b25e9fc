#pragma once
// Writes text to a file as one gzip member (zlib, level 6), a piece at a
// time, so what it writes is never held whole. The content length is the
// size of the file once closed.

#include "platform/core/OBObject.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

class OBRegistry;
struct z_stream_s;

class VSGzipOutputStream : public OBObject {
public:
    static Ref<VSGzipOutputStream> initToFileAtPath(std::string path);
    ~VSGzipOutputStream() override;

    // False when the file cannot be made.
    bool open();
    // False once a write failed (the file is then left short; close says so too).
    bool write(std::string_view bytes);
    // Finishes the member; false when anything failed.
    bool close();
    // Compressed bytes written so far (the whole file after close).
    int64_t contentLength() const noexcept { return _contentLength; }
    const std::string& path() const noexcept { return _path; }

    static void obRegister(OBRegistry&);

private:
    explicit VSGzipOutputStream(std::string path) : _path(std::move(path)) {}
    bool deflateInput(std::string_view bytes, int flush);

    std::string _path;
    std::FILE* _file = nullptr;
    struct StreamDeleter {
        void operator()(z_stream_s* stream) const;
    };
    std::unique_ptr<z_stream_s, StreamDeleter> _stream;
    int64_t _contentLength = 0;
    bool _failed = false;
};
