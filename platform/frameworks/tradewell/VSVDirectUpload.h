#pragma once
// One direct upload as clients see it: its row's identifier, state, progress,
// descriptive fields and last error. It crosses the inter-process boundary as
// its Wyre encoding, a dictionary.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class OBRegistry;

enum VSVDirectUploadState : int64_t {
    VSVDirectUploadStateWaiting = 0,
    VSVDirectUploadStateTransferring = 1,
    VSVDirectUploadStateProcessing = 2,  // transferred; the post is pending
    VSVDirectUploadStatePaused = 3,
    VSVDirectUploadStateFailed = 4,
};

class VSVDirectUpload : public OBObject {
public:
    static Ref<VSVDirectUpload> init() { return adopt(new VSVDirectUpload()); }
    // Null unless the encoding is a dictionary; fields of the wrong kind are skipped.
    static Ref<VSVDirectUpload> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const;

    int64_t persistentIdentifier() const noexcept { return _persistentIdentifier; }
    void setPersistentIdentifier(int64_t identifier) noexcept { _persistentIdentifier = identifier; }
    int64_t state() const noexcept { return _state; }
    void setState(int64_t state) noexcept { _state = state; }
    int64_t countOfBytesExpectedToSend() const noexcept { return _bytesExpected; }
    void setCountOfBytesExpectedToSend(int64_t count) noexcept { _bytesExpected = count; }
    int64_t countOfBytesSent() const noexcept { return _bytesSent; }
    void setCountOfBytesSent(int64_t count) noexcept { _bytesSent = count; }
    const std::string& categoryName() const noexcept { return _categoryName; }
    void setCategoryName(std::string name) { _categoryName = std::move(name); }
    bool isExplicitContent() const noexcept { return _explicit; }
    void setExplicitContent(bool isExplicit) noexcept { _explicit = isExplicit; }
    const std::string& subtitle() const noexcept { return _subtitle; }
    void setSubtitle(std::string subtitle) { _subtitle = std::move(subtitle); }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const std::string& thumbnailImageURL() const noexcept { return _thumbnailImageURL; }
    void setThumbnailImageURL(std::string url) { _thumbnailImageURL = std::move(url); }
    const std::string& uploadKind() const noexcept { return _uploadKind; }
    void setUploadKind(std::string kind) { _uploadKind = std::move(kind); }
    const std::string& typeIdentifier() const noexcept { return _typeIdentifier; }
    void setTypeIdentifier(std::string identifier) { _typeIdentifier = std::move(identifier); }
    OBError* error() const noexcept { return _error.get(); }
    void setError(Ref<OBError> error) { _error = std::move(error); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VSVDirectUpload() = default;
    int64_t _persistentIdentifier = 0;
    int64_t _state = VSVDirectUploadStateWaiting;
    int64_t _bytesExpected = 0;
    int64_t _bytesSent = 0;
    std::string _categoryName, _subtitle, _title, _thumbnailImageURL, _uploadKind, _typeIdentifier;
    bool _explicit = false;
    Ref<OBError> _error;
};
