/*
 * Keeps a stack of navigation items and lays out the top one, with a back button titled from the
 * item below. Pushing, popping and replacing change _items and each item's link to its bar, then
 * call itemsChanged(), which schedules a layout. Push and pop ask the delegate before the change
 * and tell it afterwards; setItems_animated does neither. Layout reads the top item afresh, reuses
 * item views already in the bar and removes those no longer placed. A tap on the back button goes
 * through popNavigationItemAnimated, so the delegate can refuse that too.
 */
#include "platform/ui/UXNavigationBar.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXDelegateMessage.h"
#include "platform/ui/UXEvent.h"
#include "platform/ui/UXToolkitArt.h"
#include "platform/ui/UXTouch.h"

OB_REGISTERS(UXNavigationBar);

// The superclass initialiser runs before subviews are added. The background and the other parts
// are made here, and accessors such as barStyle() use them without a null check, so they need this
// to have run.
void UXNavigationBar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    _background = UXBarBackground::make();
    addSubview(_background.get());
    _titleLabel = UXLabel::make();
    _titleLabel->setFont(UXFont::boldSystemFontOfSize(17));
    _titleLabel->setTextAlignment(UXTextAlignmentCenter);
    addSubview(_titleLabel.get());
    _promptLabel = UXLabel::make();
    _promptLabel->setFont(UXFont::systemFontOfSize(13));
    _promptLabel->setTextAlignment(UXTextAlignmentCenter);
    _promptLabel->setHidden(true);
    addSubview(_promptLabel.get());
    _backButton = UXButton::buttonWithType(UXButtonTypeSystem);
    _backButton->setImage_forState(UXToolkitArt::imageNamed("UXNavigationBarBackArrow"), UXControlStateNormal);
    _backButton->titleLabel()->setFont(UXFont::systemFontOfSize(17));
    _backButton->setTitleEdgeInsets({0, 6, 0, 0});
    _backButton->addTarget_action_forControlEvents(this, obSel("_backTapped:"), UXControlEventTouchUpInside);
    addSubview(_backButton.get());
}





// A new top item may bring or take a prompt: the container places a bar of a new height again.
void UXNavigationBar::itemsChanged() {
    setNeedsLayout();
    // The bar does not resize itself. If a 44 point bar gets a top item with a prompt, it now
    // prefers 74, and the superview is asked to lay out again.
    if (bounds().size.height != preferredHeight())
        if (UXView* container = superview()) container->setNeedsLayout();
}

GFFloat UXNavigationBar::preferredHeight() const {
    UXNavigationItem* top = topItem();
    return height + (top && !top->prompt().empty() ? promptHeight : 0);
}

UXBarPosition UXNavigationBar::barPosition() {
    // Top is the answer when the delegate gives none.
    return uxAskDelegate(_delegate, OB_SEL("positionForBar:"), UXBarPositionTop,
                         [&](UXNavigationBarDelegate* d) { return d->positionForBar(this); });
}

void UXNavigationBar::setItems_animated(std::vector<Ref<UXNavigationItem>> items, bool) {
    // Old links are cleared before new ones are set, so an item in both lists ends up linked to
    // this bar. The other order would leave it on the stack with a null link.
    for (auto& i : _items) i->setNavigationBar(nullptr);
    // Null entries go first, because the loop below and the layout use each item without a check.
    std::erase(items, nullptr);
    _items = std::move(items);
    for (auto& i : _items) i->setNavigationBar(this);
    itemsChanged();
}

bool UXNavigationBar::pushNavigationItem_animated(Ref<UXNavigationItem> item, bool) {
    if (!item) return false;
    // An item has a single link to a bar, so one already on a stack, this bar's or another's, is
    // refused before the delegate is asked. Popping clears the link, and the item can then be
    // pushed again.
    if (item->navigationBar()) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "bars")
            ->error("UXNavigationBar: an item already on a navigation bar's stack cannot be pushed");
        return false;
    }
    // Delegate code may drop the last outside reference to the bar; this one keeps it alive until
    // the method returns.
    Ref<UXNavigationBar> keep(this);
    bool allowed = uxAskDelegate(_delegate, OB_SEL("navigationBar:shouldPushItem:"), true,
                                 [&](UXNavigationBarDelegate* d) { return d->navigationBar_shouldPushItem(this, item.get()); });
    if (!allowed) return false;
    // Link, stack and layout request are all done before didPush, so the delegate already finds
    // the item on top.
    item->setNavigationBar(this);
    _items.push_back(item);
    itemsChanged();
    uxTellDelegate(_delegate, OB_SEL("navigationBar:didPushItem:"),
                   [&](UXNavigationBarDelegate* d) { d->navigationBar_didPushItem(this, item.get()); });
    return true;
}

