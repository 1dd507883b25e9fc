#pragma once
// One persistent write of a rendering cache: the image goes into the cache
// file under its key in the chosen form, unless the file already holds the key
// (an item is never overwritten) or the write was cancelled first.

#include "platform/dispatch/OBOperation.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/ui/UXImage.h"

#include <cstdint>
#include <string>
#include <mutex>
#include <string_view>

class OBRegistry;

class VXRenderingCacheWriteOperation : public OBOperation {
public:
    // "initWithImage:key:format:persistentCachePath:". Raises "OBIllegalState" without
    // a key, an image or a path (checked in that order).
    static Ref<VXRenderingCacheWriteOperation> makeWithImage_key_format_persistentCachePath(UXImage* image, std::string key,
                                                                                          int32_t format, std::string path);
    ~VXRenderingCacheWriteOperation() override;

    // The persistent cache's type string for a format; another format is reported and gives "".
    static std::string_view mimeForVXRenderingCacheSerializeFormat(int32_t format);

    const std::string& key() const noexcept { return _key; }
    int32_t serializeFormat() const noexcept { return _serializeFormat; }
    Ref<UXImage> image() const;
    void setImage(UXImage* image);
    // The file to write into when its cache holds it open (for the same path); else the write opens the path.
    void setFile(Ref<VXPersistentCache> file) { _file = std::move(file); }

    std::string description() const override;
    static void obRegister(OBRegistry&);

private:
    VXRenderingCacheWriteOperation() = default;
    void impl_main();

    Ref<UXImage> _image;
    Ref<VXPersistentCache> _file;
    std::string _key;
    std::string _path;
    int32_t _serializeFormat = 1;
    mutable std::mutex _imageLock;
};
