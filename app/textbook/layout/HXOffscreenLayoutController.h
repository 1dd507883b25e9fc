#pragma once
// A layout controller without a canvas: where a page controller lays out the
// pages no canvas shows, on whatever thread it runs. Its compact flags are set
// from the presentation, not read from a view.

#include "platform/frameworks/rvreading/layout/RVDLayoutController.h"

#include <string>

class HXPresentationType;
class OBRegistry;

class HXOffscreenLayoutController : public RVDLayoutController {
public:
    static Ref<HXOffscreenLayoutController> make() { return adopt(new HXOffscreenLayoutController()); }
    // Compact as the presentation is (neither without one).
    static Ref<HXOffscreenLayoutController> makeForPresentationType(HXPresentationType* type);

    bool isCompactWidth() const noexcept { return _compactWidth; }
    bool isCompactHeight() const noexcept { return _compactHeight; }
    bool layoutIsCompactWidth() const noexcept { return _compactWidth; }
    void setLayoutIsCompactWidth(bool compact) { _compactWidth = compact; }
    bool layoutIsCompactHeight() const noexcept { return _compactHeight; }
    void setLayoutIsCompactHeight(bool compact) { _compactHeight = compact; }
    // Held weakly: the fallback answerer of ancestor questions.
    OBObject* delegate() const { return _delegate.lock().get(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    static void obRegister(OBRegistry&);

private:
    HXOffscreenLayoutController() : RVDLayoutController(nullptr) {}
    bool impl_isLayoutOffscreen() { return true; }
    OBObject* impl_ancestorLayout(RVDAbstractLayout* layout, const std::string& protocol);

    bool _compactWidth = false;
    bool _compactHeight = false;
    Weak<OBObject> _delegate;
};