Ref<UXNavigationItem> UXNavigationBar::popNavigationItemAnimated(bool) {
    // The first item stays for good: with one item or none the answer is null and the delegate is
    // not asked.
    if (_items.size() < 2) return nullptr;
    Ref<UXNavigationBar> keep(this);
    // pop_back() drops the stack's reference, but the item is still needed for the delegate call
    // and the return value.
    Ref<UXNavigationItem> top = _items.back();
    bool allowed = uxAskDelegate(_delegate, OB_SEL("navigationBar:shouldPopItem:"), true,
                                 [&](UXNavigationBarDelegate* d) { return d->navigationBar_shouldPopItem(this, top.get()); });
    if (!allowed) return nullptr;
    _items.pop_back();
    top->setNavigationBar(nullptr);
    itemsChanged();
    uxTellDelegate(_delegate, OB_SEL("navigationBar:didPopItem:"),
                   [&](UXNavigationBarDelegate* d) { d->navigationBar_didPopItem(this, top.get()); });
    return top;
}

void UXNavigationBar::backTapped(UXButton*) { popNavigationItemAnimated(true); }

bool UXNavigationBar::showsBackButton() const {
    UXNavigationItem* top = topItem();
    // There must be an item below, and left items take the button's place unless the top item says
    // they supplement it. With two items and one left button that does not supplement, the answer
    // is false.
    return backItem() && top && !top->hidesBackButton() && (top->leftBarButtonItems().empty() || top->leftItemsSupplementBackButton());
}

std::string UXNavigationBar::backButtonTitle() const {
    if (!showsBackButton()) return {};
    // Not null here, since showsBackButton() needs a second item. If it has a back bar button
    // item, that title is returned as it stands; "Back" is reached only without one.
    UXNavigationItem* below = backItem();
    if (UXBarButtonItem* back = below->backBarButtonItem()) return back->title();
    return below->title().empty() ? "Back" : below->title();
}

// Takes the views of the previous layout, so it must run after both groups are placed and
// _itemViews is complete. The superview test leaves alone a view that has since moved elsewhere.
void UXNavigationBar::retireItemViews(const std::vector<Ref<UXView>>& before) {
    // Views still shown stay where they are, so a layout changes nothing it need not (and settles).
    for (auto& v : before)
        if (std::find(_itemViews.begin(), _itemViews.end(), v) == _itemViews.end() && v->superview() == this)
            v->removeFromSuperview();
}

// Places the item's view with its near edge at x, in the 44 points from top; answers the far edge.
GFFloat UXNavigationBar::placeItem(UXBarButtonItem* item, GFFloat x, bool fromRight, GFFloat top) {
    UXView* shown = item->view();
    // A view already in this bar is reused; otherwise the item makes one.
    Ref<UXView> view = shown && shown->superview() == this ? Ref<UXView>(shown) : item->makeView();
    if (!view) {
        // An item without a view just moves the edge, and the caller still adds its gap: a fixed
        // space of 20 at x 8 answers 28, and the next item starts at 36.
        GFFloat w = item->isFixedSpace() ? item->width() : 0;
        return fromRight ? x - w : x + w;
    }
    GFFloat w = item->width() > 0 ? item->width() : view->sizeThatFits({0, height}).width;
    // A custom view keeps its own width unless the item sets one, and its height up to 44,
    // centred: one 30 high sits 7 points below top.
    if (item->customView()) w = item->width() > 0 ? item->width() : view->frame().size.width;
    GFFloat h = item->customView() ? std::min(height, view->frame().size.height) : height;
    view->setFrame({{fromRight ? x - w : x, top + (height - h) / 2}, {w, h}});
    if (view->superview() != this) addSubview(view.get());
    // Recorded on the item so that the next layout finds and reuses it, and in _itemViews so that
    // retireItemViews keeps it.
    item->setView(view.get());
    _itemViews.push_back(view);
    return fromRight ? x - w : x + w;
}

void UXNavigationBar::setTitleTextColor(Ref<UXColor> color) {
    _titleTextColor = std::move(color);
    setNeedsLayout();
}

