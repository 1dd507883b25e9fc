#pragma once
// The player's main video view: hosts the player layer at the view's size and,
// while the video plays on a Castway target or on the second screen, covers
// itself with a no-content panel saying where the video plays.

#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXView.h"

#include <string>

class VXAVPlayer;

class VXVideoView : public UXView {
public:
    static Ref<VXVideoView> make(GFRect frame) { return makeWithFrame<VXVideoView>(frame); }
    VXVideoView();
    ~VXVideoView() override;

    void setCastwayActive(bool active);
    bool castwayActive() const noexcept { return _castwayActive; }
    void setVideoLayer(const Ref<UXPlayerLayer>& layer);
    UXPlayerLayer* videoLayer() const noexcept { return _videoLayer.get(); }
    void setCastwayRouteName(const std::string& name);
    const std::string& castwayRouteName() const noexcept { return _castwayRouteName; }
    bool smallCastwayBackground() const;
    void layout(bool portrait);
    void layoutSublayersOfLayer(UXLayer* layer);
    void updateCastwayNoContentView();
    bool externalDisplay() const noexcept { return _externalDisplay; }
    void setExternalDisplay(bool external) { _externalDisplay = external; }
    VXAVPlayer* player() const;
    void setPlayer(VXAVPlayer* player);

    // The panel's parts while it exists, for what looks at them.
    UXView* castwayBackground() const noexcept { return _castwayBackground.get(); }
    UXImageView* castwayTVImage() const noexcept { return _castwayTVImage.get(); }
    UXLabel* castwayLabel() const noexcept { return _castwayLabel.get(); }
    UXLabel* castwayRouteLabel() const noexcept { return _castwayRouteLabel.get(); }

    static void obRegister(OBRegistry&);

private:
    void impl_layoutSubviews();
    void impl_willMoveToWindow(UXWindow* window);
    void buildPanel();
    void removePanel();

    Ref<UXPlayerLayer> _videoLayer;
    Ref<UXView> _castwayBackground;
    Ref<UXImageView> _castwayTVImage;
    Ref<UXLabel> _castwayLabel;
    Ref<UXLabel> _castwayRouteLabel;
    std::string _castwayRouteName;
    bool _castwayActive = false;
    bool _externalDisplay = false;
    Weak<VXAVPlayer> _player;
};
