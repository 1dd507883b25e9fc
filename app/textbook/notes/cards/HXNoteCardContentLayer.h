#pragma once
// One face of a study card: a white card with a hairline border and a soft shadow, a title and a page
// number along the top, the card number and "Flip Card" along the bottom, a colour bar beside the body and
// the body itself in a scrolling area. Every measure is the layout context's. Main thread only.

#include "platform/frameworks/rvreading/canvas/RVDNoDefaultImplicitActionLayer.h"

#include <string>
#include <vector>

class HXInteractiveScrollLayer;
class HXMultiLineLabel;
class HXNoteCardBodyLayer;
class HXNoteCardLayoutContext;

// "_HXNoteCardDisplayAttributes"
struct HXNoteCardDisplayAttributes {
    bool drawBorder = true;
    bool drawShadow = true;
    bool drawFlipGlyph = false;
    bool darkenBackground = false;
    bool useDarkerBackground = false;
    bool operator==(const HXNoteCardDisplayAttributes&) const = default;
};

class HXNoteCardContentLayer : public RVDNoDefaultImplicitActionLayer {
public:
    // "initFrontContentLayer", "initBackContentLayer": the two faces are made alike.
    static Ref<HXNoteCardContentLayer> makeFrontContentLayer();
    static Ref<HXNoteCardContentLayer> makeBackContentLayer();

    HXNoteCardLayoutContext* layoutContext() const noexcept { return _layoutContext.get(); }
    void setLayoutContext(HXNoteCardLayoutContext* context);
    // Besides the layer's own: the border width and colour and the shadow for that scale.
    void setContentsScale(GFFloat scale);

    HXNoteCardBodyLayer* bodyLayer() const noexcept { return _bodyLayer.get(); }
    void setBodyLayer(HXNoteCardBodyLayer* body);
    bool hasBody() const noexcept { return bool(_bodyLayer); }
    HXInteractiveScrollLayer* bodyScrollLayer() const noexcept { return _bodyScrollLayer.get(); }

    void setTitle(std::string title);
    void setCardNumberString(std::string text);
    // Shown through the localized "page %@".
    void setPageNumber(const std::string& pageNumber);
    void setColorBarColor(Ref<GFColor> color);
    void setShowFlipGlyph(bool show);
    void clearContents();
    void reset();

    HXMultiLineLabel* titleLabel() const noexcept { return _titleLabel.get(); }
    HXMultiLineLabel* pageNumberLabel() const noexcept { return _pageNumberLabel.get(); }
    HXMultiLineLabel* flipLabel() const noexcept { return _flipLabel.get(); }
    HXMultiLineLabel* cardNumberLabel() const noexcept { return _cardNumberLabel.get(); }
    UXLayer* colorBarLayer() const noexcept { return _colorBarLayer.get(); }
    UXLayer* backgroundLayer() const noexcept { return _backgroundLayer.get(); }
    UXLayer* borderLayer() const noexcept { return _borderLayer.get(); }

    bool pageNumberHovered() const noexcept { return _pageNumberHovered; }
    void setPageNumberHovered(bool on);
    bool pageNumberPressed() const noexcept { return _pageNumberPressed; }
    void setPageNumberPressed(bool on);
    bool flipAffordanceHovered() const noexcept { return _flipAffordanceHovered; }
    void setFlipAffordanceHovered(bool on);
    bool flipAffordancePressed() const noexcept { return _flipAffordancePressed; }
    void setFlipAffordancePressed(bool on);

    // In the face's own space, laid out first.
    GFRect pageNumberLabelFrame();
    GFRect flipGlyphFrame();
    // The scroll layer, then the body's own.
    std::vector<Ref<UXLayer>> interactiveLayers();

    const HXNoteCardDisplayAttributes& displayAttributes() const noexcept { return _displayAttributes; }
    void setDisplayAttributes_animated_duration(const HXNoteCardDisplayAttributes& attributes, bool animated, double duration);

    static void obRegister(OBRegistry&);

protected:
    HXNoteCardContentLayer() = default;
    void impl_layoutSublayers();

private:
    static Ref<HXNoteCardContentLayer> makeFace();
    void p_setupBackgroundLayer();
    void p_setupBorderLayer();
    Ref<HXMultiLineLabel> makeLabel(Ref<GFColor> color);
    Ref<GFColor> borderColorForScale() const;
    void applyShadowForScale();
    void recolourPageNumber();
    void recolourFlipLabel();

    Ref<RVDNoDefaultImplicitActionLayer> _backgroundLayer;
    Ref<RVDNoDefaultImplicitActionLayer> _borderLayer;
    Ref<HXNoteCardBodyLayer> _bodyLayer;
    Ref<HXInteractiveScrollLayer> _bodyScrollLayer;
    Ref<RVDNoDefaultImplicitActionLayer> _colorBarLayer;
    Ref<HXMultiLineLabel> _titleLabel;
    Ref<HXMultiLineLabel> _pageNumberLabel;
    Ref<HXMultiLineLabel> _flipLabel;
    Ref<HXMultiLineLabel> _cardNumberLabel;
    Ref<HXNoteCardLayoutContext> _layoutContext;
    HXNoteCardDisplayAttributes _displayAttributes;
    bool _pageNumberHovered = false;
    bool _pageNumberPressed = false;
    bool _flipAffordanceHovered = false;
    bool _flipAffordancePressed = false;
};
