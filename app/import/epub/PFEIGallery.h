#pragma once
// The EPUB variant's gallery widget: figures marked "gallery-item", each an
// image with an optional caption (and a thumbnail when the gallery shows
// them), become the items of a gallery info; at most kMaximumItems a gallery,
// the rest skipped, logged.

#include "app/import/epub/PFEIWidget.h"

class HXWGalleryItem;
class OBRegistry;
class PFXHtmlStackEntry;

class PFEIGallery : public PFEIWidget {
public:
    static constexpr size_t kMaximumItems = 1000;

    static Ref<PFEIGallery> make() { return adopt(new PFEIGallery()); }
    bool mapStartElementWithState(PFXXmlStreamReaderState* state) override;
    void mapEndElementWithState(PFXXmlStreamReaderState* state) override;
    // "galleryItemFromEntry:": the item of a figure, none without an image.
    static Ref<HXWGalleryItem> galleryItemFromEntry(PFXHtmlStackEntry* entry);
    bool showThumbs() const noexcept { return _showThumbs; }
    void setShowThumbs(bool show) { _showThumbs = show; }
    bool shareCaption() const noexcept { return _shareCaption; }
    void setShareCaption(bool share) { _shareCaption = share; }

    static void obRegister(OBRegistry&);

private:
    PFEIGallery() = default;

    bool _showThumbs = false;
    bool _shareCaption = false;
};
