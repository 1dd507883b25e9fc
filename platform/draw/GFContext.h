#pragma once
// A bitmap drawing context. Its own space has the origin at the bottom left
// with y growing up, one unit a point, scaled to pixels by the context's
// scale; a flipped context (the toolkit's image contexts) starts with the
// origin at the top left and y growing down. Images and text draw upright in
// a y-up space, so drawing them into a flipped space directly turns them over.
//
// Blend modes act only where a drawing operation covers (its shape, clip and
// mask), so a clear fill clears its shape and nothing else.

#include "platform/core/OBObject.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFImage.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GFColor;
class GFGradient;
class GFPath;
class OBRegistry;
struct _cairo;
struct _cairo_surface;

// The platform's blend modes by number.
enum class GFBlendMode : int32_t {
    Normal = 0,
    Multiply = 1,
    Screen = 2,
    Overlay = 3,
    Darken = 4,
    Lighten = 5,
    ColorDodge = 6,
    ColorBurn = 7,
    SoftLight = 8,
    HardLight = 9,
    Difference = 10,
    Exclusion = 11,
    Hue = 12,
    Saturation = 13,
    Color = 14,
    Luminosity = 15,
    Clear = 16,
    Copy = 17,
    SourceIn = 18,
    SourceOut = 19,
    SourceAtop = 20,
    DestinationOver = 21,
    DestinationIn = 22,
    DestinationOut = 23,
    DestinationAtop = 24,
    XOR = 25,
    PlusDarker = 26,
    PlusLighter = 27,
};

enum class GFLineCap : int32_t { Butt = 0, Round = 1, Square = 2 };
enum class GFLineJoin : int32_t { Miter = 0, Round = 1, Bevel = 2 };
enum class GFPathDrawingMode : int32_t { Fill = 0, EOFill = 1, Stroke = 2, FillStroke = 3, EOFillStroke = 4 };

class GFContext : public OBObject {
public:
    // A bitmap of the size in points at the scale (pixels: each side times the
    // scale, rounded up), cleared to transparent (black when RGB).
    static Ref<GFContext> makeBitmap(GFSize size, GFFloat scale = 1, GFBitmapFormat format = GFBitmapFormat::RGBA,
                                     bool flipped = false);
    // A bitmap of whole pixels at scale 1.
    static Ref<GFContext> makeBitmap(size_t width, size_t height, GFBitmapFormat format = GFBitmapFormat::RGBA);
    ~GFContext() override;

    size_t width() const noexcept { return _width; }   // pixels
    size_t height() const noexcept { return _height; }
    GFSize size() const noexcept;                        // points
    GFFloat scale() const noexcept { return _scale; }
    GFBitmapFormat format() const noexcept { return _format; }
    bool isFlipped() const noexcept { return _flipped; }

    // Graphics state: transform, clip, colours, line style, alpha, blend mode, interpolation.
    void saveGState();
    void restoreGState();

    // What is drawn until the layer ends is composited as one image, with the alpha and blend
    // mode in force when it began (a group's opacity). Layers nest; each saves the state.
    void beginTransparencyLayer();
    void endTransparencyLayer();

    void translateCTM(GFFloat tx, GFFloat ty);
    void scaleCTM(GFFloat sx, GFFloat sy);
    void rotateCTM(GFFloat angle);
    void concatCTM(GFAffineTransform transform);
    // From user space to pixels, y growing up from the bitmap's bottom edge.
    GFAffineTransform ctm() const;
    GFPoint convertPointToDeviceSpace(GFPoint p) const;

    void setFillColor(const GFColor* color);
    void setFillColor(const Ref<GFColor>& color) { setFillColor(color.get()); }
    void setStrokeColor(const GFColor* color);
    void setStrokeColor(const Ref<GFColor>& color) { setStrokeColor(color.get()); }
    void setFillColorRGBA(GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha);
    void setStrokeColorRGBA(GFFloat red, GFFloat green, GFFloat blue, GFFloat alpha);
    Ref<GFColor> fillColor() const;
    void setAlpha(GFFloat alpha);
    void setBlendMode(GFBlendMode mode);
    GFBlendMode blendMode() const;
    void setLineWidth(GFFloat width);
    void setLineCap(GFLineCap cap);
    void setLineJoin(GFLineJoin join);
    void setMiterLimit(GFFloat limit);
    // Lengths on and off in user space; none draws solid lines.
    void setLineDash(GFFloat phase, const std::vector<GFFloat>& lengths);
    void setShouldAntialias(bool antialias);
    void setInterpolationQuality(GFInterpolationQuality quality);
    GFInterpolationQuality interpolationQuality() const;

    // The current path, in user space as it is built.
    void beginPath();
    void moveToPoint(GFFloat x, GFFloat y);
    void addLineToPoint(GFFloat x, GFFloat y);
    void addCurveToPoint(GFFloat cp1x, GFFloat cp1y, GFFloat cp2x, GFFloat cp2y, GFFloat x, GFFloat y);
    void addQuadCurveToPoint(GFFloat cpx, GFFloat cpy, GFFloat x, GFFloat y);
    void addArc(GFFloat x, GFFloat y, GFFloat radius, GFFloat startAngle, GFFloat endAngle, bool clockwise);
    void addArcToPoint(GFFloat x1, GFFloat y1, GFFloat x2, GFFloat y2, GFFloat radius);
    void addRect(GFRect rect);
    void addRects(const std::vector<GFRect>& rects);
    void addEllipseInRect(GFRect rect);
    void addPath(const GFPath& path);
    void closePath();
    bool isPathEmpty() const;

