#pragma once
// The least asset that turns an audiobook URL into a media-library query: its
// URL and no representative item ("FLAudiobookAsset").

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"

class OBMediaItem;

class DXAudiobookFakeAsset : public OBObject {
public:
    static Ref<DXAudiobookFakeAsset> makeWithURL(Ref<OBURL> url) { return adopt(new DXAudiobookFakeAsset(std::move(url))); }
    Ref<OBURL> assetURL() const { return _assetURL; }
    Ref<OBMediaItem> representativeItem() const;
    static void obRegister(OBRegistry&);

private:
    explicit DXAudiobookFakeAsset(Ref<OBURL> url) : _assetURL(std::move(url)) {}
    const Ref<OBURL> _assetURL;
};
