/*
 * Describes the surroundings that configuration conditions are tested against. Size and size
 * classes come from the frozen snapshot if there is one, else from the view, else from the main
 * screen. The view is held weakly, so once it is gone the answers fall back to the screen. Reading
 * a key and freezing are sent through the runtime by selector, and the impl_ methods are what is
 * registered for those selectors.
 */
#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXView.h"

OB_REGISTERS(VXPlistConfigurationEnvironment);

UXView* VXPlistConfigurationEnvironment::view() const { return _view.lock().get(); }

void VXPlistConfigurationEnvironment::setView(UXView* view) {
    _view = view;
    // Setting a view ends a freeze, even when the view is null; the main screen then answers.
    _frozen.reset();
}

GFSize VXPlistConfigurationEnvironment::size() const {
    if (_frozen) return _frozen->size;
    Ref<UXView> view = _view.lock();
    return view ? view->bounds().size : UXScreen::mainScreen()->bounds().size;
}

GFFloat VXPlistConfigurationEnvironment::statusBarHeight() const {
    // The status bar belongs to the screen, so the view plays no part here.
    return _frozen ? _frozen->statusBarHeight : UXScreen::mainScreen()->statusBarHeight();
}

bool VXPlistConfigurationEnvironment::isCompact(bool horizontal) const {
    if (_frozen) return horizontal ? _frozen->compactWidth : _frozen->compactHeight;
    Ref<UXView> view = _view.lock();
    Ref<UXTraitCollection> traits = view ? view->traitCollection() : UXScreen::mainScreen()->traitCollection();
    // Without traits neither direction counts as compact.
    if (!traits) return false;
    return (horizontal ? traits->horizontalSizeClass() : traits->verticalSizeClass()) == UXUserInterfaceSizeClassCompact;
}

bool VXPlistConfigurationEnvironment::isCompactWidth() const { return isCompact(true); }

bool VXPlistConfigurationEnvironment::isCompactHeight() const { return isCompact(false); }

// Worked out from size(), so it follows the view's shape or the snapshot: a 500 by 400 view is
// landscape on any screen, and a square is not.
bool VXPlistConfigurationEnvironment::isLandscape() const {
    GFSize s = size();
    return s.width > s.height;
}

OBValue VXPlistConfigurationEnvironment::valueForKey(const std::string& key) {
    static const OBSel sel = obSel("valueForKey:");
    return obSend<OBValue>(this, sel, key);
}

void VXPlistConfigurationEnvironment::freeze(VXPlistConfigurationEnvironment* other) {
    static const OBSel sel = obSel("freeze:");
    obSend<void>(this, sel, other);
}

OBValue VXPlistConfigurationEnvironment::impl_valueForKey(const std::string& key) {
    // The idiom is not part of the snapshot, so freezing does not affect it.
    if (key == "idiom") return OBValue(isPad() ? "pad" : "phone");
    if (key == "width") return OBValue(size().width);
    if (key == "height") return OBValue(size().height);
    if (key == "landscape") return OBValue(isLandscape());
    if (key == "compactWidth") return OBValue(isCompactWidth());
    if (key == "compactHeight") return OBValue(isCompactHeight());
    // An unknown key gives a null value, so a condition on it fails unless it asks for null.
    return {};
}

// Copies the other's present answers, so its later changes do not show here. They are read through
// its public methods, so an environment that is itself frozen passes its snapshot on. A null
// argument changes nothing.
void VXPlistConfigurationEnvironment::impl_freeze(VXPlistConfigurationEnvironment* other) {
    if (!other) return;
    _view = nullptr;
    _frozen = Frozen{other->size(), other->statusBarHeight(), other->isCompactWidth(), other->isCompactHeight()};
}

void VXPlistConfigurationEnvironment::obRegister(OBRegistry& r) {
    r.def<VXPlistConfigurationEnvironment, OBObject>("VXPlistConfigurationEnvironment")
        .property("view", &VXPlistConfigurationEnvironment::view, &VXPlistConfigurationEnvironment::setView)
        .exposed("size", &VXPlistConfigurationEnvironment::size)
        .exposed("statusBarHeight", &VXPlistConfigurationEnvironment::statusBarHeight)
        .exposed("isCompactWidth", &VXPlistConfigurationEnvironment::isCompactWidth)
        .exposed("isCompactHeight", &VXPlistConfigurationEnvironment::isCompactHeight)
        .exposed("isLandscape", &VXPlistConfigurationEnvironment::isLandscape)
        .dispatched("valueForKey:", &VXPlistConfigurationEnvironment::impl_valueForKey)
        .dispatched("freeze:", &VXPlistConfigurationEnvironment::impl_freeze);
}
