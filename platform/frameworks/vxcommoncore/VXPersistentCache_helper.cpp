// Reads a persistent cache file the way another process would and prints, for
// each key asked, "<key> <width>x<height> <argb of the top-left pixel>" or
// "<key> missing". Used by the persistent cache's tests.
//
//   vxcommoncore_cache_reader <cache path> <key>...
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCache.h"
#include "platform/frameworks/vxcommoncore/VXPersistentCacheManager.h"

#include <cstdio>

void obRegisterAllLibraries(OBRegistry& r);

int main(int argc, char** argv) {
    obRegisterAllLibraries(OBRegistry::shared());
    if (argc < 2) return 2;
    Ref<VXPersistentCache> cache = VXPersistentCacheManager::sharedInstance()->cacheForPath_maxSize(argv[1], 0);
    if (!cache) return 1;
    for (int i = 2; i < argc; ++i) {
        uint64_t size = 0;
        Ref<GFImage> image = cache->copyGFImageForKey_resourceSize(argv[i], &size);
        if (image)
            std::printf("%s %zux%zu %08x\n", argv[i], image->width(), image->height(), image->argbAt(0, 0));
        else
            std::printf("%s missing\n", argv[i]);
    }
    VXPersistentCacheManager::sharedInstance()->purgeFromCache(argv[1]);
    return 0;
}
