#pragma once
// The reader plug-in of the device's media-library audiobooks: found by the
// "audiobook" scheme only, it makes one DXAudiobookHelper per book URL.

#include "app/reader/registry/DXPlugin.h"

#include <mutex>
#include <string>
#include <string_view>

inline constexpr std::string_view DXAudiobookPluginScheme = "audiobook";  // also the asset type

class DXAudiobookPlugin : public OBObject, public DXPlugin {
public:
    static Ref<DXAudiobookPlugin> make() { return adopt(new DXAudiobookPlugin()); }
    // Once per process: turns the library-wide filter of media queries off, then registers the plug-in with
    // the shared registry (later calls only give it the annotation provider). What every program that opens
    // audiobooks calls at launch.
    static void registerWithSharedRegistry(Ref<OBObject> sharedAnnotationProvider = nullptr);

    static std::string urlScheme() { return std::string(DXAudiobookPluginScheme); }
    static std::string classAssociatedAssetType() { return std::string(DXAudiobookPluginScheme); }
    std::string associatedAssetType() override { return classAssociatedAssetType(); }
    std::vector<std::string> supportedFileExtensions() override { return {}; }
    std::vector<std::string> supportedUrlSchemes() override { return {urlScheme()}; }
    // A new DXAudiobookHelper, none when the URL names no album.
    Ref<OBObject> helperForURL_withOptions(OBURL* url, const OBDictionary& options) override;
    Ref<OBObject> proofingHelperForMetadata(const OBDictionary&) override { return nullptr; }
    Ref<OBObject> sharedAnnotationProvider() override;
    void setSharedAnnotationProvider(Ref<OBObject> provider) override;

    static void obRegister(OBRegistry&);

private:
    DXAudiobookPlugin() = default;
    std::mutex _lock;
    Ref<OBObject> _sharedAnnotationProvider;
};
