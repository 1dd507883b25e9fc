#pragma once
// The base of every legacy store controller: the section it belongs to and the
// navigation item it keeps once made.

#include "platform/frameworks/storeui/VUGradient.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXViewController.h"

class OBRegistry;
class VUOverlayBackgroundViewController;
class VUOverlayViewController;
class VUViewControllerContext;

// How a store controller shows a modal page (the dismissal goes the same way).
enum VUModalTransition : int64_t {
    VUModalTransitionNone = 0,
    VUModalTransitionCoverVertical = 1,
};

class VUViewController : public UXViewController {
public:
    static Ref<VUViewController> initWithSection(VUSection* section);

    VUSection* section() const noexcept { return _section.get(); }
    void setSection(VUSection* section) { _section = Ref<VUSection>(section); }
    UXNavigationItem* existingNavigationItem() const noexcept { return _existingNavigationItem.get(); }
    // The store's own item (a VUNavigationItem) made on first use, titled as the controller.
    UXNavigationItem* storeNavigationItem();
    // Shown behind the view's content, filling it; null takes it away.
    void setBackgroundGradient(VUGradient* gradient);
    VUGradient* backgroundGradient() const noexcept { return _gradient.get(); }
    void setExistingNavigationItem(UXNavigationItem* item) { _existingNavigationItem = Ref<UXNavigationItem>(item); }

    // What the controller keeps across launches, and taking it back (both dispatched; base: the title).
    Ref<VUViewControllerContext> copyArchivableContext();
    void restoreArchivableContext(VUViewControllerContext* context);

    // Dispatched: shows the controller modally (none: at once). The app hands some pages' modals on.
    void presentModalViewController_withTransition(UXViewController* controller, int64_t transition);
    // Takes down what it presents (or itself, when presented) the way it came.
    void dismissModalViewControllerWithTransition(int64_t transition);

    // Whether its children hear appearance from their views: yes, unless the store's controllers answer
    // "automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers" with no, and then each
    // store controller forwards its own appearance to its children.
    bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers();
    // A child covering the container (the parent's view when none), and one taken down again, with the
    // appearance calls the parent owes it when it forwards them itself.
    static void addContentChildViewController(UXViewController* parent, UXViewController* child, UXView* container = nullptr);
    static void removeContentChildViewController(UXViewController* child);

    // The controller behind its overlays while any shows; null otherwise.
    VUOverlayBackgroundViewController* overlayBackgroundViewController() const;
    // Shows the overlay over the controller (behind it the background, made when none shows) and selects it.
    bool presentOverlayViewController(VUOverlayViewController* overlay);

    static void obRegister(OBRegistry&);

protected:
    VUViewController();
    ~VUViewController() override;
    template <class T>
    static Ref<T> makeWithSection(VUSection* section) {
        Ref<T> c = makeController<T>();
        c->setSection(section);
        return c;
    }
    friend class UXViewController;

private:
    void impl_viewDidLayoutSubviews();
    void impl_presentModal(UXViewController* controller, int64_t transition);
    bool impl_shouldAutomaticallyForward();
    void forwardAppearance(bool appearing, bool animated);
    void endForwardedAppearance();
    void impl_viewWillAppear(bool animated);
    void impl_viewDidAppear(bool animated);
    void impl_viewWillDisappear(bool animated);
    void impl_viewDidDisappear(bool animated);
    Ref<VUViewControllerContext> impl_copyArchivableContext();
    void impl_restoreArchivableContext(VUViewControllerContext* context);
    Ref<VUSection> _section;
    Ref<UXNavigationItem> _existingNavigationItem;
    Ref<VUGradient> _gradient;
    Ref<UXLayer> _gradientLayer;
    Ref<VUOverlayBackgroundViewController> _overlayBackground;
};
