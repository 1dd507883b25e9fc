/*
 * Shows a player layer in a view and lays a panel over it while the video plays elsewhere. Two
 * flags decide whether the panel exists; updateCastwayNoContentView turns them into building or
 * removing it, and the layout pass gives its parts their fonts and frames. setExternalDisplay only
 * stores its flag, so updateCastwayNoContentView has to be called after it. The player is held
 * weakly and is asked whether a Castway route is active when the texts are written.
 */
#include "VXVideoView.h"

#include "app/mediacore/media/VXAVPlayer.h"
#include "app/mediacore/media/VXExternalVideoView.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXWindow.h"

OB_REGISTERS(VXVideoView);

namespace {

// The panel's texts and pictures ship with the media core's resources.
OBBundle* mediaBundle() { return OBBundle::bundleForClass(obClassOf<VXVideoView>()); }

std::string localized(std::string_view key) { return mediaBundle()->localizedStringForKey(key, ""); }

Ref<UXImage> image(std::string_view name) {
    return UXImage::imageNamed_inBundle_compatibleWithTraitCollection(name, mediaBundle(), nullptr);
}

// The label has no background and is not opaque, so the panel's picture shows through. The alpha
// sets how strong the white text is: 0.45 for the route line against 0.25 for the line above it.
Ref<UXLabel> panelLabel(GFFloat whiteAlpha) {
    Ref<UXLabel> label = UXLabel::make(GFRectZero);
    label->setBackgroundColor(nullptr);
    label->setOpaque(false);
    label->setContentMode(UXViewContentModeCenter);
    label->setTextColor(UXColor::colorWithWhite_alpha(1, whiteAlpha));
    label->setTextAlignment(UXTextAlignmentCenter);
    return label;
}

// A label's frame under the view above it: full width, one line of its font high.
void placeBelow(UXLabel* label, GFFloat top, GFFloat width) {
    // The height comes from the label's font, so the font has to be set before this is called.
    label->setFrame(GFRectMake(0, top, width, label->font()->lineHeight()));
}

}  // namespace

VXVideoView::VXVideoView() = default;

VXVideoView::~VXVideoView() {
    // The panel parts and layer go with the view; nothing here may hand the view out.
    if (_videoLayer) _videoLayer->removeFromSuperlayer();
}

// Null once the player is gone, since the view does not keep it alive.
VXAVPlayer* VXVideoView::player() const { return _player.lock().get(); }

void VXVideoView::setPlayer(VXAVPlayer* player) { _player = Weak<VXAVPlayer>(player); }

void VXVideoView::setVideoLayer(const Ref<UXPlayerLayer>& layer) {
    VXExternalVideoView::replaceVideoLayer(this, _videoLayer, layer);
}

void VXVideoView::layoutSublayersOfLayer(UXLayer* layer) {
    UXView::layoutSublayersOfLayer(layer);
    // Only a pass over the view's own layer resizes the video layer; passes for other layers go no
    // further than the base class.
    if (layer == this->layer()) VXExternalVideoView::sizeVideoLayer(this, _videoLayer.get());
}

void VXVideoView::impl_willMoveToWindow(UXWindow* window) {
    // A null window means the view is leaving its window, when there is no layer to refresh.
    if (!window) return;
    if (Ref<VXAVPlayer> p = _player.lock()) p->updateVideoLayer();
}

void VXVideoView::setCastwayActive(bool active) {
    // An unchanged value stops here, so repeated calls do not touch the view tree.
    if (active == _castwayActive) return;
    _castwayActive = active;
    updateCastwayNoContentView();
}

// Either flag alone is enough to want the panel. When one already exists it is added again and not
// rebuilt, so there is never more than one; when neither flag is set the panel is taken down,
// which does nothing if there is none.
void VXVideoView::updateCastwayNoContentView() {
    const bool wanted = _castwayActive || _externalDisplay;
    if (wanted && _castwayBackground) {
        addSubview(_castwayBackground.get());
    } else if (wanted) {
        buildPanel();
    } else {
        removePanel();
    }
}

// The parts are made with empty frames and get their real ones in layout. The background joins the
// view last, when its contents are complete.
void VXVideoView::buildPanel() {
    _castwayBackground = UXView::make(GFRectZero);
    _castwayBackground->setBackgroundColor(UXColor::colorWithPatternImage(image("UXStockImageNoContentDarkGradientBackgroundColor.jpg")));
    _castwayTVImage = UXImageView::make(GFRectZero);
    _castwayTVImage->setImage(image("NoContentVideosOverlay"));
    _castwayTVImage->setContentMode(UXViewContentModeScaleAspectFit);
    _castwayBackground->addSubview(_castwayTVImage.get());
    _castwayLabel = panelLabel(0.25);
    _castwayBackground->addSubview(_castwayLabel.get());
    _castwayRouteLabel = panelLabel(0.45);
    // Runs after both labels exist because it writes only into labels that are there. It passes
    // the stored name, so a route name set before the panel was built still appears.
    setCastwayRouteName(_castwayRouteName);
    _castwayBackground->addSubview(_castwayRouteLabel.get());
    addSubview(_castwayBackground.get());
}

