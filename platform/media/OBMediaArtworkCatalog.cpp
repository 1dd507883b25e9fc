/*
 * Turns an artwork token into a decoded image. bestImageFromDisk() asks the default library's
 * store for the token's path, reads the file and scales it to the fitting size. The asynchronous
 * request runs that same method on a global queue, so both give the same image or the same null.
 */
#include "OBMediaArtworkCatalog.h"

#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/draw/GFImage.h"
#include "platform/media/OBMediaLibrary.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(OBMediaArtworkCatalog);

Ref<OBMediaArtworkCatalog> OBMediaArtworkCatalog::make(std::string token) {
    return token.empty() ? nullptr : adopt(new OBMediaArtworkCatalog(std::move(token)));
}

bool OBMediaArtworkCatalog::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const OBMediaArtworkCatalog*>(other);
    // The fitting size takes no part: two catalogs of one token are equal at different sizes.
    return o && o->_token == _token;
}

Ref<GFImage> OBMediaArtworkCatalog::bestImageFromDisk() const {
    Ref<OBMediaLibraryStore> store = OBMediaLibrary::defaultMediaLibrary()->store();
    const std::string path = store ? store->hostPathForArtwork(_token) : std::string();
    if (path.empty()) return nullptr;
    auto data = OBData::dataWithContentsOfFile_options_error(path, 0, nullptr);
    if (!data) return nullptr;
    const GFFloat longer = std::max(_fittingSize.width, _fittingSize.height);
    // A fitting size of 300.2 by 200 gives 301, and one of 5000 is held at 4096. Rounding up keeps
    // a size below 1 from becoming a limit of 0.
    const size_t limit = longer > 0 ? std::min(MaximumPixelSize, size_t(std::ceil(longer))) : MaximumPixelSize;
    return GFImage::makeThumbnail(*data, limit);
}

void OBMediaArtworkCatalog::requestImageWithCompletionHandler(std::function<void(Ref<GFImage>)> handler) const {
    // Keeps the catalog alive until the worker has decoded, even if the caller drops it.
    Ref<OBMediaArtworkCatalog> self(const_cast<OBMediaArtworkCatalog*>(this));
    obDispatchAsync(obDispatchGetGlobalQueue(), [self, handler = std::move(handler)] {
        Ref<GFImage> image = self->bestImageFromDisk();
        obDispatchAsync(obDispatchGetMainQueue(), [handler, image] { handler(image); });
    });
}

void OBMediaArtworkCatalog::obRegister(OBRegistry& r) {
    r.def<OBMediaArtworkCatalog, OBObject>("OBMediaArtworkCatalog")
        .factory(nullptr)
        .exposed("token", &OBMediaArtworkCatalog::token)
        .exposed("bestImageFromDisk", &OBMediaArtworkCatalog::bestImageFromDisk);
}
