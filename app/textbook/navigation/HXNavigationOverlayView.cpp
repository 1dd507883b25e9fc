/*
 * Lays out a bar with back and forward buttons, a title and a hairline, and acts as the chrome
 * that the history stepper writes to. Captions are stored as they arrive and reach the buttons
 * through one helper, which falls back to an alternative text and hides a button that has none.
 * Two styles share the same views, pills with arrows or plain text with title and separator, so
 * each layout sets again what the other one changes. Colours are handled apart from frames, and a
 * setter refreshes whichever of the two it affects. The subviews exist only once initWithFrame:
 * has run.
 */
#include "HXNavigationOverlayView.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFContext.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXScreen.h"

#include <cmath>

OB_REGISTERS(HXNavigationOverlayView);

namespace {

Ref<UXFont> captionFont() { return UXFont::systemFontOfSize(HXNavigationOverlayView::kFontSize); }

// A white chevron, for a program whose bundle has no arrow images: pointing left for back, right for forward.
Ref<UXImage> drawnArrow(bool back) {
    const GFSize size{8, 12};
    // Not opaque, so the area around the chevron stays transparent; scale 0 takes the screen's own
    // scale.
    UXGraphicsBeginImageContextWithOptions(size, false, 0);
    if (GFContext* context = UXGraphicsGetCurrentContext()) {
        context->setStrokeColor(UXColor::whiteColor()->gfColor());
        context->setLineWidth(2);
        context->beginPath();
        const GFFloat tip = back ? 1 : 7, tail = back ? 7 : 1;
        context->moveToPoint(tail, 1);
        context->addLineToPoint(tip, 6);
        context->addLineToPoint(tail, 11);
        context->strokePath();
    }
    // The image has to be fetched before the context is ended, and each begin needs its matching
    // end or later drawing would land in the wrong context.
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

// The bundled image wins; the drawn one is used only when the lookup by name gives null.
Ref<UXImage> arrowImage(const char* name, bool back) {
    Ref<UXImage> image = UXImage::imageNamed(name);
    return image ? image : drawnArrow(back);
}

}  // namespace

// The superclass is initialized first, then the subviews are made and added. The overlay ends up
// hidden with alpha 0, so its owner has to show it.
void HXNavigationOverlayView::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _separator = BEHairlineDividerView::make(GFRectZero);
    _prevButton = p_customButtonWithFrame(GFRectZero);
    _nextButton = p_customButtonWithFrame(GFRectZero);
    _titleLabel = UXLabel::make(GFRectZero);
    addSubview(_separator.get());
    addSubview(_prevButton.get());
    addSubview(_nextButton.get());
    addSubview(_titleLabel.get());
    setOverlayHidden_animated(true, false);
}

// Both buttons start disabled with the placeholder title "None". The placeholder has a use: it
// differs from an empty caption, so the first empty caption gets past the comparison in
// p_setButtonTitle and hides the button.
Ref<UXButton> HXNavigationOverlayView::p_customButtonWithFrame(GFRect frame) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeCustom);
    button->setFrame(frame);
    button->setTitle_forState("None", UXControlStateNormal);
    button->setContentVerticalAlignment(UXControlContentVerticalAlignmentCenter);
    button->titleLabel()->setFont(captionFont());
    button->setEnabled(false);
    return button;
}

void HXNavigationOverlayView::impl_layoutSubviews() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    if (_tambleClassicStyle) layoutSubviewsWithPill();
    else layoutSubviewsWithoutPill();
}

// Layout runs again and again, so each image is looked up or drawn once and then kept.
void HXNavigationOverlayView::p_loadCachedPillButtonImages() {
    if (!_cachedPillModePrevImage) _cachedPillModePrevImage = arrowImage("ios_ib_history_nav_hud_arrow_back", true);
    if (!_cachedPillModeNextImage) _cachedPillModeNextImage = arrowImage("ios_ib_history_nav_hud_arrow_go", false);
}

