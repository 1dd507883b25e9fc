#pragma once
// Draws a text storage as a picture: laid out alone in one column no larger than
// a maximum size (as tall as its lines, one point more so descenders are not
// cut), then drawn at a scale. A picture past the drawing limits is not made
// (reported).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvutility/RVUImage.h"

class OBRegistry;
class RVWPColumn;
class RVWPStorage;
class RVWPText;

class HXWPStorageImager : public OBObject {
public:
    // The flags of every layout: autosized both ways, at the anchor, clipped, lines kept.
    static constexpr uint64_t kLayoutFlags = 4111;

    static Ref<HXWPStorageImager> makeWithStorage(RVWPStorage* storage);  // "initWithStorage:"

    RVWPStorage* wpStorage() const noexcept { return _storage.get(); }        // "wpStorage"
    RVWPText* wpTextHelper() const noexcept { return _text.get(); }           // "wpTextHelper"
    RVWPColumn* wpColumnHelper() const noexcept { return _column.get(); }     // "wpColumnHelper": the last layout

    // "sizeForMaxSize:": the laid-out column's whole-point size, one point taller.
    GFSize sizeForMaxSize(GFSize maxSize);
    // "imageWithUnscaledSize:viewScale:"
    Ref<RVUImage> imageWithUnscaledSize_viewScale(GFSize size, double viewScale);
    Ref<RVUImage> imageWithSize(GFSize size) { return imageWithUnscaledSize_viewScale(size, 1); }  // "imageWithSize:"
    Ref<RVUImage> imageForMaxSize(GFSize maxSize) { return imageWithSize(sizeForMaxSize(maxSize)); }  // "imageForMaxSize:"

    // The class's one-off forms, each on a new imager.
    static Ref<RVUImage> imageForStorage_maxSize(RVWPStorage* storage, GFSize maxSize);
    static Ref<RVUImage> imageForStorage_maxSize_viewScale(RVWPStorage* storage, GFSize maxSize, double viewScale);
    static GFSize sizeForMaxSize_withStorage(GFSize maxSize, RVWPStorage* storage);

    // A column frame's size as the imager answers it: integral, plus 1 in height.
    static GFSize imageSizeForColumnFrame(GFRect frame);

    static void obRegister(OBRegistry&);

private:
    HXWPStorageImager() = default;
    void layOut(GFSize minSize, GFSize maxSize);

    Ref<RVWPStorage> _storage;
    Ref<RVWPText> _text;
    Ref<RVWPColumn> _column;
};
