/*
 * Streams a body into a temporary file while hashing it, and renames that file to the target once
 * the digests agree. The calls go beginStream(), appendStreamData() for each piece, then
 * finishStreamOutput(); a failure on the way drops the partial file. _lock covers the settings and
 * the last SHA-256, but the file, count and digests are used without it, so the stream calls must
 * not overlap.
 */
#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

OB_REGISTERS(VIHashedDownloadProvider);

namespace {

Ref<OBError> providerError(int64_t code, const char* why) { return OBError::make(std::string(VIErrorDomain), code, why); }

}  // namespace

Ref<VIHashedDownloadProvider> VIHashedDownloadProvider::initWithLocalFilePath(std::string path) {
    return adopt(new VIHashedDownloadProvider(std::move(path)));
}

VIHashedDownloadProvider::~VIHashedDownloadProvider() { abandonStream(); }

void VIHashedDownloadProvider::setExpectedSHA256(std::string hex) {
    std::lock_guard guard(_lock);
    _expectedSHA256 = std::move(hex);
}

void VIHashedDownloadProvider::setExpectedMD5(std::string hex) {
    std::lock_guard guard(_lock);
    _expectedMD5 = std::move(hex);
}

std::string VIHashedDownloadProvider::SHA256() const {
    std::lock_guard guard(_lock);
    return _SHA256;
}

bool VIHashedDownloadProvider::beginStream(Ref<OBError>* outError) {
    abandonStream();
    // rename() works only within one file system, hence a name next to the target. mkostemp()
    // replaces the X's in pattern, which then holds the real path.
    std::string pattern = _localFilePath + ".partial-XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    // mkostemp() creates the file readable by its owner alone; the mode is widened here because
    // the rename keeps it.
    if (fd >= 0) ::fchmod(fd, 0644);
    _partial = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    // Unbuffered: each piece is in the file once it is handed over.
    if (_partial) std::setvbuf(_partial, nullptr, _IONBF, 0);
    if (!_partial) {
        if (fd >= 0) ::close(fd);
        // _partialPath is not set yet, so abandonStream() would not find this file.
        if (fd >= 0) ::unlink(pattern.c_str());
        if (outError) *outError = providerError(VIErrorCannotWriteFile, "The download cannot be written");
        return false;
    }
    _partialPath = pattern;
    _written = 0;
    _digest = std::make_unique<OBDigest>(OBDigest::Algorithm::SHA256);
    {
        std::lock_guard guard(_lock);
        // Decided once per stream: an MD5 first set after this point has no digest to meet and
        // fails the comparison at the end. The expected SHA-256 is read only at the end.
        _md5 = _expectedMD5.empty() ? nullptr : std::make_unique<OBDigest>(OBDigest::Algorithm::MD5);
    }
    return true;
}

void VIHashedDownloadProvider::setMaximumLength(uint64_t bytes) {
    std::lock_guard guard(_lock);
    _maximumLength = bytes;
}

bool VIHashedDownloadProvider::appendStreamData(const OBData& data, Ref<OBError>* outError) {
    uint64_t maximum;
    {
        std::lock_guard guard(_lock);
        maximum = _maximumLength;
    }
    // Counted before writing, so the piece that crosses the bound is never written: with a maximum
    // of 10, pieces of 6 and 5 bytes make 11 and the second ends the stream.
    _written += data.length();
    if (maximum && _written > maximum) {
        abandonStream();
        if (outError) *outError = providerError(VIErrorDownloadTooLarge, "The download is too large");
        return false;
    }
    // After abandonStream() _partial is null, so further pieces are refused here before _digest,
    // by then also null, is touched.
    if (!_partial || std::fwrite(data.bytes(), 1, data.length(), _partial) != data.length()) {
        abandonStream();
        if (outError) *outError = providerError(VIErrorCannotWriteFile, "The download cannot be written");
        return false;
    }
    _digest->update(data);
    if (_md5) _md5->update(data);
    return true;
}

OBValue VIHashedDownloadProvider::finishStreamOutput(Ref<OBError>* outError) {
    if (!_partial) {
        if (outError) *outError = providerError(VIErrorCannotWriteFile, "The download cannot be written");
        return {};
    }
    std::string digest = _digest->finish().hexadecimalString();
    std::string md5 = _md5 ? _md5->finish().hexadecimalString() : std::string();
    std::string expected, expectedMD5;
    {
        std::lock_guard guard(_lock);
        // Stored before the comparison, so SHA256() tells the body's digest even when it is
        // refused.
        _SHA256 = digest;
        expected = _expectedSHA256;
        expectedMD5 = _expectedMD5;
    }
    if ((!expected.empty() && expected != digest) || (!expectedMD5.empty() && expectedMD5 != md5)) {
        abandonStream();
        if (outError) *outError = providerError(VIErrorHashMismatch, "The download does not match its digest");
        return {};
    }
    // The order matters: the data is flushed, synced and closed before the target name points to
    // it. _partial is nulled as it is closed, so that abandonStream() after a failed close or
    // rename removes the file without closing it twice.
    bool kept = std::fflush(_partial) == 0 && ::fsync(::fileno(_partial)) == 0 && std::fclose(std::exchange(_partial, nullptr)) == 0 &&
                ::rename(_partialPath.c_str(), _localFilePath.c_str()) == 0;
    if (!kept) {
        abandonStream();
        if (outError) *outError = providerError(VIErrorCannotWriteFile, "The download cannot be written");
        return {};
    }
    _partialPath.clear();
    _digest.reset();
    _md5.reset();
    return OBValue(_localFilePath);
}

// Can be called at any stage and more than once: each member is cleared as it is released.
void VIHashedDownloadProvider::abandonStream() {
    if (_partial) std::fclose(std::exchange(_partial, nullptr));
    if (!_partialPath.empty()) ::unlink(std::exchange(_partialPath, std::string()).c_str());
    _digest.reset();
    _md5.reset();
}

// A body given whole goes the same way as one streamed.
OBValue VIHashedDownloadProvider::decode(const OBData& data, Ref<OBError>* outError) {
    if (!beginStream(outError) || !appendStreamData(data, outError)) return {};
    return finishStreamOutput(outError);
}

void VIHashedDownloadProvider::obRegister(OBRegistry& r) {
    r.def<VIHashedDownloadProvider, VIURLOperationDataProvider>("VIHashedDownloadProvider").factory({});
}
