#pragma once
// A full-screen or inline player: a view with a UXPlayerLayer, the switches
// callers set (playback controls shown, picture in picture, external
// playback, full-screen only), and a controls child that shows or hides its
// Done button. The six buttons and taps of the controls are dispatched hooks,
// so a subclass may take them over: controls rebuilt, play/pause, Done, audio
// and subtitle selection, full screen, a single tap on the video. The player
// is reached by name ("rate", "setRate:"), since the media layer sits above.

#include "platform/ui/UXPlayerVideoView.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"

class UXPlayerLayer;

// The controls child: what it shows.
class UXPlayerControlsViewController : public UXViewController {
public:
    static Ref<UXPlayerControlsViewController> make() { return makeController<UXPlayerControlsViewController>(); }
    bool showsDoneButton() const noexcept { return _showsDoneButton; }
    void setShowsDoneButton(bool shows) { _showsDoneButton = shows; }
    bool isVisible() const noexcept { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    UXPlayerControlsViewController() = default;

private:
    bool _showsDoneButton = false, _visible = true;
};

class UXPlayerViewController : public UXViewController {
public:
    static Ref<UXPlayerViewController> make() { return makeController<UXPlayerViewController>(); }

    const Ref<OBObject>& player() const noexcept { return _player; }
    void setPlayer(const Ref<OBObject>& player);
    UXPlayerLayer* playerLayer();
    // The view that shows the player layer, under the controls.
    UXPlayerVideoView* videoView();

    bool showsPlaybackControls() const noexcept { return _showsPlaybackControls; }
    void setShowsPlaybackControls(bool shows);
    bool allowsPictureInPicturePlayback() const noexcept { return _allowsPictureInPicture; }
    void setAllowsPictureInPicturePlayback(bool allows) { _allowsPictureInPicture = allows; }
    bool updatesNowPlayingInfoCenter() const noexcept { return _updatesNowPlaying; }
    void setUpdatesNowPlayingInfoCenter(bool updates) { _updatesNowPlaying = updates; }
    bool entersFullScreenWhenPlaybackBegins() const noexcept { return _entersFullScreen; }
    void setEntersFullScreenWhenPlaybackBegins(bool enters) { _entersFullScreen = enters; }
    bool exitsFullScreenWhenPlaybackEnds() const noexcept { return _exitsFullScreen; }
    void setExitsFullScreenWhenPlaybackEnds(bool exits) { _exitsFullScreen = exits; }
    const std::string& videoGravity() const;
    void setVideoGravity(std::string gravity);

    // The controls child, made with the view; rebuilding it runs the "controls rebuilt" hook.
    UXPlayerControlsViewController* playbackControlsViewController() const { return _controls.get(); }
    void rebuildPlaybackControls();
    bool isFullScreen() const noexcept { return _fullScreen; }
    bool isMediaSelectionShown() const noexcept { return _mediaSelectionShown; }
    // The Done button closed the player.
    bool isDismissed() const noexcept { return _dismissed; }

    // Dispatched hooks; the sender is the button or the gesture.
    void playbackControlsDidRebuild();                    // "playbackControlsDidRebuild"
    void togglePlaybackButtonTapped(OBObject* sender);    // "togglePlaybackButtonTapped:"
    void doneButtonTapped(OBObject* sender);              // "doneButtonTapped:"
    void mediaSelectionButtonTapped(OBObject* sender);    // "mediaSelectionButtonTapped:"
    void fullScreenButtonTapped(OBObject* sender);        // "fullScreenButtonTapped:"
    void videoTapped(OBObject* gesture);                  // "videoTapped:"

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    UXPlayerViewController() = default;
    // The platform's own steps, for subclasses that call them.
    void impl_playbackControlsDidRebuild() {}
    void impl_togglePlaybackButtonTapped(OBObject* sender);
    void impl_doneButtonTapped(OBObject* sender);
    void impl_mediaSelectionButtonTapped(OBObject*) { _mediaSelectionShown = !_mediaSelectionShown; }
    void impl_fullScreenButtonTapped(OBObject*) { _fullScreen = !_fullScreen; }
    void impl_videoTapped(OBObject* gesture);

private:
    void impl_loadView();
    void impl_viewDidLoad();
    float playerRate() const;
    void setPlayerRate(float rate);

    Ref<OBObject> _player;
    Ref<UXPlayerLayer> _playerLayer;
    Ref<UXPlayerVideoView> _videoView;
    Ref<UXPlayerControlsViewController> _controls;
    bool _showsPlaybackControls = true, _allowsPictureInPicture = true, _updatesNowPlaying = true;
    bool _entersFullScreen = false, _exitsFullScreen = false;
    bool _fullScreen = false, _mediaSelectionShown = false, _dismissed = false;
};
