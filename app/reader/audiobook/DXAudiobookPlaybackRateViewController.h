#pragma once
// The rate list ("playbackRateVC" of the "Audiobook" storyboard): a themed
// table whose rows, choice and dismissal are the now-playing screen's rate
// controller's. The controller is not held: the screen owns it and clears it
// on teardown. Main thread only.

#include "DXAudiobookPlaybackRateController.h"
#include "DXAudiobookTableViewController.h"

class DXAudiobookPlaybackRateViewController : public DXAudiobookTableViewController {
public:
    static Ref<DXAudiobookPlaybackRateViewController> make();
    DXAudiobookPlaybackRateViewController() = default;

    DXAudiobookPlaybackRateController* playbackRateController() const { return _playbackRateController.lock().get(); }
    // Becomes the table's data source and delegate once the view is loaded.
    void setPlaybackRateController(DXAudiobookPlaybackRateController* controller);
    // The cancel button: the presenter of the list's navigation controller dismisses it.
    void cancel(OBObject* sender);

    static void obRegister(OBRegistry&);

private:
    void impl_viewDidLoad();
    void impl_setTheme(VXTheme* theme);
    void connectTable();

    Weak<DXAudiobookPlaybackRateController> _playbackRateController;
};
