/*
 * Builds a callout bar with a button per menu item and shows it in a popover pointing at a
 * rectangle. The items must be set before the view loads, because the buttons are made once, in
 * viewDidLoad. Presentation itself is left to the superclass; afterwards the bar's arrow is moved
 * to the middle of the target.
 */
#include "app/reader/annotations/views/VXCalloutBarMenuViewController.h"

#include "app/mediacore/tables/VXMenuItem.h"
#include "app/mediacore/views/VXCalloutBar.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImageView.h"
#include "platform/ui/UXLabel.h"

OB_REGISTERS(VXCalloutBarMenuViewController);

namespace {
// The buttons at either end are a little wider, so their titles clear the bar's rounded ends.
constexpr GFFloat kEndWidening = 7;
}  // namespace

VXCalloutBarMenuViewController::VXCalloutBarMenuViewController() = default;
VXCalloutBarMenuViewController::~VXCalloutBarMenuViewController() = default;

// Replaces the stored list and does not touch buttons that have already been built.
void VXCalloutBarMenuViewController::setMenuItems(std::vector<Ref<VXMenuItem>> items) { _menuItems = std::move(items); }

// A provisional size; viewDidLoad shrinks or grows the view to fit the bar.
void VXCalloutBarMenuViewController::impl_loadView() { setView(UXView::make({{0, 0}, {435, 55}}).get()); }

Ref<VXCalloutButton> VXCalloutBarMenuViewController::newButton() {
    Ref<VXCalloutButton> b = VXCalloutButton::make();
    b->setPosition(1);
    b->setOpaque(false);
    b->setBackgroundColor(nullptr);
    UXLabel* title = b->titleLabel();
    title->setTextColor(UXColor::whiteColor());
    title->setFont(UXFont::boldSystemFontOfSize(12));
    title->setShadowColor(UXColor::colorWithWhite_alpha(0, 0.5));
    title->setAdjustsFontSizeToFitWidth(false);
    return b;
}

void VXCalloutBarMenuViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("viewDidLoad"));
    std::vector<Ref<UXControl>> buttons;
    for (size_t i = 0; i < _menuItems.size(); ++i) {
        const Ref<VXMenuItem>& item = _menuItems[i];
        Ref<VXCalloutButton> b = newButton();
        b->setTitle_forState(item->title(), UXControlStateNormal);
        // An item with both a target and an action is wired straight to them. Otherwise the button
        // calls the item itself, which is asked to perform its block.
        if (item->target() && item->action())
            b->addTarget_action_forControlEvents(item->target(), item->action(), UXControlEventTouchUpInside);
        else b->addTarget_action_forControlEvents(item.get(), OB_SEL("performActionBlock:"), UXControlEventTouchUpInside);
        b->sizeToFit();
        // Widened after sizeToFit, which would otherwise undo it. A lone item is both first and
        // last but is widened once, from 80 to 87 for example.
        if (i == 0 || i + 1 == _menuItems.size()) {
            GFRect f = b->frame();
            f.size.width += kEndWidening;
            b->setFrame(f);
        }
        buttons.emplace_back(b);
    }
    _calloutBar = UXView::makeWithFrame<VXCalloutBar>(GFRectZero);
    _calloutBar->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    _calloutBar->setControls(buttons);
    // Measured from the finished buttons, so their widths must be final by now.
    _calloutBar->setFrame({{0, 0}, VXCalloutBar::sizeThatFitsControls(buttons)});
    // The view is resized before the bar is added. The other way round, the bar's flexible width
    // and height would make it resize along with the view and lose its measured size.
    view()->setFrame({{0, 0}, _calloutBar->frame().size});
    view()->addSubview(_calloutBar.get());
}

void VXCalloutBarMenuViewController::impl_presentFromRect(GFRect rect, UXView* view) {
    obSendSuper<void>(this, obClassOf<DXAnnotationPopoverViewController>(), OB_SEL("presentFromRect:view:"), rect, view);
    // Runs after the superclass has placed the popover, since the conversion depends on where the
    // bar ended up. If the target's middle is at x 350 and the bar starts at 200 in the same view,
    // the arrow goes to 150.
    if (_calloutBar && view) _calloutBar->setArrowX(GFRectGetMidX(_calloutBar->convertRect_fromView(rect, view)));
}

void VXCalloutBarMenuViewController::obRegister(OBRegistry& r) {
    using C = VXCalloutBarMenuViewController;
    r.def<C, DXAnnotationPopoverViewController>("VXCalloutBarMenuViewController")
        .adopts("VXMenuViewController")
        .dispatched("loadView", &C::impl_loadView)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("presentFromRect:view:", &C::impl_presentFromRect)
        .exposed("newButton", &C::newButton);
}
