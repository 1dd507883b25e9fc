/*
 * Writes one image to a persistent cache file as a queued operation. The factory refuses
 * incomplete requests before an object exists; main then picks a type string for the format,
 * obtains the file, either handed in by the cache or opened through the manager, and inserts the
 * image if its key is new. The image has its own lock because it can be read or replaced while
 * main runs.
 */
#include "app/mediacore/imaging/VXRenderingCacheWriteOperation.h"

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"
#include "platform/ui/UXImage.h"

#include <filesystem>

OB_REGISTERS(VXRenderingCacheWriteOperation);

Ref<VXRenderingCacheWriteOperation> VXRenderingCacheWriteOperation::makeWithImage_key_format_persistentCachePath(
    UXImage* image, std::string key, int32_t format, std::string path) {
    auto missing = [](const char* what) {
        OBException::raise("OBIllegalState", "VXRenderingCacheWriteOperation does not have %s", what);
    };
    // Raising throws, so the first missing part ends the call: with both key and path empty, only
    // "_key" is named.
    if (key.empty()) missing("_key");
    if (!image) missing("_image");
    if (path.empty()) missing("_persistentCachePath");
    Ref<VXRenderingCacheWriteOperation> op = adopt(new VXRenderingCacheWriteOperation());
    op->_image = image;
    op->_key = std::move(key);
    op->_serializeFormat = format;
    op->_path = std::move(path);
    return op;
}

VXRenderingCacheWriteOperation::~VXRenderingCacheWriteOperation() = default;

std::string_view VXRenderingCacheWriteOperation::mimeForVXRenderingCacheSerializeFormat(int32_t format) {
    switch (format) {
        case VXRenderingCacheSerializeFormatPNG: return kPNGType;
        case VXRenderingCacheSerializeFormatJPEG: return kJPGType;
        case VXRenderingCacheSerializeFormatARGB1555: return kARGB1555Type;
        default:
            // The empty string returned after the report makes main skip the insert. The None
            // format has no case here either; main returns before asking for its type.
            OB_REPORT("+[VXRenderingCacheWriteOperation mimeForVXRenderingCacheSerializeFormat:]",
                      "Unexpected Serialization Format: %d", format);
            return {};
    }
}

Ref<UXImage> VXRenderingCacheWriteOperation::image() const {
    std::lock_guard guard(_imageLock);
    return _image;
}

void VXRenderingCacheWriteOperation::setImage(UXImage* image) {
    Ref<UXImage> old;  // let go outside the lock
    std::lock_guard guard(_imageLock);
    old = std::exchange(_image, Ref<UXImage>(image));
}

void VXRenderingCacheWriteOperation::impl_main() {
    if (isCancelled() || _serializeFormat == VXRenderingCacheSerializeFormatNone) return;
    // Writing gives way to other work, since no requester waits for it.
    setThreadPriority(0.1);
    std::string_view mime = mimeForVXRenderingCacheSerializeFormat(_serializeFormat);
    VXPersistentCacheManager* manager = VXPersistentCacheManager::sharedInstance();
    // The cache's open file spares an open and a close of the file for every image, while the file is there.
    std::error_code noFile;
    // An open handle to a file that has since been removed would write where nobody looks, so it
    // is dropped and the path opened anew. With the error code exists does not throw; a failed
    // check counts as no file.
    if (_file && !std::filesystem::exists(_path, noFile)) _file = nullptr;
    Ref<VXPersistentCache> file = _file ? _file : manager->cacheForPath_maxSize(_path, 0);
    // This reference keeps the picture alive through the insert, even if setImage replaces it
    // meanwhile.
    Ref<UXImage> picture = image();
    // The cancel is asked about twice: once before the key is looked up in the file, and once more
    // just before the insert, as a cancel may arrive in between. A key already present keeps its
    // first image.
    if (file && !isCancelled() && !file->hasItemForKey(_key) && picture && picture->gfImage() && !mime.empty() &&
        !isCancelled())
        file->insertGFImage_forKey_mimeType(picture->gfImage().get(), _key, mime);
    // Only a file obtained through the manager is purged from it here. One handed in belongs to
    // its cache, which goes on using it.
    if (!_file) manager->purgeFromCache(_path);
    _file = nullptr;
    // Whoever still holds the finished operation should not keep the image in memory with it.
    setImage(nullptr);
}

std::string VXRenderingCacheWriteOperation::description() const {
    Ref<UXImage> picture = image();
    return obStringWithFormat("<%s: %p> [Image: %s] [Key: %s]", obClassNameOf(this).c_str(), this,
                              picture ? picture->description().c_str() : "(null)", _key.c_str());
}

void VXRenderingCacheWriteOperation::obRegister(OBRegistry& r) {
    r.def<VXRenderingCacheWriteOperation, OBOperation>("VXRenderingCacheWriteOperation")
        .dispatched("main", &VXRenderingCacheWriteOperation::impl_main)
        .exposed("serializeFormat", &VXRenderingCacheWriteOperation::serializeFormat)
        .property("image", &VXRenderingCacheWriteOperation::image, &VXRenderingCacheWriteOperation::setImage);
}
