#include "platform/frameworks/storefw/VIHashedDownloadProvider.h"

#include "platform/core/OBDigest.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/storefw/VIError.h"

OB_REGISTERS(VIHashedDownloadProvider);

Ref<VIHashedDownloadProvider> VIHashedDownloadProvider::initWithLocalFilePath(std::string path) {
    return adopt(new VIHashedDownloadProvider(std::move(path)));
}

void VIHashedDownloadProvider::setExpectedSHA256(std::string hex) {
    std::lock_guard guard(_lock);
    _expectedSHA256 = std::move(hex);
}

std::string VIHashedDownloadProvider::SHA256() const {
    std::lock_guard guard(_lock);
    return _SHA256;
}

OBValue VIHashedDownloadProvider::decode(const OBData& data, Ref<OBError>* outError) {
    std::string digest = OBDigest::digest(OBDigest::Algorithm::SHA256, data.bytes(), data.length()).hexadecimalString();
    std::string expected;
    {
        std::lock_guard guard(_lock);
        _SHA256 = digest;
        expected = _expectedSHA256;
    }
    if (!expected.empty() && expected != digest) {
        if (outError) *outError = OBError::make(std::string(VIErrorDomain), VIErrorHashMismatch, "The download does not match its digest");
        return {};
    }
    if (!data.writeToFile_atomically(_localFilePath, true)) {
        if (outError) *outError = OBError::make(std::string(VIErrorDomain), VIErrorCannotWriteFile, "The download cannot be written");
        return {};
    }
    return OBValue(_localFilePath);
}

void VIHashedDownloadProvider::obRegister(OBRegistry& r) {
    r.def<VIHashedDownloadProvider, VIURLOperationDataProvider>("VIHashedDownloadProvider").factory({});
}
