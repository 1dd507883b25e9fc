#pragma once
// The sizes a fixed-layout page is shown at: one page, or two side by side as
// a spread, fitted into the application's main window; the scales that go
// with them and the pixel sizes of the page images rendered for them. Cheap
// and immutable but for its configuration: callers make one per question.
// A declared side of 0 gives the scale 1 and the zero size everywhere.

#include "app/reader/shell/controls/FLThumbnailBookViewConfiguring.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class OBRegistry;

class FLPictureBookViewGeometry : public OBObject {
public:
    // "geometryWithContentSize:configuration:drawsSpine:ignoresPadding:" and the form without padding.
    static Ref<FLPictureBookViewGeometry> geometryWithContentSize_configuration_drawsSpine_ignoresPadding(
        GFSize contentSize, OBObject* configuration, bool drawsSpine, bool ignoresPadding);
    static Ref<FLPictureBookViewGeometry> geometryWithContentSize_configuration_drawsSpine(GFSize contentSize,
                                                                                           OBObject* configuration,
                                                                                           bool drawsSpine);
    void initWithContentSize_configuration_drawsSpine_ignoresPadding(GFSize contentSize, OBObject* configuration,
                                                                     bool drawsSpine, bool ignoresPadding);

    GFSize contentSize() const noexcept { return _contentSize; }
    bool drawsSpine() const noexcept { return _drawsSpine; }
    bool ignoresPadding() const noexcept { return _ignoresPadding; }
    OBObject* configuration() const noexcept { return _configuration.get(); }
    void setConfiguration(OBObject* configuration) { _configuration = Ref(configuration); }

    // The landscape flag changes nothing: the window's frame already follows the orientation.
    double scaleForSpread_landscape(bool spread, bool landscape) const;
    // One page at that scale, its width rounded down and made even.
    GFSize sizeForSpread_landscape(bool spread, bool landscape) const;
    // The wider of the two single-page sizes (the second on a tie).
    GFSize maximumSize() const;
    double scaleForSize(GFSize size) const;
    // Spread (portrait, landscape), then the two single-page sizes in the order the cache walks them.
    std::vector<GFSize> sizes() const;
    std::vector<GFSize> imageSizes() const;
    GFSize imageSizeForSpread_landscape(bool spread, bool landscape) const;
    // Points to pixels at the main screen's scale.
    static GFSize imageSizeForSize(GFSize size);

    // The box every page is fitted into: the application delegate's window, else the key window, else the
    // main screen's bounds.
    static GFRect mainWindowFrame();
    // The largest uniform scale at which a size lies inside a box; 0 for an empty box.
    static double fitScale(GFSize size, GFSize box);
    // The same arithmetic for a window of the given size and a given single-page padding (tests, tools).
    static double scaleForContentSize_spread_box_padding(GFSize content, bool spread, GFSize box, double padding);
    static GFSize sizeForContentSize_scale(GFSize content, double scale);

    static void obRegister(OBRegistry&);

private:
    FLPictureBookViewGeometry() = default;
    double singlePagePadding() const;
    std::vector<GFSize> orderedSizes(GFSize (FLPictureBookViewGeometry::*size)(bool, bool) const) const;

    GFSize _contentSize{0, 0};
    bool _drawsSpine = false;
    bool _ignoresPadding = false;
    Ref<OBObject> _configuration;
};
