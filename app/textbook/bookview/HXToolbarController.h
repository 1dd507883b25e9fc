#pragma once
// Drives the open book's toolbar: shows and hides it (fading, or sliding it
// above the screen), hides it again after a time-out unless its delegate
// declines, makes the centred chapter title, keeps bar items across updates of
// the same buttons, and takes its colours from a theme delegate. Main thread.

#include "HXToolbarControllerDelegate.h"

#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXBarPositioning.h"
#include "platform/ui/UXToolbar.h"

#include <functional>
#include <string>
#include <vector>

class HXToolbar;
class OBRegistry;
class OBTimer;
class UXBarButtonItem;
class UXColor;
class UXFont;
class UXView;

class HXToolbarController : public OBObject, public UXToolbarDelegate {
public:
    using Items = std::vector<Ref<UXBarButtonItem>>;
    // Buttons (any view) or bar items.
    using Entries = std::vector<Ref<OBObject>>;

    static Ref<HXToolbarController> make();  // "init"
    ~HXToolbarController() override;

    // A toolbar of its own from the start; the book's screen gives it the one it lays out.
    HXToolbar* toolbar() const noexcept { return mToolbar.get(); }
    void setToolbar(HXToolbar* toolbar);
    UXView* view() const;
    bool accountForStatusBarHeight() const noexcept { return mAccountForStatusBarHeight; }
    void setAccountForStatusBarHeight(bool on) { mAccountForStatusBarHeight = on; }
    OBTimer* autohideTimer() const noexcept { return mAutohideTimer.get(); }
    double autohideTimeout() const noexcept { return mAutohideTimeout; }
    void setAutohideTimeout(double seconds);
    OBObject* delegate() const { return mDelegate.object().get(); }
    void setDelegate(OBObject* delegate);
    bool showHideBySliding() const noexcept { return mShowHideBySliding; }
    void setShowHideBySliding(bool on) { mShowHideBySliding = on; }
    const Ref<UXColor>& backgroundColor() const noexcept { return mBackgroundColor; }
    void setBackgroundColor(Ref<UXColor> color) { mBackgroundColor = std::move(color); }
    const Ref<UXColor>& centerItemTextColor() const noexcept { return mCenterItemTextColor; }
    void setCenterItemTextColor(Ref<UXColor> color) { mCenterItemTextColor = std::move(color); }
    const Ref<UXFont>& centerItemFont() const noexcept { return mCenterItemFont; }
    void setCenterItemFont(Ref<UXFont> font) { mCenterItemFont = std::move(font); }
    double showHideDuration() const noexcept { return mShowHideDuration; }
    void setShowHideDuration(double seconds) { mShowHideDuration = seconds; }

    // Showing and hiding; the completion runs only when the state changes. Dispatched, as
    // the screen reader's additions hold back hide requests.
    void setToolbarHidden_animated_duration_completion(bool hidden, bool animated, double duration,
                                                       std::function<void()> completion);
    void setToolbarHidden_animated_duration(bool hidden, bool animated, double duration);
    void setToolbarHidden_animated_completion(bool hidden, bool animated, std::function<void()> completion);
    void setToolbarHidden_animated(bool hidden, bool animated);
    void setToolbarHidden(bool hidden);
    bool toolbarHidden() const;
    void updateToolbarPosition();
    // "statusBarVisiblityWillChangeTo:": whether the status bar will be hidden.
    void statusBarVisiblityWillChangeTo(bool hidden);
    // The two halves of the fade the book's close runs inside its own animation.
    void startToolbarFade();
    void completeToolbarFade();

    void resetAutohideTimer();
    void clearAutohideTimer();

    // nil or empty removes the title. Dispatched.
    void setCenterTitle(const std::string& title);
    void setCenterItem(Ref<UXBarButtonItem> item);
    UXBarButtonItem* centerItem() const;
    const Items& leftItems() const;
    const Items& rightItems() const;
    void setLeftItems(Items items);
    void setRightItems(Items items);
    void setLeftButtons(const Entries& entries);
    void setRightButtons(const Entries& entries);
    // As the set forms, but a button already shown keeps its bar item.
    void updateLeftButtons(const Entries& entries);
    void updateRightButtons(const Entries& entries);

    // Takes colours, translucency and height from an object adopting HXToolbarThemeDelegate.
    void updateViewStateWithThemeDelegate(OBObject* themeDelegate);

    UXBarPosition positionForBar(UXView* bar) override;

    void p_showToolbar();
    void p_hideToolbar();
    void p_autohideTimerAction();

    static void obRegister(OBRegistry&);

private:
    HXToolbarController();
    GFFloat screenTop() const;
    void translateToolbarTo(GFFloat y);
    void translateToHiddenPosition();
    void applyHiddenState(bool hidden, bool animated);
    void finishHiddenChange(bool hidden, bool animated, const std::function<void()>& completion);
    Items wrapped(const Entries& entries, const Items* reusable) const;
    void impl_setToolbarHidden(bool hidden, bool animated, double duration, std::function<void()> completion);
    void impl_setCenterTitle(const std::string& title);

    Ref<HXToolbar> mToolbar;
    bool mAccountForStatusBarHeight = false;
    Ref<OBTimer> mAutohideTimer;
    double mAutohideTimeout = 0;
    OBWeakDelegate<HXToolbarControllerDelegate> mDelegate;
    bool mShowHideBySliding = false;
    Ref<UXColor> mBackgroundColor;
    Ref<UXColor> mCenterItemTextColor;
    Ref<UXFont> mCenterItemFont;
    double mShowHideDuration = 0.2;
};
