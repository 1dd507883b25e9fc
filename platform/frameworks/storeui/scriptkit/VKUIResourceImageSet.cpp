/*
 * Keeps one map for the process, guarded by a mutex, from kit image names to images in a bundle,
 * and loads the image from that bundle at lookup.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIResourceImageSet.h"

#include <map>
#include <mutex>
#include <string>

namespace {
struct Registration {
    std::string bundleName;
    Ref<OBBundle> bundle;
    bool alwaysTemplate = false;
};
std::mutex registryLock;
std::map<std::string, Registration, std::less<>>& registry() {
    // Never freed, so the map is not destroyed at exit while other code may still look names up.
    static auto* map = new std::map<std::string, Registration, std::less<>>();
    return *map;
}
}  // namespace

void VKUIResourceImageSetRegisterWithBundleAlwaysTemplate(const OBDictionary& names, OBBundle* bundle, bool alwaysTemplate) {
    if (!bundle) return;
    std::lock_guard guard(registryLock);
    for (const auto& [kitName, bundleName] : names)
        if (!kitName.empty() && bundleName.isString() && !bundleName.string().empty())
            registry()[kitName] = {bundleName.string(), Ref<OBBundle>(bundle), alwaysTemplate};
}

Ref<UXImage> VKUIResourceImageNamed(std::string_view kitName) {
    Registration r;
    {
        std::lock_guard guard(registryLock);
        auto found = registry().find(kitName);
        if (found == registry().end()) return nullptr;
        // Copied so that the image loads outside the lock; the copy's reference keeps the bundle
        // alive even if the name is registered anew meanwhile.
        r = found->second;
    }
    Ref<UXImage> image = UXImage::imageNamed_inBundle_compatibleWithTraitCollection(r.bundleName, r.bundle.get(), nullptr);
    return image && r.alwaysTemplate ? image->imageWithRenderingMode(UXImageRenderingMode::AlwaysTemplate) : image;
}
