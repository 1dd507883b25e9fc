/*
 * Encodes and decodes a partial update so that a field left out on one side is still absent on the
 * other. VKDownload::_applyChangeset relies on that difference when it merges the result.
 */
#include "VKDownloadChangeset.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(VKDownloadChangeset);

// Carries an identifier and a state and nothing else. Applied to an active download at progress
// 0.5, state 3 marks it finished and leaves the progress at 0.5.
Ref<VKDownloadChangeset> VKDownloadChangeset::changesetWithDownloadID(OBValue downloadID, int64_t state) {
    auto changeset = make();
    changeset->_downloadID = std::move(downloadID);
    changeset->_downloadState = OBValue(static_cast<long long>(state));
    return changeset;
}

OBValue VKDownloadChangeset::copyWyreEncoding() const {
    OBDictionary encoding;
    VKWyreDictionarySetCFObject(encoding, "0", _contentLength);
    if (_contentURL) encoding.set("1", _contentURL->absoluteString());
    VKWyreDictionarySetCFObject(encoding, "2", _downloadID);
    VKWyreDictionarySetCFObject(encoding, "3", _downloadState);
    if (auto data = VKGetDataForError(_error.get())) encoding.set("4", std::move(*data));
    VKWyreDictionarySetCFObject(encoding, "5", _progress);
    VKWyreDictionarySetCFObject(encoding, "6", _timeRemaining);
    return OBValue(std::move(encoding));
}

Ref<VKDownloadChangeset> VKDownloadChangeset::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    auto changeset = make();
    if (auto url = VKWyreDictionaryCopyCFObjectWithClass(encoding, "1", "OBString"))
        changeset->_contentURL = OBURL::URLWithString(url->string());
    if (auto data = VKWyreDictionaryCopyCFObjectWithClass(encoding, "4", "OBData"))
        changeset->_error = VKGetErrorForData(&data->data());
    // The numbers stay optional, with no fallback to 0 as in VKDownload's decoder. A default here
    // would count as present, and a changeset carrying progress alone would reset the length and
    // the state.
    changeset->_contentLength = VKWyreDictionaryCopyNumber(encoding, "0");
    changeset->_downloadID = VKWyreDictionaryCopyNumber(encoding, "2");
    changeset->_downloadState = VKWyreDictionaryCopyNumber(encoding, "3");
    changeset->_progress = VKWyreDictionaryCopyNumber(encoding, "5");
    changeset->_timeRemaining = VKWyreDictionaryCopyNumber(encoding, "6");
    return changeset;
}

// Registers the class by name without exposing any properties.
void VKDownloadChangeset::obRegister(OBRegistry& r) { r.def<VKDownloadChangeset, OBObject>("VKDownloadChangeset"); }
