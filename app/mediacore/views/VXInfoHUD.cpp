/*
 * Sizes a panel to its label's text and centres it in the HUD's own bounds. The label and the
 * background are made on first use, and the label's text is observed: a change marks the HUD for
 * layout, and the layout pass measures, places, and shows or hides both. The observer has to be
 * removed before the HUD goes away, so a weak reference remembers which label carries it.
 */
#include "app/mediacore/views/VXInfoHUD.h"

#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS(VXInfoHUD);

namespace {
constexpr GFFloat kOuterInset = 20;
constexpr GFFloat kTextInsetX = 10;
constexpr GFFloat kTextInsetY = 5;
}  // namespace

// Goes by _observedLabel, not _textLabel: a label given through setTextLabel() was never observed,
// and the observed one may already be gone, in which case there is nothing to remove.
VXInfoHUD::~VXInfoHUD() {
    if (Ref<UXLabel> label = _observedLabel.lock()) obRemoveObserver(label.get(), this, "text");
}

UXLabel* VXInfoHUD::textLabel() {
    if (!_textLabel) {
        _textLabel = UXLabel::make();
        _textLabel->setFont(UXFont::systemFontOfSize(17));
        _textLabel->setTextAlignment(UXTextAlignmentCenter);
        _textLabel->setTextColor(UXColor::blackColor());
        _textLabel->setBackgroundColor(UXColor::clearColor());
        _textLabel->setNumberOfLines(0);
        _textLabel->setLineBreakMode(UXLineBreakByWordWrapping);
        // The label's own address is passed as the context, which the observer method compares
        // with _observedLabel to recognise this registration.
        obAddObserver(_textLabel.get(), this, "text", 0, _textLabel.get());
        _observedLabel = Weak<UXLabel>(_textLabel.get());
        addSubview(_textLabel.get());
    }
    return _textLabel.get();
}

void VXInfoHUD::setTextLabel(Ref<UXLabel> label) { _textLabel = std::move(label); }

UXView* VXInfoHUD::_backgroundView_() {
    if (!_backgroundView) {
        _backgroundView = UXView::make();
        _backgroundView->setContentMode(UXViewContentModeScaleToFill);
        _backgroundView->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
        _backgroundView->setBackgroundColor(UXColor::colorWithWhite_alpha(1, 0.9));
        _backgroundView->layer()->setCornerRadius(5);
        _backgroundView->setClipsToBounds(true);
        // Index 0 keeps the panel behind the label, which layout creates first while measuring.
        insertSubview_atIndex(_backgroundView.get(), 0);
    }
    return _backgroundView.get();
}

void VXInfoHUD::setBackgroundView(Ref<UXView> view) { _backgroundView = std::move(view); }

bool VXInfoHUD::hasText() { return !textLabel()->text().empty(); }

// Ignores the size it is given and measures against the superview, or its own bounds without one.
// A 400 by 300 superview leaves 360 by 260 for the panel and 340 by 250 for the text.
GFSize VXInfoHUD::impl_sizeThatFits(GFSize) {
    GFRect outer = GFRectInset(superview() ? superview()->bounds() : bounds(), kOuterInset, kOuterInset);
    GFRect inner = GFRectInset(outer, kTextInsetX, kTextInsetY);
    // The floor of 0 keeps the label from being asked to fit a negative size when the insets are
    // larger than the bounds.
    GFSize text = textLabel()->sizeThatFits({std::max<GFFloat>(inner.size.width, 0), std::max<GFFloat>(inner.size.height, 0)});
    return {std::min(text.width + 2 * kTextInsetX, outer.size.width),
            std::min(text.height + 2 * kTextInsetY, outer.size.height)};
}

void VXInfoHUD::impl_layoutSubviews() {
    GFRect b = bounds();
    GFSize size = sizeThatFits(b.size);
    // The origin is rounded to whole points: text of 100 by 21 gives a 120 by 31 panel, which in
    // 400 by 300 bounds sits at x 140 and y 135, rounded from 134.5.
    GFRect panel{{std::round((b.size.width - size.width) / 2), std::round((b.size.height - size.height) / 2)}, size};
    UXView* background = backgroundView();
    UXLabel* label = textLabel();
    background->setFrame(panel);
    label->setFrame({{panel.origin.x + kTextInsetX, panel.origin.y + kTextInsetY},
                     {size.width - 2 * kTextInsetX, size.height - 2 * kTextInsetY}});
    // Without text the padding alone would still show as a small panel, so both views are hidden.
    bool empty = !hasText();
    background->setHidden(empty);
    label->setHidden(empty);
}

void VXInfoHUD::impl_observeValueForKeyPath(const std::string& keyPath, OBObject* object, const OBDictionary& change,
                                            void* context) {
    if (keyPath == "text" && context == _observedLabel.lock().get()) {
        setNeedsLayout();
        return;
    }
    // Notifications other than the label's own go on to the UXView implementation.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("observeValueForKeyPath:ofObject:change:context:"), keyPath,
                      object, change, context);
}

void VXInfoHUD::obRegister(OBRegistry& r) {
    r.def<VXInfoHUD, UXView>("VXInfoHUD")
        .ivar("_textLabel", &VXInfoHUD::_textLabel)
        .ivar("_backgroundView", &VXInfoHUD::_backgroundView)
        .ivar("_anchorRect", &VXInfoHUD::_anchorRect)
        .property("textLabel", &VXInfoHUD::textLabel, &VXInfoHUD::setTextLabel)
        .property("backgroundView", &VXInfoHUD::backgroundView, &VXInfoHUD::setBackgroundView)
        .exposed("_backgroundView", &VXInfoHUD::_backgroundView_)
        .property("anchorRect", &VXInfoHUD::anchorRect, &VXInfoHUD::setAnchorRect)
        .dispatched("sizeThatFits:", &VXInfoHUD::impl_sizeThatFits)
        .dispatched("layoutSubviews", &VXInfoHUD::impl_layoutSubviews)
        .dispatched("observeValueForKeyPath:ofObject:change:context:", &VXInfoHUD::impl_observeValueForKeyPath);
}