// Gives both buttons a fixed-size, half-transparent black pill, previous at the left edge and next
// at the right. The title and separator have no place in this style and get empty frames.
void HXNavigationOverlayView::layoutSubviewsWithPill() {
    p_loadCachedPillButtonImages();
    for (UXButton* button : {_prevButton.get(), _nextButton.get()}) {
        UXLayer* l = button->layer();
        l->setBackgroundColor(UXColor::blackColor()->colorWithAlphaComponent(0.5)->gfColor());
        l->setBorderWidth(0);
        l->setCornerRadius(3);
        button->setClipsToBounds(true);
        button->titleLabel()->setFont(captionFont());
    }
    const GFRect b = bounds();
    // Centres the pill: half of the height left over beside kPillHeight goes above it.
    const GFFloat y = b.origin.y + (b.size.height - kPillHeight) / 2;
    _prevButton->setImage_forState(_cachedPillModePrevImage, UXControlStateNormal);
    _prevButton->setFrame({{kPillInset, y}, {kPillWidth, kPillHeight}});
    // The inset on the right of the image keeps the arrow off the caption that follows it.
    _prevButton->setImageEdgeInsets({0, 0, 0, 8});
    _nextButton->setImage_forState(_cachedPillModeNextImage, UXControlStateNormal);
    _nextButton->setFrame({{b.size.width - kPillWidth - kPillInset, y}, {kPillWidth, kPillHeight}});
    // The forward arrow follows the caption: the image moves right past the text, the text left past the image.
    const GFFloat w = _nextButton->titleLabel()->sizeThatFits({1e6, 1e6}).width;
    // The image view gets its frame from the button's own layout, so that has to run before the
    // width is read on the next line.
    _nextButton->layoutIfNeeded();
    const GFFloat iw = _nextButton->imageView()->frame().size.width;
    // Equal and opposite insets shift without resizing. With a caption 60 wide and an arrow 8
    // wide, the arrow moves right by 68 and the text left by 8: the text starts where the arrow
    // was, and the arrow follows it after a gap of 8.
    _nextButton->setImageEdgeInsets({0, w + 8, 0, -(w + 8)});
    _nextButton->setTitleEdgeInsets({0, -iw, 0, iw});
    _titleLabel->setFrame(GFRectZero);
    _separator->setFrame(GFRectZero);
}

// Clears the pill's background, corners, clipping, insets and arrows from the shared buttons, then
// places them by their text width with the title in the middle.
void HXNavigationOverlayView::layoutSubviewsWithoutPill() {
    for (UXButton* button : {_prevButton.get(), _nextButton.get()}) {
        UXLayer* l = button->layer();
        l->setBackgroundColor(nullptr);
        l->setBorderWidth(0);
        l->setCornerRadius(0);
        button->setClipsToBounds(false);
        button->setImageEdgeInsets({});
        button->setTitleEdgeInsets({});
        button->setImage_forState(nullptr, UXControlStateNormal);
        button->titleLabel()->setFont(captionFont());
        // Has to come after the image, insets and font are set, since the fitted size depends on
        // them; with the arrow still in place the button would come out too wide.
        button->sizeToFit();
    }
    _titleLabel->setFont(captionFont());
    // The whole title on one line, not kept to the width it had.
    _titleLabel->setFrame({_titleLabel->frame().origin, _titleLabel->sizeThatFits({0, 0})});
    _separator->setHorizontal(true);
    const GFRect b = bounds();
    const GFFloat midY = std::round(b.origin.y + b.size.height / 2);
    // Half widths are taken after sizeToFit, because the buttons are placed by their centres.
    const GFFloat prevHalf = _prevButton->bounds().size.width / 2, nextHalf = _nextButton->bounds().size.width / 2;
    _prevButton->setCenter({std::round(GFFloat(_marginOffset) + prevHalf), midY});
    // With a width of 400, a button 61 wide and a margin of 10, the centre is round(400 - 30.5) -
    // 10 = 360. The previous button mirrors this from the left: round(10 + 30.5) = 41.
    _nextButton->setCenter({std::round(std::round(b.size.width - nextHalf) - GFFloat(_marginOffset)), midY});
    _titleLabel->setCenter({std::round(b.origin.x + b.size.width / 2), midY});
    const UXScreen* screen = UXScreen::mainScreen();
    // Without a screen, or with a scale that isn't positive, 1 is used, which also keeps the
    // division below from dividing by zero.
    const GFFloat scale = screen && screen->scale() > 0 ? screen->scale() : 1;
    // One device pixel along the top edge: at scale 2 the line is 0.5 points high.
    _separator->setFrame({b.origin, {b.size.width, 1 / scale}});
}

