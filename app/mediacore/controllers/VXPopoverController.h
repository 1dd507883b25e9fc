#pragma once
// The kit's popover controller: the toolkit's popover whose colour follows a
// theme (the content's, when the content is a kit view controller, followed as
// it changes), with one popover current at a time for the whole class, the
// caller's delegate behind it, and on phones the content's popover size
// followed. It also carries a phone-style panel (a full-screen button holding
// a popover view) that acts only once something puts it on screen.

#include "app/mediacore/controllers/VXPopoverControllerBackgroundButton.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "platform/ui/UXPopoverController.h"

class OBNotification;

class VXPopoverController : public UXPopoverController, public UXPopoverControllerDelegate {
public:
    VXPopoverController() = default;
    ~VXPopoverController() override;
    static Ref<VXPopoverController> makeWithContentViewController(UXViewController* content);
    // Dispatched from make, as is loadView from the panel's first use: the accessibility layer extends both.
    void initWithContentViewController(UXViewController* content);

    // The popover presented last and not dismissed since; nil when none.
    static VXPopoverController* currentPopover();
    // The current popover while its content shows in a window.
    static VXPopoverController* currentVisiblePopover();
    static void setCurrentPopover(VXPopoverController* popover);

    // The caller's delegate, held strongly; the toolkit's delegate is this controller.
    OBObject* delegate() const noexcept { return _savedDelegate.get(); }
    void setDelegate(OBObject* delegate);
    UXViewController* currentVXCVC() const noexcept { return _vxContentViewController.get(); }
    void setContentViewController(UXViewController* content);
    VXTheme* theme() const noexcept { return _theme.get(); }
    // A theme of another identifier recolours the popover.
    void setTheme(VXTheme* theme);
    bool isPageTheme() const;
    bool isLegalPanekitPopover() const noexcept { return true; }
    bool isCustomPopover() const noexcept { return false; }
    void setIsCustomPopover(bool) {}

    // What presenting adds (the theme's colour, the current popover); the base's present methods reach these
    // through the runtime.
    void impl_presentPopoverFromRect(GFRect rect, UXView* view, uint64_t arrows, bool animated);
    void impl_presentPopoverFromBarButtonItem(UXBarButtonItem* item, uint64_t arrows, bool animated);
    void setPassthroughViews(std::vector<Ref<UXView>> views);

    // The phone-style panel.
    void loadView();
    VXPopoverControllerBackgroundButton* backgroundButton() const noexcept { return _vxBackgroundButton.get(); }
    VXPopoverView* popoverView() const noexcept { return _vxPopoverView.get(); }
    void setInternalPadding(GFFloat padding);
    bool arrowHidden() const { return _vxPopoverView && _vxPopoverView->arrowHidden(); }
    void setArrowHidden(bool hidden) { setArrowHidden_animated(hidden, false); }
    void setArrowHidden_animated(bool hidden, bool animated);
    GFRect fromRect() const noexcept { return _fromRect; }
    // Places the panel for a content of the size (above or below the anchor) and points its arrow.
    void _setPositionAndDirectionForContentSize(GFSize size);
    void _layoutContent();

    // The toolkit's delegate calls, forwarded to the caller's delegate.
    bool popoverControllerShouldDismissPopover(UXPopoverController* popover) override;
    void popoverControllerDidDismissPopover(UXPopoverController* popover) override;
    void popoverController_willRepositionPopoverToRect_inView(UXPopoverController* popover, GFRect* rect, UXView** view);

    static void obRegister(OBRegistry&);

protected:
    // Leaves the current-popover slot, then dismisses as the toolkit does.
    void impl_dismissPopoverAnimated(bool animated);

private:
    static Ref<VXPopoverController>& currentSlot();
    void observeContent(UXViewController* content);
    void contentSizeDidChange(const OBDictionary& change);
    void contentThemeDidChange();
    void keyboardWillShow(OBNotification* notification);
    void keyboardDidHide(OBNotification* notification);
    void onBackgroundTouch(OBObject* sender);
    void palmetPopoverAnimationDidDisappear_finished_context(const std::string& animationID, const OBValue& finished,
                                                             void* context);
    // Lays the panel out again inside a "resizePopover" animation block of the duration (none: at once).
    void resizePanel(double duration, bool animated);
    void clearCurrentIfThis();

    Ref<UXViewController> _vxContentViewController;
    Ref<OBKeyValueObservation> _contentSizeObservation;
    Ref<OBKeyValueObservation> _themeObservation;
    Ref<VXPopoverControllerBackgroundButton> _vxBackgroundButton;
    Ref<VXPopoverView> _vxPopoverView;
    GFRect _fromRect{};
    Ref<VXTheme> _theme;
    Ref<OBObject> _savedDelegate;
};