void VXVideoView::removePanel() {
    // The list may hold nulls when no panel was built, hence the check on each part.
    for (UXView* part : {static_cast<UXView*>(_castwayTVImage.get()), static_cast<UXView*>(_castwayLabel.get()),
                         static_cast<UXView*>(_castwayRouteLabel.get()), _castwayBackground.get()})
        if (part) part->removeFromSuperview();
    // The references are dropped as well, because a null _castwayBackground is how layout and
    // updateCastwayNoContentView know that there is no panel.
    _castwayTVImage = nullptr;
    _castwayLabel = _castwayRouteLabel = nullptr;
    _castwayBackground = nullptr;
}

void VXVideoView::setCastwayRouteName(const std::string& given) {
    // Copied first, because buildPanel passes _castwayRouteName itself and that member is assigned
    // below.
    std::string name = given;
    Ref<VXAVPlayer> p = _player.lock();
    // An active Castway route wins over the external display. With only the external display, the
    // given name is replaced by the localized "TV", and that is also what castwayRouteName answers
    // afterwards. With neither, the upper label keeps its text and only the route line changes.
    if (p && p->castwayVideoActive()) {
        if (_castwayLabel) _castwayLabel->setText(localized("Castway"));
    } else if (_externalDisplay) {
        name = localized("TV");
        if (_castwayLabel) _castwayLabel->setText(localized("TV Connected"));
    }
    _castwayRouteName = name;
    // A new panel's route line is filled from the stored name too, so it is written each time.
    if (_castwayRouteLabel) _castwayRouteLabel->setText(obStringWithFormat(localized("The video is playing on \"%@\"."), name));
}

// A width of exactly 768 on a device that is not a phone counts as large.
bool VXVideoView::smallCastwayBackground() const { return isPhone() || frame().size.width < 768; }

void VXVideoView::impl_layoutSubviews() {
    // The base class lays out first, and the panel is then fitted to the resulting bounds.
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("layoutSubviews"));
    layout(isPortrait());
}

void VXVideoView::layout(bool portrait) {
    if (!_castwayBackground) return;
    const bool small = smallCastwayBackground();
    _castwayBackground->setFrame(bounds());
    const GFFloat W = _castwayBackground->bounds().size.width, H = _castwayBackground->bounds().size.height;
    // Both fonts are set before any frame is computed, because placeBelow reads the line height
    // from them.
    _castwayLabel->setFont(UXFont::systemFontOfSize(small ? 17 : 24));
    _castwayRouteLabel->setFont(UXFont::systemFontOfSize(small ? 12 : 17));
    // This factor sets how far down the picture's centre lies: 1 would put it midway between 44
    // and the bottom edge, and smaller values raise it. Only a small view in landscape uses 0.5.
    const GFFloat f = portrait ? 0.8 : (small ? 0.5 : 0.8);
    const Ref<UXImage>& picture = _castwayTVImage->image();
    // A missing picture counts as height 0, so the labels still get a place. Small landscape view
    // with H = 320 and a picture 200 high: h = 100, the centre is at 0.5 * 276 * 0.5 + 44 = 113,
    // and the picture runs from 63 to 163.
    const GFFloat h = (picture ? picture->size().height : 0) * (small ? 0.5 : 1);
    _castwayTVImage->setFrame(GFRectMake(0, f * (H - 44) * 0.5 + 44 - h * 0.5, W, h));
    const GFFloat g = small ? 0 : 15;
    // Each label starts where the part above it ends plus the gap, so the order of these calls
    // matters. In the example the gap is 0 and the first label starts at 163.
    placeBelow(_castwayLabel.get(), GFRectGetMaxY(_castwayTVImage->frame()) + g, W);
    placeBelow(_castwayRouteLabel.get(), GFRectGetMaxY(_castwayLabel->frame()) + g, W);
}

// The two dispatched entries tie layoutSubviews and willMoveToWindow: to the private impl_
// methods. Nothing else in this class calls those, so without the entries the panel would not be
// laid out on a layout pass.
void VXVideoView::obRegister(OBRegistry& r) {
    r.def<VXVideoView, UXView>("VXVideoView")
        .ivar("_videoLayer", &VXVideoView::_videoLayer)
        .ivar("_castwayBackground", &VXVideoView::_castwayBackground)
        .ivar("_castwayActive", &VXVideoView::_castwayActive)
        .ivar("_externalDisplay", &VXVideoView::_externalDisplay)
        .exposed("videoLayer", &VXVideoView::videoLayer)
        .exposed("setVideoLayer:", &VXVideoView::setVideoLayer)
        .exposed("castwayActive", &VXVideoView::castwayActive)
        .exposed("setCastwayActive:", &VXVideoView::setCastwayActive)
        .exposed("externalDisplay", &VXVideoView::externalDisplay)
        .exposed("setExternalDisplay:", &VXVideoView::setExternalDisplay)
        .exposed("castwayRouteName", &VXVideoView::castwayRouteName)
        .exposed("setCastwayRouteName:", &VXVideoView::setCastwayRouteName)
        .exposed("smallCastwayBackground", &VXVideoView::smallCastwayBackground)
        .exposed("layout:", &VXVideoView::layout)
        .exposed("updateCastwayNoContentView", &VXVideoView::updateCastwayNoContentView)
        .exposed("player", &VXVideoView::player)
        .exposed("layoutSublayersOfLayer:", &VXVideoView::layoutSublayersOfLayer)
        .dispatched("layoutSubviews", &VXVideoView::impl_layoutSubviews)
        .dispatched("willMoveToWindow:", &VXVideoView::impl_willMoveToWindow);
}
