#pragma once
// The mini player of a shrunk audiobook: keeps the now-playing screen loaded while the book sits in the
// mini bar, relays the screen's requests to the mini bar's flow, asks the flow to close the book when
// other media of the app or a store preview starts, and publishes the play status the cover's control
// shows ("assetAudiobookStatusPlaying", "assetAudiobookStatusTrackProgress", both observable). Between
// now-playing updates a timer moves the progress on at the rate playing. Main thread only.

#include "app/library/booksviews/DXAssetAudiobookStatus.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBTimer.h"

class DXAudiobookHelper;
class OBNotification;

class DXAudiobookMinifiedController : public OBObject, public DXAssetAudiobookStatus {
public:
    // "initWithHelper:"
    static Ref<DXAudiobookMinifiedController> makeWithHelper(Ref<DXAudiobookHelper> helper);
    ~DXAudiobookMinifiedController() override;

    const Ref<DXAudiobookHelper>& helper() const noexcept { return _helper; }
    void setHelper(Ref<DXAudiobookHelper> helper) { _helper = std::move(helper); }
    OBObject* nowPlayingViewController() const noexcept { return _nowPlayingViewController.get(); }
    OBTimer* timer() const noexcept { return _timer.get(); }
    void setTimer(Ref<OBTimer> timer);
    double duration() const noexcept { return _duration; }
    void setDuration(double duration) { _duration = duration; }
    void setAssetAudiobookStatusPlaying(bool playing);
    void setAssetAudiobookStatusTrackProgress(double progress);

    // DXAssetMinifiedController, called by the mini bar's presenter.
    bool minifiedControllerShouldPreloadAssetViewController() const { return true; }
    bool minifiedControllerShouldUnloadAssetViewController() const { return false; }
    void minifiedControllerWillOpenAsset() {}
    void minifiedControllerDidOpenAssetFully() {}
    void minifiedControllerDidCloseAssetFully() {}
    void minifiedControllerDidCloseAsset() { setTimer(nullptr); }
    void minifiedControllerDidLoadAsset();
    void minifiedControllerWillUnloadAsset();
    // An audiobook has no mini bar of its own: none, and so no animation from one.
    Ref<OBObject> minifiedControllerMinibarViewController() const { return nullptr; }
    bool minifiedControllerAnimateFromMinibarIfPossible() const { return false; }
    Ref<OBObject> minifiedControllerStateConforminigToProtocol(const std::string& protocol);
    void minifiedControllerSaveState();
    OBObject* minifiedControllerDelegate() const;
    void setMinifiedControllerDelegate(OBObject* delegate) { _minifiedControllerDelegate = Weak<OBObject>(delegate); }
    OBObject* minifiedControllerLoadedAssetViewController() const noexcept { return _loadedAssetViewController.get(); }
    void setMinifiedControllerLoadedAssetViewController(Ref<OBObject> controller) { _loadedAssetViewController = std::move(controller); }

    // DXAudiobookNowPlayingViewControllerDelegate, called by the now-playing screen.
    void audiobookNowPlayingViewController_nowPlayingInfoUpdated(OBObject* screen, const OBDictionary& info);
    bool audiobookNowPlayingViewControllerShouldPauseOnClose(OBObject*) const { return false; }
    void audiobookNowPlayingViewControllerRequestHide(OBObject* screen);
    void audiobookNowPlayingViewControllerRequestCloseMinified(OBObject*) { requestClose(); }

    // DXAssetAudiobookStatus, called by the cover's control.
    void assetAudiobookStatusTogglePlayPause() override;
    bool assetAudiobookStatusIsPlaying() override { return _playing; }
    double assetAudiobookStatusTrackProgress() override { return _progress; }

    void timer_(OBTimer*);
    void _audioSesssionsChangedNotification(OBNotification*);
    void _mediaWillPlayNotification(OBNotification*) { requestClose(); }

    static void obRegister(OBRegistry&);

private:
    DXAudiobookMinifiedController() = default;
    void requestClose();

    bool _playing = false;
    Ref<OBObject> _loadedAssetViewController;
    Weak<OBObject> _minifiedControllerDelegate;
    Ref<DXAudiobookHelper> _helper;
    Ref<OBObject> _nowPlayingViewController;
    double _progress = 0;
    Ref<OBTimer> _timer;
    double _duration = 0;
};
