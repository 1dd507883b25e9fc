#pragma once
// The artwork of an item, an album or an artwork chapter, by its token in the
// library's "Artwork/" folder: decoded at the size asked for, from the disk or
// asynchronously.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <functional>
#include <string>

class GFImage;

class OBMediaArtworkCatalog : public OBObject {
public:
    // Decoded no larger than this on its longer side when no fitting size is set.
    static constexpr size_t MaximumPixelSize = 4096;

    // Null for an empty token.
    static Ref<OBMediaArtworkCatalog> make(std::string token);

    const std::string& token() const noexcept { return _token; }
    GFSize fittingSize() const noexcept { return _fittingSize; }
    void setFittingSize(GFSize size) { _fittingSize = size; }
    bool isEqual(const OBObject* other) const override;

    // Null when the file is missing or no image.
    Ref<GFImage> bestImageFromDisk() const;
    // Decodes on a worker; the handler runs on the main queue.
    void requestImageWithCompletionHandler(std::function<void(Ref<GFImage>)> handler) const;

    static void obRegister(OBRegistry&);

private:
    explicit OBMediaArtworkCatalog(std::string token) : _token(std::move(token)) {}
    std::string _token;
    GFSize _fittingSize{0, 0};
};
