#pragma once
// The player view of every textbook movie surface. Its buttons and the tap on the video go to
// a delegate first, which may take them over; the platform never goes full screen by itself
// while a delegate is set.

#include "app/textbook/widgets/media/HXAVPlayerViewControllerDelegate.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXPlayerLayer.h"
#include "platform/ui/UXPlayerViewController.h"

class HXAVPlayerViewController : public UXPlayerViewController {
public:
    static Ref<HXAVPlayerViewController> make() { return makeController<HXAVPlayerViewController>(); }

    // Not owned.
    Ref<OBObject> avPlayerDelegate() const { return _avPlayerDelegate.object(); }
    void setAvPlayerDelegate(OBObject* delegate) { _avPlayerDelegate.set(delegate); }

    static void obRegister(OBRegistry&);

protected:
    friend class UXViewController;
    HXAVPlayerViewController() = default;

private:
    void impl_playbackControlsDidRebuild();
    void impl_togglePlaybackButtonTapped(OBObject* sender);
    void impl_doneButtonTapped(OBObject* sender);
    void impl_mediaSelectionButtonTapped(OBObject* sender);
    void impl_fullScreenButtonTapped(OBObject* sender);
    void impl_videoTapped(OBObject* gesture);
    template <class... A>
    void platformStep(const char* selector, A... args);

    OBWeakDelegate<HXAVPlayerViewControllerDelegate> _avPlayerDelegate;
};
