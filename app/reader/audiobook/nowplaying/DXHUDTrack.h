#pragma once
// A thin view along the now-playing scrubber that floats a dark rounded bubble
// with a short text (the heads-up display) over it. The bubble's centre follows
// a value between the minimum and the maximum across the view's width and is
// pushed back inside the view at either end. It takes no touches: everything
// reaches the views below. Main thread only.

#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"

class GFPath;
class UXColor;
class UXFont;
class UXShapeLayer;
class UXTextLayer;

class DXHUDTrack : public UXView {
public:
    // The bubble moves and resizes at once: no implicit layer animation follows it.
    template <class F>
    static void withoutActions(F&& change) {
        UXTransaction::begin();
        UXTransaction::setDisableActions(true);
        change();
        UXTransaction::commit();
    }
    static Ref<DXHUDTrack> make(GFRect frame = GFRectZero) { return makeWithFrame<DXHUDTrack>(frame); }
    DXHUDTrack();
    ~DXHUDTrack() override;

    // A string or a GFAttributedString (copied), or null. Setting an equal title does nothing;
    // any other (nil over nil too) replaces it, forgets the text size and asks for a layout.
    OBValue title() const;
    void setTitle(OBValue title);
    // The text layer's font at its size; the system font of 17 points when it holds none.
    Ref<UXFont> font() const;
    // Forgets the text size; asks for no layout.
    void setFont(UXFont* font);
    Ref<UXColor> textColor() const;
    void setTextColor(UXColor* color);
    Ref<UXColor> shapeColor() const;
    void setShapeColor(UXColor* color);

    float value() const noexcept { return _value; }
    // A different value asks for a layout.
    void setValue(float value);
    float minimumValue() const noexcept { return _minimumValue; }
    void setMinimumValue(float v) { _minimumValue = v; }
    float maximumValue() const noexcept { return _maximumValue; }
    void setMaximumValue(float v) { _maximumValue = v; }
    // Setting these asks for no layout: they show at the next one.
    double verticalOffset() const noexcept { return _verticalOffset; }
    void setVerticalOffset(double v) { _verticalOffset = v; }
    double horizontalMargin() const noexcept { return _horizontalMargin; }
    void setHorizontalMargin(double v) { _horizontalMargin = v; }
    double verticalHeight() const noexcept { return _verticalHeight; }
    void setVerticalHeight(double v) { _verticalHeight = v; }
    double cornerRadius() const noexcept { return _cornerRadius; }
    void setCornerRadius(double v) { _cornerRadius = v; }
    UXShapeLayer* quoteShapeLayer() const noexcept { return _quoteShapeLayer.get(); }
    void setQuoteShapeLayer(Ref<UXShapeLayer> layer);
    UXTextLayer* textLayer() const noexcept { return _textLayer.get(); }
    void setTextLayer(Ref<UXTextLayer> layer);
    bool textSizeValid() const noexcept { return _textSizeValid; }
    void setTextSizeValid(bool valid) { _textSizeValid = valid; }

    // The title's size, measured once until the title or the font changes.
    GFSize textSize();
    // Font and foreground colour for a plain title (system 17 and white when unset).
    OBDictionary _synthesizedTextAttributes() const;
    void _invalidateTextSize() { _textSizeValid = false; }
    // The bubble's centre across the bounds; clamps the value into the range first.
    double _centerX();
    void _updateBubblePosition();
    // A rounded rectangle at the origin as wide as the text and both margins, as high as the
    // bubble. The bubble has no tail: tailX is not used.
    Ref<GFPath> _newPathForHUDWithTextSize_tailX(GFSize textSize, double tailX) const;

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    UXView* impl_hitTest(GFPoint point, UXEvent* event);
    void _setupCommon();
    void putLayersOnTop();
    GFSize measure(const OBValue& title) const;

    bool _textSizeValid = false;
    float _value = 0;
    float _minimumValue = 0;
    float _maximumValue = 1;
    double _verticalOffset = 0;
    double _horizontalMargin = 15;
    double _verticalHeight = 36;
    double _cornerRadius = 8;
    Ref<UXShapeLayer> _quoteShapeLayer;
    Ref<UXTextLayer> _textLayer;
    GFSize _textSize{};
};
