#pragma once
// One line of text, never wrapped or cut: a layer whose render sublayer draws
// the line, placed by the alignments (a line longer than the label runs past
// its edges). The line is typeset once per change of text, font or colour and
// only moved otherwise. A font size that is not finite or not above 0 makes no
// line; one above 1,000 points is held there (sizes come from book styles).
// Main thread only.

#include "platform/draw/GFColor.h"
#include "platform/ui/UXLayer.h"

#include <string>

class GFContext;
class GFLine;

class HXWLabelLayer : public UXLayer {
public:
    static constexpr GFFloat kMaximumFontSize = 1000;

    static Ref<HXWLabelLayer> make();  // "init"

    // 0 left, 1 centre, 2 right; others left.
    int32_t horizontalAlignment() const noexcept { return _horizontalAlignment; }
    void setHorizontalAlignment(int32_t alignment);
    // 0 top, 1 centre, 2 bottom; others put the baseline at the top edge.
    int32_t verticalAlignment() const noexcept { return _verticalAlignment; }
    void setVerticalAlignment(int32_t alignment);
    // 0: centre and bottom use ascent and descent; others the ascent alone.
    int32_t verticalAlignmentRule() const noexcept { return _verticalAlignmentRule; }
    void setVerticalAlignmentRule(int32_t rule);
    const std::string& string() const noexcept { return _string; }
    void setString(const std::string& string);
    const std::string& fontName() const noexcept { return _fontName; }
    void setFontName(const std::string& name);
    GFFloat fontSize() const noexcept { return _fontSize; }
    void setFontSize(GFFloat size);
    GFColor* textColor() const noexcept { return _textColor.get(); }
    void setTextColor(GFColor* color);

    // The render layer's too, redrawn when it changes.
    void setContentsScale(GFFloat scale);
    UXLayer* renderLayer() const noexcept { return _renderLayer.get(); }
    GFLine* line() const noexcept { return _line.get(); }

    // The render layer's delegate.
    void drawLayer_inContext(UXLayer* layer, GFContext* context);
    Ref<OBObject> actionForLayer_forKey(UXLayer* layer, const std::string& key);

    static void obRegister(OBRegistry&);

private:
    HXWLabelLayer() = default;
    void setUp();
    void dropLine();
    void impl_layoutSublayers();
    void impl_drawInContext(GFContext* context);
    GFPoint lineOffset() const;

    int32_t _horizontalAlignment = 0;
    int32_t _verticalAlignment = 0;
    int32_t _verticalAlignmentRule = 0;
    std::string _string;
    std::string _fontName;
    GFFloat _fontSize = 0;
    Ref<GFColor> _textColor;
    Ref<UXLayer> _renderLayer;
    Ref<GFLine> _line;
};
