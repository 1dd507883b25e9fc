#pragma once
// One file of a cloud container as a documents observer reports it: a view of the
// metadata query's item, read afresh on every ask.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"
#include "platform/system/skyvault/PSMetadataItem.h"

class OBRegistry;

class VXUbiquityItem : public OBObject {
public:
    static Ref<VXUbiquityItem> make(Ref<PSMetadataItem> item);

    Ref<OBURL> url() const;
    bool isLocal() const;
    bool isNotLocal() const { return !isLocal(); }
    bool isDownloading() const;
    OBValue downloadingPercent() const;  // number 0–100, or null
    bool isUploading() const;
    bool isUploaded() const;
    Ref<OBError> uploadingError() const;
    OBValue uploadingPercent() const;    // number 0–100, or null
    OBValue unresolvedConflict() const;  // boolean number, or null
    PSMetadataItem* metadataItem() const noexcept { return _item.get(); }

    static void obRegister(OBRegistry&);

private:
    explicit VXUbiquityItem(Ref<PSMetadataItem> item) : _item(std::move(item)) {}
    Ref<PSMetadataItem> _item;
};
