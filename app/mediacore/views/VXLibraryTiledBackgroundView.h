/*
 * Holds the images, the row views made for them and the scroll position. The height setter only
 * stores its number; rows move when setImages(), setOffset() or _adjustRowLayout() runs.
 */
#pragma once
// One full-width image row per image, scrolled vertically as an endless band
// by an offset.

#include "platform/ui/UXView.h"

#include <vector>

class UXImage;
class UXImageView;

class VXLibraryTiledBackgroundView : public UXView {
public:
    VXLibraryTiledBackgroundView() = default;

    GFPoint offset() const noexcept { return _offset; }
    void setOffset(GFPoint offset);
    GFFloat height() const noexcept { return _height; }
    void setHeight(GFFloat height) { _height = height; }
    const std::vector<Ref<UXImage>>& images() const noexcept { return _images; }
    void setImages(std::vector<Ref<UXImage>> images);
    GFSize tileSize() const noexcept { return _tileSize; }
    void setTileSize(GFSize size) { _tileSize = size; }
    const std::vector<Ref<UXImageView>>& tiles() const noexcept { return _tiles; }

    void _adjustRowLayout();

    static void obRegister(OBRegistry&);

private:
    void makeRows();

    GFPoint _offset{};
    // While this is 0 the band has no height and _adjustRowLayout() leaves the rows where they
    // are.
    GFFloat _height = 0;
    std::vector<Ref<UXImage>> _images;
    // Filled once, by the first list that isn't empty, in the order of the images.
    std::vector<Ref<UXImageView>> _tiles;
    GFSize _tileSize{};
};
