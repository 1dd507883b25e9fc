#pragma once
// The base of the book's tables of contents (the chapter browser of a
// paginated book and the table of a scrolling one). It fixes what the book's
// top screen may ask of either: the intro media hand-over, the transitions to
// and from the page canvas, page thumbnail rectangles, the status bar while
// intro media plays, and the shroud, a grey veil that darkens (on phones also
// enlarges) the contents while a page covers them or is pinched back to them.

#include "app/textbook/navigation/HXBookPropertiesProvider.h"
#include "app/textbook/navigation/HXStatusBarOwner.h"
#include "app/textbook/navigation/HXTOCViewControllerDataSource.h"
#include "app/textbook/navigation/HXTOCViewControllerDelegate.h"
#include "app/textbook/navigation/HXVynIntroMediaViewControllerDelegate.h"

#include "app/mediacore/controllers/VXViewController.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/core/OBIndexPath.h"
#include "platform/ui/UXTableViewDelegate.h"

class OBRegistry;
class RVWPassThroughView;
class UXLayer;

class HXTOCViewController : public VXViewController,
                            public UXTableViewDelegate,
                            public HXVynIntroMediaViewControllerDelegate {
public:
    // "initWithBookPropertiesDelegate:delegate:" for a subclass: no interface file, no bundle.
    template <class T>
    static Ref<T> makeWithBookPropertiesDelegate_delegate(OBObject* properties, OBObject* delegate) {
        Ref<T> c = makeController<T>();
        c->initWithNibName_bundle_bookPropertiesDelegate_delegate({}, nullptr, properties, delegate);
        return c;
    }
    ~HXTOCViewController() override;

    // Stores the two delegates once the plain initialiser has run; sent through the runtime, so a
    // subclass made by class name gets its own.
    void initWithNibName_bundle_bookPropertiesDelegate_delegate(const std::string& nibName, OBBundle* bundle,
                                                                OBObject* properties, OBObject* delegate);

    OBObject* delegate() const { return mDelegate.object().get(); }
    void setDelegate(OBObject* delegate) { mDelegate.set(delegate); }
    // Any object: the book's table-of-contents model answers the data source's messages by name.
    OBObject* dataSource() const { return mDataSource.lock().get(); }
    void setDataSource(OBObject* source) { mDataSource = Weak<OBObject>(source); }
    OBObject* bookPropertiesDelegate() const { return mBookPropertiesDelegate.object().get(); }
    OBObject* statusBarOwner() const { return mStatusBarOwner.object().get(); }
    void setStatusBarOwner(OBObject* owner) { mStatusBarOwner.set(owner); }
    bool forceStatusBarVisible() const noexcept { return mForceStatusBarVisible; }
    void setForceStatusBarVisible(bool on);

    // Supplied by subclasses: none here.
    UXViewController* introMediaViewController();
    // The view the shroud enlarges: the controller's own unless a subclass names another.
    UXView* viewToShroud();
    bool shouldZoomShroudedView() const;

    // What every table of contents supplies; reported and answered empty here.
    void takeIntroMediaViewController(UXViewController* media);
    void relinquishIntroMediaViewController();
    void setIntroMediaViewController_showIt(UXViewController* media, bool show);
    bool animatesPageDuringTransition();
    void willTransitionFromChapterIndex(uint64_t chapterIndex);
    void didTransitionFromCanvas();
    GFRect rectForPageThumbnailAtIndex_chapterIndex_inLayer(uint64_t pageIndex, uint64_t chapterIndex, UXLayer* layer);
    bool introMediaControllerIsActive();
    void introMediaControllerShouldAdvancePast(UXViewController* media) override;
    bool introMediaControllerIsOffscreen() override;
    void introMediaControllerMoviePlayerWillShowControls() override;
    void introMediaControllerMoviePlayerWillHideControls() override;
    bool closeButtonIsNeeded() override;
    bool paginatedTOCShowsStatusBar() override { return true; }
    bool statusBarShouldBeHidden() override { return false; }

    // The shroud: only while the delegate allows it.
    double shroudedFraction() const noexcept { return mShroudedFraction; }
    void setShrouded_animated_duration(bool shrouded, bool animated, double duration);
    void setShroudedFraction(double fraction);
    void setShroudedFraction_animated_duration(double fraction, bool animated, double duration);
    RVWPassThroughView* shroudOverlayView() const noexcept { return mShroudOverlayView.get(); }

    static void obRegister(OBRegistry&);

    HXTOCViewController() = default;

protected:
    // The delegate while it lives, typed.
    OBWeakDelegate<HXTOCViewControllerDelegate>::Held tocDelegate() const { return mDelegate.lock(); }
    bool introMediaShowsNow();
    void impl_initWithNibName_bundle_bookPropertiesDelegate_delegate(const std::string& nibName, OBBundle* bundle,
                                                                     OBObject* properties, OBObject* delegate);

private:
    UXViewController* impl_introMediaViewController() { return nullptr; }
    UXView* impl_viewToShroud() { return view(); }
    void impl_takeIntroMediaViewController(UXViewController*);
    void impl_relinquishIntroMediaViewController();
    void impl_setIntroMediaViewController_showIt(UXViewController*, bool);
    bool impl_animatesPageDuringTransition();
    void impl_willTransitionFromChapterIndex(uint64_t);
    void impl_didTransitionFromCanvas();
    GFRect impl_rectForPageThumbnail(uint64_t, uint64_t, UXLayer*);
    bool impl_introMediaControllerIsActive();
    void impl_introMediaControllerShouldAdvancePast(UXViewController*);
    bool impl_introMediaControllerIsOffscreen();
    void impl_introMediaControllerMoviePlayerWillShowControls();
    void impl_introMediaControllerMoviePlayerWillHideControls();
    bool impl_closeButtonIsNeeded();
    bool impl_prefersStatusBarHidden();
    UXViewController* impl_childForStatusBar();
    UXStatusBarStyle impl_preferredStatusBarStyle() { return UXStatusBarStyleLightContent; }
    bool shroudingAllowed();
    void makeShroudOverlay();

    OBWeakDelegate<HXTOCViewControllerDelegate> mDelegate;
    Weak<OBObject> mDataSource;
    OBWeakDelegate<HXBookPropertiesProvider> mBookPropertiesDelegate;
    OBWeakDelegate<HXStatusBarOwner> mStatusBarOwner;
    double mShroudedFraction = 0;
    Ref<RVWPassThroughView> mShroudOverlayView;
    bool mForceStatusBarVisible = false;
};
