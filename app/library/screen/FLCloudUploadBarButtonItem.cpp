/*
 * Puts an animation player's layer on a toolbar button, makes that button the item's custom view,
 * and turns a state number into a place in the animation. The factory loads the archive and wires
 * the button; later calls move the playhead or the player's root layer. The player may be null, so
 * its users test for it and the item goes on as a button. The effective width is worked out here
 * and copied to the base item after a change that can affect it.
 */
#include "app/library/screen/FLCloudUploadBarButtonItem.h"

#include "app/library/screen/VXSlatebitPlayer.h"
#include "app/reader/shell/controls/FLToolbarButton.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"

#include <cstdio>

OB_REGISTERS(FLCloudUploadBarButtonItem);

namespace {
// The platform gives no application-wide direction; the main screen's traits stand for it.
bool applicationIsRightToLeft() {
    Ref<UXTraitCollection> traits = UXScreen::mainScreen()->traitCollection();
    return traits && traits->layoutDirection() == UXUserInterfaceLayoutDirectionRightToLeft;
}
}  // namespace

std::string FLCloudUploadBarButtonItem::archiveNameForScale(GFFloat scale) {
    char name[64];
    // The comparison is exact: 2 picks the 2x name, while 1, 3 or a fraction picks the 1x name.
    std::snprintf(name, sizeof name, kArchiveNameFormat, scale == 2 ? 2 : 1);
    return name;
}

Ref<FLCloudUploadBarButtonItem> FLCloudUploadBarButtonItem::initWithTarget_action(OBObject* target, OBSel action) {
    Ref<FLCloudUploadBarButtonItem> item = adopt(new FLCloudUploadBarButtonItem());
    item->_slatebitPlayer = VXSlatebitPlayer::initWithFileName(archiveNameForScale(UXScreen::mainScreen()->scale()));
    GFSize size{};
    if (VXSlatebitPlayer* player = item->_slatebitPlayer.get()) {
        player->setLoopDuringPlayback(false);
        player->setPreferredPlaybackSpeed(1);
        player->setPlaybackTime(0);
        player->setMirror(applicationIsRightToLeft());
        // The button takes half the document's size: a 56 by 40 document gives a 28 by 20 button.
        // Without a player the size stays zero.
        size = {player->documentSize().width / 2, player->documentSize().height / 2};
    }
    item->_slatebitView = FLToolbarButton::make({{0, 0}, size});
    item->_slatebitView->addTarget_action_forControlEvents(target, action, UXControlEventTouchUpInside);
    item->setCustomView(item->_slatebitView);
    if (VXSlatebitPlayer* player = item->_slatebitPlayer.get())
        player->addToLayer_onTop_gravity(item->_slatebitView->layer(), true, UXGravityResizeAspect);
    // The item owns the observation and the observation owns this block, so a strong reference
    // here would keep the item alive for good.
    Weak<FLCloudUploadBarButtonItem> weak(item.get());
    item->_highlightObservation = obObserve(item->_slatebitView.get(), "highlighted",
                                            OBKeyValueObservingOptionOld | OBKeyValueObservingOptionNew,
                                            [weak](OBObject*, const OBDictionary& change) {
                                                if (Ref<FLCloudUploadBarButtonItem> self = weak.lock()) self->highlightedDidChange(change);
                                            });
    item->publishWidth();
    return item;
}

FLCloudUploadBarButtonItem::~FLCloudUploadBarButtonItem() {
    if (_highlightObservation) _highlightObservation->invalidate();
}

void FLCloudUploadBarButtonItem::highlightedDidChange(const OBDictionary& change) {
    const OBValue& was = change[std::string(OBKeyValueChangeOldKey)];
    const OBValue& now = change[std::string(OBKeyValueChangeNewKey)];
    // A notice that lacks either value, or brings no real change, leaves the alpha as it is.
    if (was.isNull() || now.isNull() || was.boolValue() == now.boolValue()) return;
    _slatebitView->setAlpha(now.boolValue() ? kHighlightedAlpha : 1.0);
}