// Sets colours only, never frames, so it can run at any time after the subviews exist. Without a
// theme the text colours are reset to null.
void HXNavigationOverlayView::pSetControlColors() {
    VXTheme* t = _theme.get();
    if (_tambleClassicStyle) {
        for (UXButton* button : {_prevButton.get(), _nextButton.get()}) {
            button->setTitleColor_forState(t ? t->buttonTitleColor() : nullptr, UXControlStateNormal);
            // A null highlighted colour makes the button use its normal colour while pressed.
            button->setTitleColor_forState(nullptr, UXControlStateHighlighted);
        }
        // The title keeps its text in the classic style but is drawn clear, so a switch back to
        // the plain style needs only a new colour and a layout.
        _titleLabel->setTextColor(UXColor::clearColor());
        _separator->setHidden(true);
        return;
    }
    for (UXButton* button : {_prevButton.get(), _nextButton.get()}) {
        button->setTitleColor_forState(t ? t->tintColor() : nullptr, UXControlStateNormal);
        button->setTitleColor_forState(t ? t->headerTextColorDimmed() : nullptr, UXControlStateDisabled);
    }
    _titleLabel->setTextColor(t ? t->buttonTitleColor() : nullptr);
    _separator->setDividerColor(UXColor::blackColor()->colorWithAlphaComponent(0.3));
    // separatorsVisible counts only in this style; the classic branch above hides the line
    // whatever the setting.
    _separator->setHidden(!_separatorsVisible);
}

// A theme that is already set skips the background and tint, but the control colours are applied
// again either way. A null theme clears both.
void HXNavigationOverlayView::setTheme(VXTheme* theme) {
    if (theme != _theme.get()) {
        // Stored before the tint changes, so that impl_tintColorDidChange reads the new theme when
        // it refreshes the colours.
        _theme = Ref<VXTheme>(theme);
        // The footer colour comes with the textbook's themes, answered by name.
        static const OBSel footer = obSel("footerBackgroundColor");
        // A theme that doesn't answer the name leaves the overlay without a background colour.
        Ref<UXColor> background = theme && obRespondsToSelector(theme, footer) ? obSend<Ref<UXColor>>(theme, footer) : nullptr;
        setBackgroundColor(background);
        setTintColor(theme ? theme->tintColor() : nullptr);
    }
    pSetControlColors();
}

void HXNavigationOverlayView::impl_tintColorDidChange() {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("tintColorDidChange"));
    pSetControlColors();
}

// A change of style needs both steps: colours and separator at once, frames and arrows at the next
// layout.
void HXNavigationOverlayView::setTambleClassicStyle(bool classic) {
    if (classic == _tambleClassicStyle) return;
    _tambleClassicStyle = classic;
    pSetControlColors();
    setNeedsLayout();
}

void HXNavigationOverlayView::setSeparatorsVisible(bool visible) {
    _separatorsVisible = visible;
    pSetControlColors();
}

void HXNavigationOverlayView::setMarginOffset(double offset) {
    _marginOffset = offset;
    setNeedsLayout();
}

std::string HXNavigationOverlayView::title() const { return _titleLabel ? _titleLabel->text() : std::string(); }

// The label is sized to its text in the plain layout, so a new title needs a layout pass as well.
void HXNavigationOverlayView::setTitle(const std::string& title) {
    if (_titleLabel) _titleLabel->setText(title);
    setNeedsLayout();
}

