#pragma once
// One text line of a highlight, as the reader measured it: the whole line box,
// the part the annotation covers (what is drawn) and how an underline runs.

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

#include <cstdint>

class GFImage;
class UXLayer;

class DXHighlightLine : public OBObject {
public:
    static Ref<DXHighlightLine> make();
    ~DXHighlightLine() override;

    GFRect fullLineRect() const noexcept { return _fullLineRect; }
    void setFullLineRect(GFRect r) { _fullLineRect = r; }
    GFRect currentLineRect() const noexcept { return _currentLineRect; }
    void setCurrentLineRect(GFRect r) { _currentLineRect = r; }
    GFFloat underlinePosition() const noexcept { return _underlinePosition; }
    void setUnderlinePosition(GFFloat y) { _underlinePosition = y; }
    // 0 the bottom edge, 1 the left edge, 2 the right edge.
    int32_t underlineDirection() const noexcept { return _underlineDirection; }
    void setUnderlineDirection(int32_t d) { _underlineDirection = d; }
    const Ref<GFImage>& multiplyImage() const noexcept { return _multiplyImage; }
    void setMultiplyImage(Ref<GFImage> image);
    bool lightenBlend() const noexcept { return _lightenBlend; }
    void setLightenBlend(bool on) { _lightenBlend = on; }
    bool includesCapSpace() const noexcept { return _includesCapSpace; }
    void setIncludesCapSpace(bool on) { _includesCapSpace = on; }
    bool isSingleWord() const noexcept { return _isSingleWord; }
    void setIsSingleWord(bool on) { _isSingleWord = on; }
    const Ref<UXLayer>& contentLayer() const noexcept { return _contentLayer; }
    void setContentLayer(Ref<UXLayer> layer);

    static void obRegister(OBRegistry&);

private:
    DXHighlightLine() = default;

    GFRect _fullLineRect{};
    GFRect _currentLineRect{};
    GFFloat _underlinePosition = 0;
    int32_t _underlineDirection = 0;
    Ref<GFImage> _multiplyImage;
    bool _lightenBlend = false;
    bool _includesCapSpace = false;
    bool _isSingleWord = false;
    Ref<UXLayer> _contentLayer;
    Ref<UXLayer> _secondaryLayer;  // the reader's second layer, held without accessors
};