// An own width above 0 wins. Otherwise a positive extra width is added to the root layer's width,
// so 14 on a layer 56 wide gives 70. Without a player there is no layer to measure and the extra
// width counts for nothing.
GFFloat FLCloudUploadBarButtonItem::width() const {
    if (_ownWidth > 0) return _ownWidth;
    UXLayer* root = _slatebitPlayer ? _slatebitPlayer->rootLayer() : nullptr;
    if (_extraWidth > 0 && root) return _extraWidth + root->frame().size.width;
    return _ownWidth;
}

void FLCloudUploadBarButtonItem::setWidth(GFFloat width) {
    _ownWidth = width;
    publishWidth();
}

void FLCloudUploadBarButtonItem::publishWidth() {
    // The qualified names reach the base item's stored width. A plain setWidth() would call this
    // class's own, which calls publishWidth() again without end.
    if (UXBarButtonItem::width() != width()) UXBarButtonItem::setWidth(width());
}

void FLCloudUploadBarButtonItem::setTintColor(Ref<UXColor> color) {
    UXBarButtonItem::setTintColor(color);
    if (_slatebitPlayer) _slatebitPlayer->setTintColor(color.get());
}

void FLCloudUploadBarButtonItem::setExtraWidth(GFFloat width) {
    if (width == _extraWidth) return;
    UXLayer* root = _slatebitPlayer ? _slatebitPlayer->rootLayer() : nullptr;
    // In a right-to-left layout the picture moves by the difference from the former extra width,
    // so this must run before _extraWidth is overwritten. Going from 14 to 20 moves it 6 points.
    if (root && applicationIsRightToLeft()) {
        GFRect frame = root->frame();
        frame.origin.x += width - _extraWidth;
        root->setFrame(frame);
    }
    _extraWidth = width;
    publishWidth();
}

void FLCloudUploadBarButtonItem::setImageInsets(GFEdgeInsets insets) {
    if (UXLayer* root = _slatebitPlayer ? _slatebitPlayer->rootLayer() : nullptr) {
        // The frame already contains the former insets, so they are taken out as the new ones go
        // in. From zero to left 18 and right -18, the origin moves 18 and the width stays the
        // same.
        const GFEdgeInsets& o = _imageInsets;
        GFRect f = root->frame();
        f = {{f.origin.x + insets.left - o.left, f.origin.y + insets.top - o.top},
             {f.size.width + o.left + o.right - insets.left - insets.right, f.size.height + o.top + o.bottom - insets.top - insets.bottom}};
        root->setFrame(f);
    }
    _imageInsets = insets;
    publishWidth();
}

void FLCloudUploadBarButtonItem::setState_animated(uint64_t state, bool animated) {
    const bool animate = animated && _slatebitView && _slatebitView->window();
    if (state == _state) return;
    if (VXSlatebitPlayer* player = _slatebitPlayer.get()) {
        // With a duration of 2, leaving state 0 plays from 0 to 1 and returning to it plays from 1
        // to 2. The playhead then rests at the end, and the next forward run sets it back to 0
        // first.
        const double half = player->documentDuration() / 2;
        if (animate) {
            // The first half leads to the other look, the second half back.
            player->setPlaybackTime(state != 0 ? 0 : half);
            player->setPlaybackStopTime(state != 0 ? half : player->documentDuration());
            player->play();
        } else {
            // Stopped before the jump, or a running animation would carry on from the new frame.
            player->pause();
            player->setPlaybackTime(state != 0 ? half : 0);
            _slatebitView->setNeedsLayout();
        }
    }
    _state = state;
}

void FLCloudUploadBarButtonItem::obRegister(OBRegistry& r) {
    using C = FLCloudUploadBarButtonItem;
    r.def<C, UXBarButtonItem>("FLCloudUploadBarButtonItem")
        .ivar("state", &C::_state)
        .ivar("extraWidth", &C::_extraWidth)
        .property("slatebitView", &C::slatebitView)
        .property("slatebitPlayer", &C::slatebitPlayer)
        .exposed("setState:", &C::setState)
        .exposed("setState:animated:", &C::setState_animated)
        .exposed("setExtraWidth:", &C::setExtraWidth)
        .exposed("width", &C::width)
        .exposed("setWidth:", &C::setWidth)
        .exposed("setTintColor:", &C::setTintColor);
}
