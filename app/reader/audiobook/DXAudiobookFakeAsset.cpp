/*
 * Registers the URL-only audiobook asset with the runtime, so that code asking by selector gets
 * its URL, and null when it asks for a representative item.
 */
#include "DXAudiobookFakeAsset.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaItem.h"

OB_REGISTERS(DXAudiobookFakeAsset);

Ref<OBMediaItem> DXAudiobookFakeAsset::representativeItem() const { return nullptr; }

void DXAudiobookFakeAsset::obRegister(OBRegistry& r) {
    r.def<DXAudiobookFakeAsset, OBObject>("DXAudiobookFakeAsset")
        .factory(nullptr)
        .adopts("FLAudiobookAsset")
        .exposed("assetURL", &DXAudiobookFakeAsset::assetURL)
        .exposed("representativeItem", &DXAudiobookFakeAsset::representativeItem);
}
