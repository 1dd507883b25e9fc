#pragma once
// A few lines of an annotation's passage in the page's colours, the annotated
// part marked by its highlight or underline (drawn by a rendering controller
// of its own over the text), the last line cut off with an ellipsis. It lays
// out only what fits its lines, so a passage of any length costs a few lines.

#include "app/reader/annotations/views/DXHighlightedTextLabelTextViewDelegate.h"
#include "platform/ui/UXView.h"

#include <limits>

class DXAnnotation;
class DXHighlightRenderingController;
class DXHighlightedTextLabelTextView;
class GFAttributedString;
class GFParagraphStyle;
class UXColor;
class UXFont;
class VXTheme;

class DXHighlightedTextLabel : public UXView, public DXHighlightedTextLabelTextViewDelegate {
public:
    static Ref<DXHighlightedTextLabel> initWithFrame_generateHighlight_generateHighlightAsynchronously(
        GFRect frame, bool generateHighlight, bool generateHighlightAsynchronously);
    DXHighlightedTextLabel() = default;
    ~DXHighlightedTextLabel() override;

    DXAnnotation* annotation() const noexcept { return _annotation.get(); }
    void setAnnotation(DXAnnotation* annotation);
    int64_t numberOfLines() const noexcept { return _numberOfLines; }
    void setNumberOfLines(int64_t lines) { _numberOfLines = lines; }
    GFFloat fullLineWidth() const noexcept { return _fullLineWidth; }
    void setFullLineWidth(GFFloat width) { _fullLineWidth = width; }
    // The system font of 14 points when none is set.
    Ref<UXFont> font() const;
    void setFont(Ref<UXFont> font);
    VXTheme* theme() const noexcept { return _theme.get(); }
    void setTheme(VXTheme* theme);
    DXHighlightRenderingController* renderingController() const noexcept { return _renderingController.get(); }
    DXHighlightedTextLabelTextView* textView() const noexcept { return _textView.get(); }
    bool generatesHighlight() const noexcept { return _generateHighlight; }
    Ref<UXColor> textColor() const;
    void clearHighlights();

    void drawLabelInRect(GFRect rect) override;

    static int64_t possibleLineLengthForAnnotation_size(DXAnnotation*, GFSize) { return 45; }
    static GFFloat adjustedLeadingForFont(const UXFont* font);
    static Ref<GFParagraphStyle> createParagraphStyleForFont(const UXFont* font);
    static void collapseNewlinesForMutableAttributedString(GFAttributedString* string);
    static GFSize sizeForAnnotation_font_width_numberOfLines(DXAnnotation* annotation, const UXFont* font, GFFloat width,
                                                            int64_t numberOfLines);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    void impl_setFrame(GFRect frame);
    GFSize impl_sizeThatFits(GFSize size);
    void removeCurrentHighlight();

    Ref<DXHighlightedTextLabelTextView> _textView;
    Ref<DXAnnotation> _annotation;
    int64_t _numberOfLines = 2;
    GFFloat _fullLineWidth = std::numeric_limits<GFFloat>::max();
    Ref<UXFont> _font;
    Ref<VXTheme> _theme;
    bool _generateHighlight = true;
    bool _generateHighlightAsynchronously = false;
    Ref<DXHighlightRenderingController> _renderingController;
};
