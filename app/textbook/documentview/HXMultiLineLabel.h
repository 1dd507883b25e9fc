#pragma once
// A layer that draws a short wrapped text, with an optional run-in (a lead-in in
// its own font), a fixed or font-given line pitch, five alignments, a drawing
// scale and a text shadow; placed by its first line's ascent and sized to its
// text. The typesetter is kept between draws until the text or its style changes.

#include "platform/draw/GFAttributedString.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

#include <cstdint>
#include <functional>
#include <string>

class GFContext;
class GFLine;
class GFTypesetter;
class OBRegistry;
class RVUColor;
class RVUFont;

class HXMultiLineLabel : public RVDNoDefaultImplicitActionLayer {
public:
    // "initWithFrame:": clear and not opaque.
    static Ref<HXMultiLineLabel> makeWithFrame(GFRect frame);
    static Ref<HXMultiLineLabel> make() { return makeWithFrame(GFRectZero); }
    ~HXMultiLineLabel() override;

    // These drop the typesetter and redraw.
    // Empty: none.
    const std::string& runIn() const noexcept { return _runIn; }
    void setRunIn(std::string runIn);
    const std::string& text() const noexcept { return _text; }
    void setText(std::string text);
    double lineHeight() const noexcept { return _lineHeight; }
    void setLineHeight(double lineHeight);  // 0: the larger of the fonts' line heights
    RVUFont* font() const noexcept { return _font.get(); }
    void setFont(RVUFont* font);
    RVUFont* runInFont() const noexcept { return _runInFont.get(); }
    void setRunInFont(RVUFont* font);
    RVUColor* textColor() const noexcept { return _textColor.get(); }
    void setTextColor(RVUColor* color);
    // 0 left, 1 centre, 2 right, 3 justified, 4 natural; others are reported and draw left-aligned.
    int32_t alignment() const noexcept { return _alignment; }
    void setAlignment(int32_t alignment);
    double scale() const noexcept { return _scale; }
    void setScale(double scale);
    double flushFactor() const noexcept { return _flushFactor; }

    // These only redraw.
    RVUColor* textShadowColor() const noexcept { return _textShadowColor.get(); }
    void setTextShadowColor(RVUColor* color);
    GFSize textShadowOffset() const noexcept { return _textShadowOffset; }
    void setTextShadowOffset(GFSize offset);
    double textShadowBlur() const noexcept { return _textShadowBlur; }
    void setTextShadowBlur(double blur);

    // The typesetter over the run-in and text, made when first needed; null without text.
    GFTypesetter* typesetter();

    int64_t lineCount();                       // at the bounds width
    int64_t lineCountForWidth(double width);
    double firstLineAscent();                  // 0 without text
    void resizeToFitCurrentWidth();            // the height to the last line's descent
    void resizeToFitTightly();                 // the size of the unwrapped lines

    static void obRegister(OBRegistry&);

protected:
    HXMultiLineLabel() = default;
    void impl_drawInContext(GFContext* context);

private:
    // A line, where its pen starts (x) and its baseline (y), from the layer's top left.
    struct PlacedLine {
        const GFLine& line;
        double x, y;
        GFRange range;  // in the run-in and text
    };
    // Lays the lines out at the width, handing each to the step until it answers false.
    void layOutLines(double width, const std::function<bool(const PlacedLine&)>& step);
    double linePitch() const;
    void textChanged();

    std::string _runIn;
    std::string _text;
    double _lineHeight = 0;
    Ref<RVUFont> _font;
    Ref<RVUFont> _runInFont;
    Ref<RVUColor> _textColor;
    int32_t _alignment = 0;
    double _flushFactor = 0;
    Ref<RVUColor> _textShadowColor;
    GFSize _textShadowOffset{};
    double _textShadowBlur = 0;
    double _scale = 1;
    Ref<GFTypesetter> _typesetter;
};
