#pragma once
// The base of every legacy store controller: the section it belongs to and the
// navigation item it keeps once made.

#include "platform/frameworks/storeui/VUGradient.h"
#include "platform/frameworks/storeui/VUSection.h"
#include "platform/ui/UXNavigationItem.h"
#include "platform/ui/UXViewController.h"

class OBRegistry;
class VUViewControllerContext;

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

    static void obRegister(OBRegistry&);

protected:
    VUViewController() = default;
    template <class T>
    static Ref<T> makeWithSection(VUSection* section) {
        Ref<T> c = makeController<T>();
        c->setSection(section);
        return c;
    }
    friend class UXViewController;

private:
    void impl_viewDidLayoutSubviews();
    Ref<VUViewControllerContext> impl_copyArchivableContext();
    void impl_restoreArchivableContext(VUViewControllerContext* context);
    Ref<VUSection> _section;
    Ref<UXNavigationItem> _existingNavigationItem;
    Ref<VUGradient> _gradient;
    Ref<UXLayer> _gradientLayer;
};
