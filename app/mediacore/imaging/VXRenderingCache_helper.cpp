// Opens a rendering cache the way another process would and prints its file
// and, for each key asked, "<key> <width>x<height>" or "<key> missing". Used by
// the rendering cache's tests.
//
//   vxrenderingcache_reader <identifier> <key>...

#include "app/mediacore/imaging/VXRenderingCache.h"
#include "platform/core/OBRegistry.h"
#include "platform/ui/UXImage.h"

#include <cstdio>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc < 2) return 2;
    Ref<VXRenderingCache> cache = VXRenderingCache::makeWithIdentifier_memorySize(argv[1], 0);
    std::printf("%s\n", cache->persistentCachePath().c_str());
    for (int i = 2; i < argc; ++i) {
        Ref<UXImage> image = cache->fetchImageForKey(argv[i]);
        if (image) std::printf("%s %gx%g\n", argv[i], image->size().width, image->size().height);
        else std::printf("%s missing\n", argv[i]);
    }
    return 0;
}
