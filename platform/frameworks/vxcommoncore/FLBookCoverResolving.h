#pragma once
// Who fetches a book's cover artwork for the cover cache (the library answers it).

#include "platform/draw/GFGeometry.h"
#include "platform/draw/GFImage.h"

#include <functional>
#include <string>

class FLBookCoverResolving {
public:
    using Completion = std::function<void(Ref<GFImage> image)>;
    virtual ~FLBookCoverResolving() = default;
    // "fetchImageForBook:artworkURLTemplate:size:completion:": the book's artwork, or null when it has none;
    // the completion may come on any thread, once.
    virtual void fetchImageForBook_artworkURLTemplate_size_completion(const std::string& bookID,
                                                                      const std::string& artworkURLTemplate,
                                                                      GFSize size, Completion completion) = 0;
};
