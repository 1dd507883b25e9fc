/*
 * Keeps a download's state, merges partial updates into it and turns it into a dictionary with the
 * keys "0" to "7" and back. A decoded download has neither a transaction nor a content identifier,
 * since neither is in the dictionary; _setTransaction supplies both afterwards. Changesets use the
 * same keys "0" to "6" for the same fields, so the two encodings must change together.
 */
#include "VKDownload.h"

#include "VKDownloadChangeset.h"
#include "VKPayment.h"
#include "VKPaymentTransaction.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

OB_REGISTERS(VKDownload);

Ref<VKPaymentTransaction> VKDownload::transaction() const { return _transaction.lock(); }

void VKDownload::_setContentURL(Ref<OBURL> url) { _contentURL = std::move(url); }

// Overwrites the content identifier on every call, including one set by hand before. A null
// transaction, or one without a payment, clears it.
void VKDownload::_setTransaction(VKPaymentTransaction* transaction) {
    _transaction = Weak<VKPaymentTransaction>(transaction);
    const VKPayment* payment = transaction ? transaction->payment().get() : nullptr;
    _contentIdentifier = payment ? payment->productIdentifier() : std::nullopt;
}

// Does not compare download identifiers, so the caller must pick the matching download. Presence
// decides, not value: a progress of 0 that is present turns 0.5 into 0, while an absent one leaves
// 0.5. A null URL or error counts as absent, so a changeset cannot clear either.
void VKDownload::_applyChangeset(const VKDownloadChangeset* changeset) {
    if (!changeset) return;
    if (changeset->contentLength()) _contentLength = changeset->contentLength()->longLongValue();
    if (changeset->contentURL()) _contentURL = changeset->contentURL();
    if (changeset->downloadState()) _downloadState = changeset->downloadState()->longLongValue();
    if (changeset->error()) _error = changeset->error();
    if (changeset->progress()) _progress = changeset->progress()->floatValue();
    if (changeset->timeRemaining()) _timeRemaining = changeset->timeRemaining()->doubleValue();
}

OBValue VKDownload::copyWyreEncoding() const {
    OBDictionary encoding;
    encoding.set("0", static_cast<long long>(_contentLength));
    if (_contentURL) encoding.set("1", _contentURL->absoluteString());
    VKWyreDictionarySetCFObject(encoding, "2", _downloadIdentifier);
    encoding.set("3", static_cast<long long>(_downloadState));
    // Key "4" is left out when the error yields no data, and the decoder then leaves the error
    // null.
    if (auto data = VKGetDataForError(_error.get())) encoding.set("4", std::move(*data));
    encoding.set("5", static_cast<double>(_progress));
    encoding.set("6", _timeRemaining);
    if (_version) encoding.set("7", *_version);
    return OBValue(std::move(encoding));
}

// Answers null for anything but a dictionary. Within one, a missing field or one of the wrong
// class falls back to its default: without "3" the state is 0, VKDownloadStateWaiting.
Ref<VKDownload> VKDownload::initWithWyreEncoding(const OBValue& encoding) {
    if (!encoding.isDictionary()) return nullptr;
    auto download = make();
    const OBDictionary& fields = encoding.dictionary();
    download->_contentLength = VKWyreIntegerReading(VKWyreDictionaryCopyCFObjectWithClass(encoding, "0", "OBNumber")).value_or(0);
    download->_downloadState = VKWyreIntegerReading(VKWyreDictionaryCopyCFObjectWithClass(encoding, "3", "OBNumber")).value_or(0);
    // A boolean can pass the number class check, so it is turned away here and the identifier
    // stays unset.
    if (auto identifier = VKWyreDictionaryCopyCFObjectWithClass(encoding, "2", "OBNumber"); identifier && !identifier->isBool())
        download->_downloadIdentifier = identifier;
    if (auto progress = VKWyreDictionaryCopyCFObjectWithClass(encoding, "5", "OBNumber"))
        download->_progress = progress->floatValue();
    if (auto version = VKWyreDictionaryCopyCFObjectWithClass(encoding, "7", "OBString")) download->_version = version->string();
    // Takes a real number and nothing else, matching the double the encoder writes; an integer
    // under "6" leaves the unknown-time default.
    if (const OBValue* remaining = fields.find("6"); remaining && remaining->isReal())
        download->_timeRemaining = remaining->doubleValue();
    if (auto url = VKWyreDictionaryCopyCFObjectWithClass(encoding, "1", "OBString"))
        download->_contentURL = OBURL::URLWithString(url->string());
    if (auto data = VKWyreDictionaryCopyCFObjectWithClass(encoding, "4", "OBData"))
        download->_error = VKGetErrorForData(&data->data());
    return download;
}

void VKDownload::obRegister(OBRegistry& r) {
    r.def<VKDownload, OBObject>("VKDownload")
        .exposed("downloadState", &VKDownload::downloadState)
        .exposed("contentLength", &VKDownload::contentLength)
        .exposed("timeRemaining", &VKDownload::timeRemaining);
}
