/*
 * Applies changes to the external state, the values of downloads and assets kept in memory, and
 * holds the changeset in which callers gather what changed. initWithSessionDescriptor makes the
 * object and then sets it up, and the changeset exists only after that second step. The setters
 * and removers here pass straight on to the session's external state and leave the changeset
 * alone, so a caller reports its changes through unionChangeset or addDownloadChangeTypes.
 */
#include "vendord/downloads/database/DownloadsExternalTransaction.h"

#include "platform/core/OBRuntime.h"
#include "vendord/downloads/database/ExternalDownloadState.h"

OB_REGISTERS(DownloadsExternalTransaction);

Ref<DownloadsExternalTransaction> DownloadsExternalTransaction::initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    Ref<DownloadsExternalTransaction> transaction = adopt(new DownloadsExternalTransaction());
    transaction->setUpWithSessionDescriptor(descriptor);
    return transaction;
}

// A subclass with its own factory has to come through here as well: the changeset methods use
// _changeset without a null check.
void DownloadsExternalTransaction::setUpWithSessionDescriptor(DownloadsSessionDescriptor* descriptor) {
    DownloadsSession::setUpWithSessionDescriptor(descriptor);
    _changeset = DownloadsChangeset::make();
}

void DownloadsExternalTransaction::unionChangeset(const DownloadsChangeset* changeset) {
    // Null counts as nothing to add, so a caller may pass on an optional changeset unchecked.
    if (changeset) _changeset->unionChangeset(changeset);
}

void DownloadsExternalTransaction::setValue_forExternalProperty_ofDownloadID(const OBValue& value, std::string_view property,
                                                                            int64_t downloadID) {
    // Without an external state the value is dropped and the caller isn't told; the other
    // forwarding methods below do the same.
    if (externalState()) externalState()->setValue_forExternalProperty_ofDownloadID(value, property, downloadID);
}

void DownloadsExternalTransaction::setExternalPropertyValues_forDownloadWithID(const OBDictionary& values, int64_t downloadID) {
    // Goes through the virtual setter, so a subclass's override receives each pair: two entries
    // make two calls, an empty dictionary none.
    for (const auto& [key, value] : values) setValue_forExternalProperty_ofDownloadID(value, key, downloadID);
}

void DownloadsExternalTransaction::setValue_forExternalProperty_ofAssetID(const OBValue& value, std::string_view property,
                                                                          int64_t assetID) {
    if (externalState()) externalState()->setValue_forExternalProperty_ofAssetID(value, property, assetID);
}

void DownloadsExternalTransaction::setExternalPropertyValues_forAssetWithID(const OBDictionary& values, int64_t assetID) {
    for (const auto& [key, value] : values) setValue_forExternalProperty_ofAssetID(value, key, assetID);
}

void DownloadsExternalTransaction::setBytesDownloaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID) {
    if (externalState()) externalState()->setBytesDownloaded_forAssetID_ofDownloadID(bytes, assetID, downloadID);
}

void DownloadsExternalTransaction::setBytesUploaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID) {
    if (externalState()) externalState()->setBytesUploaded_forAssetID_ofDownloadID(bytes, assetID, downloadID);
}

void DownloadsExternalTransaction::removeExternalValuesForDownloadID(int64_t downloadID) {
    if (externalState()) externalState()->removeExternalValuesForDownloadID(downloadID);
}

void DownloadsExternalTransaction::removeExternalValuesForAssetID(int64_t assetID) {
    if (externalState()) externalState()->removeExternalValuesForAssetID(assetID);
}

void DownloadsExternalTransaction::obRegister(OBRegistry& r) {
    r.def<DownloadsExternalTransaction, DownloadsSession>("DownloadsExternalTransaction");
}