// Keeps alpha and the hidden flag in step: a shown overlay ends at alpha 1 and unhidden, a hidden
// one at alpha 0 and hidden.
void HXNavigationOverlayView::setOverlayHidden_animated(bool hidden, bool animated) {
    if (!animated) {
        if (hidden) {
            setAlpha(0);
            setHidden(true);
        } else {
            setHidden(false);
            setAlpha(1);
        }
        return;
    }
    // The blocks hold the overlay weakly, so a running fade doesn't keep it alive; if it has gone,
    // they do nothing.
    Weak<HXNavigationOverlayView> weak(this);
    UXView::animateWithDuration_animations_completion(
        _showHideAnimationDuration,
        [weak, hidden] {
            Ref<HXNavigationOverlayView> self = weak.lock();
            if (!self) return;
            // Unhidden before the alpha rises, since nothing of a hidden view would be seen during
            // the fade.
            if (!hidden) self->setHidden(false);
            self->setAlpha(hidden ? 0 : 1);
        },
        [weak, hidden](bool) {
            // When hiding, the flag is set only here, after the fade, or the overlay would vanish
            // at once.
            if (Ref<HXNavigationOverlayView> self = weak.lock()) self->setHidden(hidden);
        });
}

// The caption is kept even when an alternative is shown, so that either text can change later and
// the choice be made again. Enabling stands apart from the title and is applied even if the text
// is unchanged.
void HXNavigationOverlayView::setPrevButtonTitle_andEnable(const std::string& title, bool enable) {
    _prevCaption = title;
    p_setPrevButtonTitle();
    _prevButton->setEnabled(enable);
}

void HXNavigationOverlayView::setNextButtonTitle_andEnable(const std::string& title, bool enable) {
    _nextCaption = title;
    p_setNextButtonTitle();
    _nextButton->setEnabled(enable);
}

void HXNavigationOverlayView::setAlternativePrevCaption(const std::string& caption) {
    _alternativePrevCaption = caption;
    p_setPrevButtonTitle();
}

// Changes the text only: a button that shows its alternative, such as "3 pages left in chapter",
// keeps the enabled state the stepper gave it.
void HXNavigationOverlayView::setAlternativeNextCaption(const std::string& caption) {
    _alternativeNextCaption = caption;
    p_setNextButtonTitle();
}

void HXNavigationOverlayView::p_setPrevButtonTitle() { p_setButtonTitle(_prevButton.get(), _prevCaption, _alternativePrevCaption); }
void HXNavigationOverlayView::p_setNextButtonTitle() { p_setButtonTitle(_nextButton.get(), _nextCaption, _alternativeNextCaption); }

// Picks the caption, or the alternative if the caption is empty. With "" and "3 pages left in
// chapter" the button shows the latter; with both empty it is hidden.
void HXNavigationOverlayView::p_setButtonTitle(UXButton* button, const std::string& caption, const std::string& alternative) {
    const std::string& text = !caption.empty() ? caption : alternative;
    // The same text again changes nothing and costs no layout. Visibility depends on the text
    // alone, so it needs no update here either.
    if (text == button->titleForState(UXControlStateNormal)) return;
    button->setTitle_forState(text, UXControlStateNormal);
    button->setHidden(text.empty());
    setNeedsLayout();
}

// Only points inside one of the button frames are looked at further; anywhere else the answer is
// null, so touches on the rest of the bar go to whatever lies behind it.
UXView* HXNavigationOverlayView::impl_hitTest(GFPoint point, UXEvent* event) {
    const bool onButton = GFRectContainsPoint(_prevButton->frame(), point) || GFRectContainsPoint(_nextButton->frame(), point);
    if (!onButton) return nullptr;
    return obSendSuper<UXView*>(this, obClassOf<UXView>(), OB_SEL("hitTest:withEvent:"), point, event);
}

