#pragma once
// A strip a navigation controller shows along an edge of its bar (edge 2: just below it, as wide as the
// bar), such as a row of controls under a screen's title. It has a background view behind its content and
// keeps the height it was made with. While it is moved "as animating" (setFrame:isAnimating: YES) the
// controller's layout leaves its frame alone, so an animation can carry it away with the bar.

#include "platform/ui/UXView.h"

#include <cstdint>

class OBRegistry;

inline constexpr uint64_t UXNavigationControllerPaletteEdgeBottom = 2;

class UXNavigationControllerPalette : public UXView {
public:
    static Ref<UXNavigationControllerPalette> makeWithEdge_size(uint64_t edge, GFSize size);
    UXNavigationControllerPalette() = default;

    uint64_t boundaryEdge() const noexcept { return _edge; }
    GFFloat preferredHeight() const noexcept { return _preferredHeight; }
    UXView* backgroundView() const noexcept { return _backgroundView.get(); }
    bool isAttached() const noexcept { return _attached; }
    bool isPinned() const noexcept { return _pinned; }
    bool isAnimating() const noexcept { return _animating; }
    // "setFrame:isAnimating:"
    void setFrame_isAnimating(GFRect frame, bool animating);

    static void obRegister(OBRegistry&);

private:
    friend class UXNavigationController;
    uint64_t _edge = UXNavigationControllerPaletteEdgeBottom;
    GFFloat _preferredHeight = 0;
    Ref<UXView> _backgroundView;
    bool _attached = false, _pinned = false, _animating = false;
};
