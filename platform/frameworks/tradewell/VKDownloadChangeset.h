/*
 * Carries those fields of a download that have changed, along with the identifier of the download
 * they belong to. The sender fills in some fields and encodes the changeset; the receiver decodes
 * it and hands it to VKDownload::_applyChangeset. Numbers are held as optional values and objects
 * as references, where nullopt or null means absent.
 */
#pragma once
// A partial update of a hosted-content download, sent while it runs; an absent field is unchanged.

#include "VKWyre.h"
#include "platform/core/OBObject.h"

#include <optional>

#include "platform/core/OBError.h"
class OBRegistry;
#include "platform/core/OBURL.h"

class VKDownloadChangeset : public OBObject, public VKWyreEncodable {
public:
    static Ref<VKDownloadChangeset> make() { return adopt(new VKDownloadChangeset()); }
    static Ref<VKDownloadChangeset> changesetWithDownloadID(OBValue downloadID, int64_t state);
    static Ref<VKDownloadChangeset> initWithWyreEncoding(const OBValue& encoding);

    const std::optional<OBValue>& downloadID() const noexcept { return _downloadID; }
    const std::optional<OBValue>& contentLength() const noexcept { return _contentLength; }
    const Ref<OBURL>& contentURL() const noexcept { return _contentURL; }
    const std::optional<OBValue>& downloadState() const noexcept { return _downloadState; }
    const Ref<OBError>& error() const noexcept { return _error; }
    const std::optional<OBValue>& progress() const noexcept { return _progress; }
    const std::optional<OBValue>& timeRemaining() const noexcept { return _timeRemaining; }

    // In this and the setters below, passing nullopt or null makes the field absent again.
    void setDownloadID(std::optional<OBValue> value) { _downloadID = std::move(value); }
    void setContentLength(std::optional<OBValue> value) { _contentLength = std::move(value); }
    void setContentURL(Ref<OBURL> url) { _contentURL = std::move(url); }
    void setDownloadState(std::optional<OBValue> value) { _downloadState = std::move(value); }
    void setError(Ref<OBError> error) { _error = std::move(error); }
    void setProgress(std::optional<OBValue> value) { _progress = std::move(value); }
    void setTimeRemaining(std::optional<OBValue> value) { _timeRemaining = std::move(value); }

    // The copy's fields can be set without changing this changeset, but the URL and error objects
    // are shared by reference.
    Ref<VKDownloadChangeset> copy() const { return adopt(new VKDownloadChangeset(*this)); }
    OBValue copyWyreEncoding() const override;

    static void obRegister(OBRegistry&);

private:
    VKDownloadChangeset() = default;
    // Private, so copies are made through copy() and end up in a Ref. The bases are built afresh,
    // giving the copy its own base object state instead of the source's. A new field must be added
    // to this list too, or copies silently lose it.
    VKDownloadChangeset(const VKDownloadChangeset& other)
        : OBObject(), VKWyreEncodable(), _downloadID(other._downloadID), _contentLength(other._contentLength),
          _contentURL(other._contentURL), _downloadState(other._downloadState), _error(other._error),
          _progress(other._progress), _timeRemaining(other._timeRemaining) {}

    // Says which download is meant; applying the changeset does not read it.
    std::optional<OBValue> _downloadID;
    // This and the other numbers stay unconverted until they are applied, when VKDownload picks
    // the integer, float or double reading.
    std::optional<OBValue> _contentLength;
    Ref<OBURL> _contentURL;
    std::optional<OBValue> _downloadState;
    Ref<OBError> _error;
    std::optional<OBValue> _progress;
    std::optional<OBValue> _timeRemaining;
};
