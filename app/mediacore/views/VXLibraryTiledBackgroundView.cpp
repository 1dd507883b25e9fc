/*
 * Stacks one row per image and moves the rows around a closed band as the offset changes. The
 * first list that isn't empty creates the rows; later lists only swap the images in them. The
 * height has to be set before that first list, because the rows take it when they are made. Both
 * setImages() and setOffset() end in _adjustRowLayout(), which alters only each row's y.
 */
#include "app/mediacore/views/VXLibraryTiledBackgroundView.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLayer.h"

#include <cmath>

OB_REGISTERS(VXLibraryTiledBackgroundView);

void VXLibraryTiledBackgroundView::setImages(std::vector<Ref<UXImage>> images) {
    if (images == _images) return;
    _images = std::move(images);
    if (_tiles.empty()) {
        makeRows();
    } else {
        // Stops at the shorter list: extra images are not shown, and rows past a shorter list keep
        // their old image.
        for (size_t i = 0; i < _images.size() && i < _tiles.size(); ++i) _tiles[i]->setImage(_images[i]);
    }
    _adjustRowLayout();
}

void VXLibraryTiledBackgroundView::makeRows() {
    GFRect b = bounds();
    GFFloat y = b.origin.y;
    for (const Ref<UXImage>& image : _images) {
        Ref<UXImageView> row = UXImageView::make({{b.origin.x, y}, {b.size.width, _height}});
        row->setAutoresizingMask(UXViewAutoresizingFlexibleWidth);
        row->setOpaque(true);
        row->layer()->removeAnimationForKey("position");
        row->setUserInteractionEnabled(false);
        row->setImage(image);
        addSubview(row.get());
        _tiles.push_back(row);
        y += _height;
    }
}

void VXLibraryTiledBackgroundView::setOffset(GFPoint offset) {
    if (offset == _offset) return;
    _offset = offset;
    _adjustRowLayout();
}

void VXLibraryTiledBackgroundView::_adjustRowLayout() {
    // Goes through the subviews, not _tiles, so every subview counts as a row and lengthens the
    // band.
    const auto& rows = subviews();
    const float h = float(_height);
    const float band = float(rows.size()) * h;
    // No rows or rows of no height make no band to wrap around.
    if (!(band > 0) || !std::isfinite(band)) return;
    const float o = std::fmod(float(_offset.y), band);
    for (size_t i = 0; i < rows.size(); ++i) {
        GFRect frame = rows[i]->frame();
        float y = float(i) * h - o;
        // A row that has gone wholly past the top moves to the band's end. With four rows of 100
        // and offset 550, o is 150: row 0 goes from -150 to 250, while row 1 stays at -50, partly
        // in view.
        if (y < -h) y += band;
        frame.origin.y = y;
        rows[i]->setFrame(frame);
    }
}

void VXLibraryTiledBackgroundView::obRegister(OBRegistry& r) {
    r.def<VXLibraryTiledBackgroundView, UXView>("VXLibraryTiledBackgroundView")
        .ivar("_offset", &VXLibraryTiledBackgroundView::_offset)
        .ivar("_height", &VXLibraryTiledBackgroundView::_height)
        .ivar("_tileSize", &VXLibraryTiledBackgroundView::_tileSize)
        .property("offset", &VXLibraryTiledBackgroundView::offset, &VXLibraryTiledBackgroundView::setOffset)
        .property("height", &VXLibraryTiledBackgroundView::height, &VXLibraryTiledBackgroundView::setHeight)
        .property("tileSize", &VXLibraryTiledBackgroundView::tileSize, &VXLibraryTiledBackgroundView::setTileSize)
        .exposed("_adjustRowLayout", &VXLibraryTiledBackgroundView::_adjustRowLayout);
}