void UXNavigationBar::impl_layoutSubviews() {
    GFRect b = bounds();
    _background->setFrame(b);
    _background->setHairlineAtTop(false);
    _titleLabel->setTextColor(_titleTextColor ? _titleTextColor : barStyle() == UXBarStyleBlack ? UXColor::whiteColor() : UXColor::blackColor());
    // The old list is set aside for retireItemViews. A moved-from vector has no promised content,
    // hence the clear() before this pass fills it.
    std::vector<Ref<UXView>> before = std::move(_itemViews);
    _itemViews.clear();
    UXNavigationItem* top = topItem();
    // A prompt takes the top of the bar; the items and the title stand in the 44 points below it.
    const bool prompts = top && !top->prompt().empty();
    const GFFloat y = prompts ? promptHeight : 0;
    _promptLabel->setHidden(!prompts);
    _promptLabel->setText(prompts ? top->prompt() : std::string());
    _promptLabel->setTextColor(barStyle() == UXBarStyleBlack ? UXColor::lightGrayColor() : UXColor::darkGrayColor());
    _promptLabel->setFrame({{margin, 0}, {std::max<GFFloat>(0, b.size.width - 2 * margin), prompts ? promptHeight : 0}});
    GFFloat left = margin, right = b.size.width - margin;
    _backButton->setHidden(!showsBackButton());
    if (showsBackButton()) {
        _backButton->setTitle_forState(backButtonTitle(), UXControlStateNormal);
        // The 6 extra points make room for the title's left inset set at creation.
        GFFloat w = _backButton->sizeThatFits({0, height}).width + 6;
        _backButton->setFrame({{left, y}, {w, height}});
        left += w + gap;
    }
    if (top) {
        // Each edge ends one gap beyond its last item, so the title can use left and right as they
        // are and stay 8 points clear.
        for (const auto& item : top->leftBarButtonItems()) left = placeItem(item.get(), left, false, y) + gap;
        for (const auto& item : top->rightBarButtonItems()) right = placeItem(item.get(), right, true, y) - gap;
    }
    UXView* title = top && top->titleView() ? top->titleView() : static_cast<UXView*>(_titleLabel.get());
    _titleLabel->setHidden(title != _titleLabel.get());
    retireItemViews(before);
    UXView* titleView = title != _titleLabel.get() ? title : nullptr;
    // The title view is swapped only when it differs, so repeated layouts leave the subviews
    // alone. The strong reference keeps the old one valid until it is removed, even if its item
    // let go of it.
    if (_shownTitleView.get() != titleView) {
        if (_shownTitleView && _shownTitleView->superview() == this) _shownTitleView->removeFromSuperview();
        _shownTitleView = titleView;
        if (titleView) addSubview(titleView);
    }
    _titleLabel->setText(top ? top->title() : std::string());
    GFSize want = title == _titleLabel.get() ? _titleLabel->sizeThatFits({0, 0}) : title->frame().size;
    GFFloat room = std::max<GFFloat>(0, right - left);
    GFFloat w = std::min(want.width, room);
    // Centred in the bar, then moved just enough to fit. With left 100, right 312 and a width of
    // 200 in a 320 point bar, the centred 60 is raised to 100. The inner max keeps the upper bound
    // from falling below left, which std::clamp requires.
    GFFloat x = std::clamp((b.size.width - w) / 2, left, std::max(left, right - w));
    GFFloat h = std::min(want.height, height);
    title->setFrame({{x, y + (height - h) / 2}, {w, h}});
    // A bar whose height the prompt changed has its container place it again.
    if (b.size.height != preferredHeight())
        if (UXView* container = superview()) container->setNeedsLayout();
}

// Two selector strings pair with impl_initWithFrame: "_backTapped:" is the back button's action
// and "initWithFrame:" is what it sends to the superclass. Change them together.
void UXNavigationBar::obRegister(OBRegistry& r) {
    r.def<UXNavigationBar, UXView>("UXNavigationBar")
        .exposed("items", &UXNavigationBar::items)
        .exposed("topItem", &UXNavigationBar::topItem)
        .exposed("backItem", &UXNavigationBar::backItem)
        .exposed("pushNavigationItem:animated:", &UXNavigationBar::pushNavigationItem_animated)
        .exposed("popNavigationItemAnimated:", &UXNavigationBar::popNavigationItemAnimated)
        .exposed("setItems:animated:", &UXNavigationBar::setItems_animated)
        .property("barStyle", &UXNavigationBar::barStyle, &UXNavigationBar::setBarStyle)
        .property("barTintColor", &UXNavigationBar::barTintColor, &UXNavigationBar::setBarTintColor)
        .exposed("barPosition", &UXNavigationBar::barPosition)
        .exposed("_backTapped:", &UXNavigationBar::backTapped)
        .dispatched("initWithFrame:", &UXNavigationBar::impl_initWithFrame)
        .dispatched("layoutSubviews", &UXNavigationBar::impl_layoutSubviews)
        .dispatched("sizeThatFits:", &UXNavigationBar::impl_sizeThatFits);
}