    // Painting the current path consumes it.
    void fillPath();
    void eoFillPath();
    void strokePath();
    void drawPath(GFPathDrawingMode mode);
    void fillRect(GFRect rect);
    void fillRects(const std::vector<GFRect>& rects);
    void fillEllipseInRect(GFRect rect);
    void strokeRect(GFRect rect);
    void strokeRectWithWidth(GFRect rect, GFFloat width);
    void strokeEllipseInRect(GFRect rect);
    // Pairs of points, each pair one segment.
    void strokeLineSegments(const std::vector<GFPoint>& points);
    // Transparent in the rectangle whatever the blend mode.
    void clearRect(GFRect rect);

    // Clipping intersects the current clip; clip() consumes the current path.
    void clip();
    void eoClip();
    void clipToRect(GFRect rect);
    void clipToRects(const std::vector<GFRect>& rects);
    // Only where the image, drawn into the rectangle, lets paint through: its
    // alpha, or its brightness when it has no alpha; nothing outside the rectangle.
    void clipToMask(GFRect rect, const GFImage& mask);
    // In user space.
    GFRect clipBoundingBox() const;

    // The image upright in the rectangle of a y-up space, scaled to fill it.
    // An alpha-only image paints the fill colour through its alpha.
    void drawImage(GFRect rect, const GFImage& image);
    // The image warped by a projective map of the plane, (x y 1) ↦ (x' y' w') as a row vector
    // times the matrix, from its pixels (origin at the top left, y down, pixel centres at
    // halves) into user space; drawn by inverse mapping with bilinear sampling, only where it
    // lies in front of the eye (w above 0), within the bitmap.
    void drawImageWithPlaneMap(const GFImage& image, const GFFloat map[3][3]);
    // The image repeated in tiles of the rectangle's size over the whole clip.
    void drawTiledImage(GFRect rect, const GFImage& image);
    // Over the whole clip; beyond the ends only with the matching option.
    void drawLinearGradient(const GFGradient& gradient, GFPoint start, GFPoint end, uint32_t options);
    void drawRadialGradient(const GFGradient& gradient, GFPoint startCenter, GFFloat startRadius, GFPoint endCenter,
                            GFFloat endRadius, uint32_t options);

    // The text matrix maps text space (y up) into user space; its translation is the text position.
    void setTextMatrix(GFAffineTransform matrix);
    GFAffineTransform textMatrix() const noexcept { return _textMatrix; }
    void setTextPosition(GFFloat x, GFFloat y);
    GFPoint textPosition() const noexcept { return {_textMatrix.tx, _textMatrix.ty}; }
    // For the text layer: paints the colour through the coverage the block draws
    // into the drawing surface, in text space at the text position with y down.
    void paintInTextSpace(const GFColor* color, GFPoint offset, const std::function<void(_cairo*)>& cover);

    // A copy of the pixels as an image at the context's scale.
    Ref<GFImage> makeImage() const;
    // The pixels as that image without the copy, for a context drawn for the last time: it is left without a
    // size, and what is drawn into it afterwards goes nowhere.
    Ref<GFImage> takeImage();
    // Pixel coordinates from the top left of the bitmap.
    GFPixel pixelAt(size_t x, size_t y) const;
    uint32_t argbAt(size_t x, size_t y) const;
    // Pending drawing finished, for reading the pixels.
    const uint8_t* data() const;
    size_t bytesPerRow() const;
    // Opaque pixels written by the block straight into whole device pixels (x, y from the top left), in place
    // of drawing an opaque image there: only where that drawing would leave exactly them (four-byte pixels of
    // the bitmap itself, no open transparency layer or clip mask, full alpha, the normal blend, and a clip
    // that holds every pixel of the rectangle). The block gets the rectangle's first pixel and the rows'
    // stride and answers whether it wrote them; false, the block not called, where it would not be the same.
    bool writeOpaquePixels(size_t x, size_t y, size_t width, size_t height,
                           const std::function<bool(uint8_t* first, size_t stride)>& write);

    static void obRegister(OBRegistry&);

private:
    struct State;
    GFContext(_cairo_surface* surface, size_t width, size_t height, GFFloat scale, GFBitmapFormat format, bool flipped);

    State& state();
    const State& state() const;
    void fillCurrentPath(bool evenOdd);
    void strokeCurrentPath();
    void paint(const std::function<void(_cairo*)>& source, const std::function<void(_cairo*)>& cover,
               bool solidSource);
    void setSourceColor(_cairo* cr, const GFColor* color, GFFloat alpha) const;
    void applyTransform(GFAffineTransform transform);
    bool isDegenerate() const;
    // Whether the clip, in device pixels from the top left, holds the whole rectangle.
    bool clipHoldsDeviceRect(double x, double y, double width, double height) const;

    _cairo_surface* _surface;
    _cairo* _cr;
    GFPixelBytes _pixels;  // the bitmap's rows, which the surface draws into
    size_t _width, _height;
    GFFloat _scale;
    GFBitmapFormat _format;
    bool _flipped;
    std::vector<State> _states;
    std::vector<size_t> _layers;  // the state depth each open transparency layer began at
    GFAffineTransform _textMatrix{};
};