// Registers the chrome protocol as well as the class, since the overlay adopts it by name. Entries
// marked dispatched stand in for the superclass's own methods, whose implementations above call on
// through obSendSuper.
void HXNavigationOverlayView::obRegister(OBRegistry& r) {
    using C = HXNavigationOverlayView;
    r.protocol("HXNavigationHistoryStepperChrome")
        .required<void(const std::string&, bool)>("setPrevButtonTitle:andEnable:")
        .required<void(const std::string&, bool)>("setNextButtonTitle:andEnable:")
        .optional<void(const std::string&, bool, const std::string&, bool)>(
            "setPrevButtonTitle:andPrevButtonEnable:nextButtonTitle:andNextButtonEnabled:");
    // The optional four-part selector isn't exposed for this class, so the stepper updates it with
    // one call for each button. Through "setTheme:", an object that isn't a VXTheme casts to null
    // and clears the theme.
    r.def<C, UXView>("HXNavigationOverlayView")
        .adopts("HXNavigationHistoryStepperChrome")
        .ivar("tambleClassicStyle", &C::_tambleClassicStyle)
        .ivar("separatorsVisible", &C::_separatorsVisible)
        .ivar("alternativePrevCaption", &C::_alternativePrevCaption)
        .ivar("alternativeNextCaption", &C::_alternativeNextCaption)
        .ivar("prevButton", &C::_prevButton)
        .ivar("nextButton", &C::_nextButton)
        .ivar("theme", &C::_theme)
        .ivar("marginOffset", &C::_marginOffset)
        .ivar("showHideAnimationDuration", &C::_showHideAnimationDuration)
        .ivar("titleLabel", &C::_titleLabel)
        .ivar("prevCaption", &C::_prevCaption)
        .ivar("nextCaption", &C::_nextCaption)
        .ivar("cachedPillModePrevImage", &C::_cachedPillModePrevImage)
        .ivar("cachedPillModeNextImage", &C::_cachedPillModeNextImage)
        .ivar("separator", &C::_separator)
        .dispatched("initWithFrame:", &C::impl_initWithFrame)
        .dispatched("layoutSubviews", &C::impl_layoutSubviews)
        .dispatched("tintColorDidChange", &C::impl_tintColorDidChange)
        .dispatched("hitTest:withEvent:", &C::impl_hitTest)
        .exposed("layoutSubviewsWithPill", &C::layoutSubviewsWithPill)
        .exposed("layoutSubviewsWithoutPill", &C::layoutSubviewsWithoutPill)
        .property("tambleClassicStyle", &C::tambleClassicStyle, &C::setTambleClassicStyle)
        .property("separatorsVisible", &C::separatorsVisible, &C::setSeparatorsVisible)
        .property("alternativePrevCaption", &C::alternativePrevCaption, &C::setAlternativePrevCaption)
        .property("alternativeNextCaption", &C::alternativeNextCaption, &C::setAlternativeNextCaption)
        // Held objects, as the book view asks for them.
        .function("prevButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->prevButton()); })
        .function("nextButton", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->nextButton()); })
        .function("theme", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->theme()); })
        .function("setTheme:", +[](OBObject* self, OBSel, OBObject* theme) { static_cast<C*>(self)->setTheme(dynamic_cast<VXTheme*>(theme)); })
        .property("marginOffset", &C::marginOffset, &C::setMarginOffset)
        .property("showHideAnimationDuration", &C::showHideAnimationDuration, &C::setShowHideAnimationDuration)
        .function("titleLabel", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->titleLabel()); })
        .exposed("prevCaption", &C::prevCaption)
        .exposed("nextCaption", &C::nextCaption)
        .function("separator", +[](OBObject* self, OBSel) { return Ref<OBObject>(static_cast<C*>(self)->separator()); })
        .property("title", &C::title, &C::setTitle)
        .exposed("setOverlayHidden:animated:", &C::setOverlayHidden_animated)
        .exposed("setPrevButtonTitle:andEnable:", &C::setPrevButtonTitle_andEnable)
        .exposed("setNextButtonTitle:andEnable:", &C::setNextButtonTitle_andEnable)
        .exposed("pSetControlColors", &C::pSetControlColors)
        .exposed("p_loadCachedPillButtonImages", &C::p_loadCachedPillButtonImages)
        .function("p_customButtonWithFrame:", +[](OBObject* self, OBSel, GFRect frame) {
            // The typed reference is widened to the base object type for callers that go by name.
            return Ref<OBObject>(static_cast<C*>(self)->p_customButtonWithFrame(frame));
        })
        .exposed("p_setPrevButtonTitle", &C::p_setPrevButtonTitle)
        .exposed("p_setNextButtonTitle", &C::p_setNextButtonTitle);
}
