#pragma once
// The themed table screen the audiobook's lists share (chapters, rates,
// sleep timer): the bookshelf theme, or its night look when automatic night
// mode is on and the light is low. It follows the light level only while it
// is on screen. Main thread only.

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/ui/UXTableViewController.h"

class DXAudiobookTableViewController : public UXTableViewController {
public:
    DXAudiobookTableViewController() = default;

    VXTheme* theme() const noexcept { return _theme.get(); }
    // Dispatched (the rate list colours its rows first). The held theme or one of the same
    // identifier changes nothing.
    void setTheme(VXTheme* theme);
    // Picks the theme for the night mode and the light, then applies it.
    void updateNightMode();

    // The light level it follows: the shared one unless a test gives another.
    FLLightLevelController* lightLevelController() const;
    void setLightLevelController(FLLightLevelController* controller);
    bool isObservingLightLevel() const noexcept { return _observing; }

    static void obRegister(OBRegistry&);

protected:
    // The done and cancel buttons: the presenter of the list's navigation controller dismisses it.
    void dismissFromPresenter();
    void impl_setTheme(VXTheme* theme);
    void impl_viewWillAppear(bool animated);
    void impl_viewDidDisappear(bool animated);

private:
    Ref<VXTheme> _theme;
    Ref<FLLightLevelController> _lightLevelController;
    bool _observing = false;
};
