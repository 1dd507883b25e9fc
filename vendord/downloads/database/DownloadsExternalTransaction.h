#pragma once
// A write that changes only the in-memory external state (and records what it
// did in its changeset); the base of the SQL write transactions.

#include "vendord/downloads/database/DownloadsChangeset.h"
#include "vendord/downloads/database/DownloadsSession.h"

#include <optional>
#include <string>

class DownloadsExternalTransaction : public DownloadsSession {
public:
    static Ref<DownloadsExternalTransaction> initWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);

    // The transaction's own changeset (a write transaction answers a copy instead).
    DownloadsChangeset* transactionChangeset() const noexcept { return _changeset.get(); }
    void unionChangeset(const DownloadsChangeset* changeset);
    void addDownloadChangeTypes(int64_t types) { _changeset->addDownloadChangeTypes(types); }
    void setRestoreReason(std::optional<std::string> reason) { _changeset->setRestoreReason(std::move(reason)); }
    virtual void setValue_forExternalProperty_ofDownloadID(const OBValue& value, std::string_view property, int64_t downloadID);
    void setExternalPropertyValues_forDownloadWithID(const OBDictionary& values, int64_t downloadID);
    void setValue_forExternalProperty_ofAssetID(const OBValue& value, std::string_view property, int64_t assetID);
    void setExternalPropertyValues_forAssetWithID(const OBDictionary& values, int64_t assetID);
    void setBytesDownloaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID);
    void setBytesUploaded_forAssetID_ofDownloadID(int64_t bytes, int64_t assetID, int64_t downloadID);
    void removeExternalValuesForDownloadID(int64_t downloadID);
    void removeExternalValuesForAssetID(int64_t assetID);

    static void obRegister(OBRegistry&);

protected:
    DownloadsExternalTransaction() = default;
    void setUpWithSessionDescriptor(DownloadsSessionDescriptor* descriptor);

private:
    Ref<DownloadsChangeset> _changeset;
};
