/*
 * Turns bar button items into views and places them across the bar. setItems_animated keeps _items
 * and _views matched index for index, and layout relies on that to pair frames with views. The
 * frames calculation takes two passes: one adds up the known widths, the next shares out what is
 * left and sets positions. Each layout also asks the delegate for the bar's position.
 */
#include "platform/ui/UXToolbar.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"

OB_REGISTERS(UXToolbar);

void UXToolbar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _background = UXBarBackground::make();
    addSubview(_background.get());
}





void UXToolbar::setDelegate(OBObject* delegate) {
    _delegate.set(delegate);
    _delegateObject = Weak<OBObject>(delegate);
    // The new delegate may give another position, and layout is what asks for it.
    setNeedsLayout();
}

UXBarPosition UXToolbar::barPosition() {
    return uxAskDelegate(_delegate, OB_SEL("positionForBar:"), UXBarPositionAny,
                         [&](UXToolbarDelegate* d) { return d->positionForBar(this); });
}

void UXToolbar::setItems_animated(std::vector<Ref<UXBarButtonItem>> items, bool) {
    // Null items are dropped first, as the loops here and in frames use each item unchecked.
    std::erase(items, nullptr);
    for (auto& v : _views)
        if (v) v->removeFromSuperview();
    _items = std::move(items);
    _views.clear();
    for (auto& item : _items) {
        Ref<UXView> v = item->makeView();
        if (v) {
            addSubview(v.get());
            item->setView(v.get());
        }
        // Pushed even when null, so that an index means the same item in both vectors.
        _views.push_back(v);
    }
    setNeedsLayout();
}

std::vector<GFRect> UXToolbar::frames(const std::vector<Ref<UXBarButtonItem>>& items, const std::vector<Ref<UXView>>& views,
                                      GFRect b) {
    std::vector<GFFloat> widths(items.size(), 0);
    GFFloat used = 0;
    size_t flexible = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // The order decides: spaces first, then an item's own width, then its view's. A custom
        // view keeps its frame width; others are measured.
        UXBarButtonItem* item = items[i].get();
        if (item->isFlexibleSpace()) ++flexible;
        else if (item->isFixedSpace()) widths[i] = item->width();
        else if (item->width() > 0) widths[i] = item->width();
        else if (views[i]) widths[i] = item->customView() ? views[i]->frame().size.width : views[i]->sizeThatFits({0, height}).width;
        used += widths[i];
        bool spaced = i > 0 && !item->isSpace() && !items[i - 1]->isSpace();
        if (spaced) used += gap;
    }
    // Two 50 wide buttons around one flexible space in a 320 bar use 100, with no gaps, so the
    // share is 320 - 16 - 100 = 204. An overfull bar gives 0.
    GFFloat share = flexible ? std::max<GFFloat>(0, b.size.width - 2 * margin - used) / GFFloat(flexible) : 0;
    std::vector<GFRect> out;
    GFFloat x = b.origin.x + margin;
    for (size_t i = 0; i < items.size(); ++i) {
        // Must follow the same gap rule as the first pass, or the shares would not fill the bar
        // exactly.
        if (i > 0 && !items[i]->isSpace() && !items[i - 1]->isSpace()) x += gap;
        GFFloat w = items[i]->isFlexibleSpace() ? share : widths[i];
        // A custom view keeps its height up to the bar's and is centred: 30 in a 44 bar starts 7
        // down.
        GFFloat h = views[i] && items[i]->customView() ? std::min(b.size.height, views[i]->frame().size.height) : b.size.height;
        out.push_back({{x, b.origin.y + (b.size.height - h) / 2}, {w, h}});
        x += w;
    }
    return out;
}

void UXToolbar::impl_layoutSubviews() {
    GFRect b = bounds();
    _background->setFrame(b);
    UXBarPosition p = barPosition();
    _background->setHairlineAtTop(p != UXBarPositionTop && p != UXBarPositionTopAttached);
    std::vector<GFRect> f = frames(_items, _views, b);
    for (size_t i = 0; i < _views.size(); ++i)
        if (_views[i]) _views[i]->setFrame(f[i]);
}

void UXToolbar::obRegister(OBRegistry& r) {
    r.def<UXToolbar, UXView>("UXToolbar")
        .exposed("items", &UXToolbar::items)
        .exposed("setItems:animated:", &UXToolbar::setItems_animated)
        .exposed("setDelegate:", &UXToolbar::setDelegate)
        .exposed("delegate", &UXToolbar::delegate)
        .exposed("barPosition", &UXToolbar::barPosition)
        .property("barStyle", &UXToolbar::barStyle, &UXToolbar::setBarStyle)
        .property("barTintColor", &UXToolbar::barTintColor, &UXToolbar::setBarTintColor)
        .dispatched("initWithFrame:", &UXToolbar::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXToolbar::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXToolbar::impl_sizeThatFits);
}
