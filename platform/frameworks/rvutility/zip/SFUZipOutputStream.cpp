/*
 * Builds a zip archive through libzip, one entry at a time. An entry's bytes gather in memory and
 * go to libzip when the next entry begins or the stream closes. libzip writes the archive during
 * close, so a stream destroyed earlier drops its entries. The first entry that cannot be added
 * sets a lasting failure flag: after it no entry can begin and close reports an error.
 */
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/system/zip/PSZipLibrary.h"

#include <cstdlib>
#include <cstring>

OB_REGISTERS(SFUZipOutputStream);

namespace {

Ref<OBError> writeError(std::string description, const std::string& path) {
    OBDictionary info;
    info.set(std::string(OBLocalizedDescriptionKey), std::move(description));
    info.set(std::string(OBFilePathErrorKey), path);
    return OBError::make(std::string(SFUZipArchiveErrorDomain), SFUZipArchiveErrorDestination, std::move(info));
}

}  // namespace

Ref<SFUZipOutputStream> SFUZipOutputStream::makeWithPath(const std::string& path, Ref<OBError>* outError) {
    const PSZipLibrary& libzip = PSZipLibrary::shared();
    if (!libzip.available()) {
        obSetError(outError, writeError("Cannot make the zip file: " + libzip.failure, path));
        return nullptr;
    }
    int error = 0;
    zip_t* z = libzip.open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!z) {
        // The open call gives only an int code; its text comes from a zip_error_t and is copied
        // into the error before error_fini releases it.
        zip_error_t ze;
        libzip.error_init_with_code(&ze, error);
        obSetError(outError, writeError(std::string("Cannot make the zip file: ") + libzip.error_strerror(&ze), path));
        libzip.error_fini(&ze);
        return nullptr;
    }
    Ref<SFUZipOutputStream> stream = adopt(new SFUZipOutputStream());
    stream->_path = path;
    stream->_zip = z;
    return stream;
}

SFUZipOutputStream::~SFUZipOutputStream() {
    // Still set when close was never called or an entry failed; discarding writes nothing to the
    // path.
    if (_zip) PSZipLibrary::shared().discard(_zip);
}

bool SFUZipOutputStream::beginEntryWithName_isCompressed_uncompressedSize(const std::string& name, bool compressed,
                                                                          uint64_t size) {
    if (!beginUnknownSizeEntryWithName_isCompressed(name, compressed)) return false;
    // Only a capacity hint: the entry's real size is the number of bytes written.
    _bytes.reserve(size_t(size));
    return true;
}

bool SFUZipOutputStream::beginUnknownSizeEntryWithName_isCompressed(const std::string& name, bool compressed) {
    // The previous entry must end first, because finishEntry reads the _name, _compressed and
    // _bytes replaced below.
    if (!_zip || !finishEntry()) return false;
    _inEntry = true;
    _name = name;
    _compressed = compressed;
    _bytes.clear();
    return true;
}

bool SFUZipOutputStream::writeBuffer_size(const void* bytes, size_t size) {
    if (!_inEntry) return false;
    auto* p = static_cast<const uint8_t*>(bytes);
    // Appends, so an entry may come in pieces: writes of 3 and 5 bytes leave 8.
    _bytes.insert(_bytes.end(), p, p + size);
    return true;
}

bool SFUZipOutputStream::finishEntry() {
    // With no entry open, this repeats the outcome of earlier ones, so a begin or close after a
    // failure still gets false.
    if (!_inEntry) return !_failed;
    _inEntry = false;
    // libzip takes the bytes over and frees them once the file is written; an
    // empty entry has none to hand over (libzip would not free them).
    void* copy = nullptr;
    if (!_bytes.empty()) {
        copy = std::malloc(_bytes.size());
        if (!copy) return !(_failed = true);
        std::memcpy(copy, _bytes.data(), _bytes.size());
    }
    const PSZipLibrary& libzip = PSZipLibrary::shared();  // loaded: it opened the file
    zip_source_t* source = libzip.source_buffer(_zip, copy, _bytes.size(), copy != nullptr);
    if (!source) {
        // No source exists to own the copy, so it is freed here; once one does, source_free
        // releases both.
        std::free(copy);
        return !(_failed = true);
    }
    // With ZIP_FL_OVERWRITE a second entry of the same name replaces the first instead of failing.
    zip_int64_t index = libzip.file_add(_zip, _name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        libzip.source_free(source);
        return !(_failed = true);
    }
    libzip.set_file_compression(_zip, zip_uint64_t(index), _compressed ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    _bytes.clear();
    _bytes.shrink_to_fit();
    return true;
}

bool SFUZipOutputStream::close(Ref<OBError>* outError) {
    if (!_zip) return obSetError(outError, writeError("The zip file is already closed", _path));
    if (!finishEntry()) return obSetError(outError, writeError("Cannot add an entry to the zip file", _path));
    const PSZipLibrary& libzip = PSZipLibrary::shared();
    if (libzip.close(_zip) != 0) {
        // The text belongs to the archive, so it is copied before discard frees it. A failed close
        // leaves the archive open, hence the discard.
        std::string reason = libzip.strerror(_zip);
        libzip.discard(_zip);
        _zip = nullptr;
        return obSetError(outError, writeError("Cannot write the zip file: " + reason, _path));
    }
    _zip = nullptr;
    return true;
}

void SFUZipOutputStream::obRegister(OBRegistry& r) {
    r.def<SFUZipOutputStream, OBObject>("SFUZipOutputStream").factory(nullptr);
}
