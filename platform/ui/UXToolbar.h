#pragma once
// A bar of bar button items, 44 points high. Items go left to right from 8
// points in, 8 points between two items that are not spaces; a fixed space
// is its width, and the flexible spaces share what is left equally. The bar
// asks its delegate's positionForBar: (any, when it does not answer) and puts
// its hairline at the top unless it sits at the top.

#include "platform/core/OBWeakDelegate.h"
#include "platform/ui/UXBarBackground.h"
#include "platform/ui/UXBarButtonItem.h"
#include "platform/ui/UXBarPositioning.h"

#include <vector>

class UXToolbarDelegate : public UXBarPositioningDelegate {};

class UXToolbar : public UXView {
public:
    static constexpr GFFloat height = 44;
    static constexpr GFFloat margin = 8;
    static constexpr GFFloat gap = 8;

    static Ref<UXToolbar> make(GFRect frame = GFRectZero) { return makeWithFrame<UXToolbar>(frame); }
    UXToolbar() = default;

    const std::vector<Ref<UXBarButtonItem>>& items() const noexcept { return _items; }
    void setItems(std::vector<Ref<UXBarButtonItem>> items) { setItems_animated(std::move(items), false); }
    void setItems_animated(std::vector<Ref<UXBarButtonItem>> items, bool animated);
    void setDelegate(OBObject* delegate);
    // What was set, whether or not it positions the bar.
    OBObject* delegate() const { return _delegateObject.lock().get(); }
    UXBarPosition barPosition();
    // The look lives in the bar's background.
    UXBarStyle barStyle() const noexcept { return _background->barStyle(); }
    void setBarStyle(UXBarStyle style) { _background->setBarStyle(style); }
    bool isTranslucent() const noexcept { return _background->isTranslucent(); }
    void setTranslucent(bool on) { _background->setTranslucent(on); }
    const Ref<UXColor>& barTintColor() const noexcept { return _background->barTintColor(); }
    void setBarTintColor(Ref<UXColor> color) { _background->setBarTintColor(std::move(color)); }
    UXView* hairline() const { return _background->hairline(); }

    // Where each item goes in a bar of the width: spaces get their share, views their fitting width.
    static std::vector<GFRect> frames(const std::vector<Ref<UXBarButtonItem>>& items, const std::vector<Ref<UXView>>& views,
                                      GFRect bounds);

    static void obRegister(OBRegistry&);

private:
    void impl_initWithFrame(GFRect frame);
    void impl_layoutSubviews();
    GFSize impl_sizeThatFits(GFSize size) { return {size.width, height}; }

    std::vector<Ref<UXBarButtonItem>> _items;
    std::vector<Ref<UXView>> _views;
    OBWeakDelegate<UXToolbarDelegate> _delegate;
    Weak<OBObject> _delegateObject;
    Ref<UXBarBackground> _background;
};
