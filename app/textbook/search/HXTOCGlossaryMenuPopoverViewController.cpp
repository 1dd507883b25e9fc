/*
 * Shows a menu of two buttons with a hairline between them and passes their taps to a delegate.
 * The views are made when the view loads, framed in each layout pass and brought up to date before
 * the menu appears. The delegate is locked at each use and may be gone by then. Lifecycle methods
 * and button actions are reached by selector name, through the registrations at the end.
 */
#include "app/textbook/search/HXTOCGlossaryMenuPopoverViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/controls/BEHairlineDividerView.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(HXTOCGlossaryMenuPopoverViewController);

Ref<HXTOCGlossaryMenuPopoverViewController> HXTOCGlossaryMenuPopoverViewController::make() {
    // impl_viewDidLoad takes the divider's colour from the theme, so the theme has to be set
    // before the view is first loaded.
    Ref<HXTOCGlossaryMenuPopoverViewController> menu = makeController<HXTOCGlossaryMenuPopoverViewController>();
    menu->setTheme(VXTheme::themeWithIdentifier(kVXThemeIdentifierGrayTheme).get());
    return menu;
}

// The action is a selector given as text, so the compiler does not catch a misspelling; it must
// match a name in obRegister, such as showTOC: with its colon.
Ref<UXButton> HXTOCGlossaryMenuPopoverViewController::makeButton(const char* title, const char* action) {
    Ref<UXButton> button = UXButton::buttonWithType(UXButtonTypeSystem);
    button->titleLabel()->setFont(UXFont::systemFontOfSize(17));
    button->setTitle_forState(HXLocalizedString(title), UXControlStateNormal);
    button->addTarget_action_forControlEvents(this, obSel(action), UXControlEventTouchUpInside);
    view()->addSubview(button.get());
    return button;
}

// One device pixel in points: a scale of 2 gives 0.5. Without a screen, or with a scale of zero or
// less, the result is 1, which avoids a division by zero.
GFFloat HXTOCGlossaryMenuPopoverViewController::hairline() const {
    const GFFloat scale = UXScreen::mainScreen() ? UXScreen::mainScreen()->scale() : 1;
    return scale > 0 ? 1 / scale : 1;
}

void HXTOCGlossaryMenuPopoverViewController::impl_viewDidLoad() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLoad"));
    mTOCButton = makeButton("Table of Contents", "showTOC:");
    mDividerView = BEHairlineDividerView::make();
    mDividerView->setHorizontal(true);
    if (VXTheme* t = theme()) mDividerView->setDividerColor(t->dividerColor());
    view()->addSubview(mDividerView.get());
    mGlossaryButton = makeButton("Glossary", "showGlossary:");
    // The buttons are as wide as the menu, whatever their titles; the menu fits them and the hairline.
    setPreferredContentSize({kButtonWidth, 2 * kButtonHeight + hairline()});
    view()->setFrame({{0, 0}, preferredContentSize()});
}

// The frames stack without gaps and end at twice kButtonHeight plus the line, the same height
// impl_viewDidLoad asks for. Change the two together.
void HXTOCGlossaryMenuPopoverViewController::impl_viewDidLayoutSubviews() {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewDidLayoutSubviews"));
    const GFFloat line = hairline();
    mTOCButton->setFrame({{0, 0}, {kButtonWidth, kButtonHeight}});
    mDividerView->setFrame({{0, kButtonHeight}, {kButtonWidth, line}});
    mGlossaryButton->setFrame({{0, kButtonHeight + line}, {kButtonWidth, kButtonHeight}});
}

void HXTOCGlossaryMenuPopoverViewController::impl_viewWillAppear(bool animated) {
    obSendSuper<void>(this, obClassOf<VXViewController>(), OB_SEL("viewWillAppear:"), animated);
    auto d = mDelegate.lock();
    // Asked before each appearance, as the answer can change between them. Without a delegate the
    // button is disabled.
    if (mTOCButton) mTOCButton->setEnabled(d && d->isTOCButtonApplicable());
}

// The delegate hears willJumpToTOC before showTOC. Both calls go through the one locked pointer,
// so it is looked up and tested just once.
void HXTOCGlossaryMenuPopoverViewController::showTOC(OBObject*) {
    auto d = mDelegate.lock();
    if (!d) return;
    d->willJumpToTOC();
    d->showTOC();
}

void HXTOCGlossaryMenuPopoverViewController::showGlossary(OBObject* sender) {
    if (auto d = mDelegate.lock()) d->showGlossary(sender);
}

// The factory goes through make(), so a menu created by class name gets its theme as well.
void HXTOCGlossaryMenuPopoverViewController::obRegister(OBRegistry& r) {
    using C = HXTOCGlossaryMenuPopoverViewController;
    r.protocol("HXTOCGlossaryMenuPopoverViewControllerDelegate")
        .required<void()>("willJumpToTOC")
        .required<void()>("showTOC")
        .required<void(OBObject*)>("showGlossary:")
        .required<bool()>("isTOCButtonApplicable");
    r.def<C, VXViewController>("HXTOCGlossaryMenuPopoverViewController")
        .factory([] { return Ref<OBObject>(C::make()); })
        .ivar("mTOCButton", &C::mTOCButton)
        .ivar("mGlossaryButton", &C::mGlossaryButton)
        .ivar("mDividerView", &C::mDividerView)
        .exposed("TOCButton", &C::TOCButton)
        .exposed("glossaryButton", &C::glossaryButton)
        .exposed("isPopoverVisible", &C::isPopoverVisible)
        .exposed("dividerView", &C::dividerView)
        .property("delegate", &C::delegate, &C::setDelegate)
        .exposed("showTOC:", &C::showTOC)
        .exposed("showGlossary:", &C::showGlossary)
        .dispatched("viewDidLoad", &C::impl_viewDidLoad)
        .dispatched("viewWillAppear:", &C::impl_viewWillAppear)
        .dispatched("viewDidLayoutSubviews", &C::impl_viewDidLayoutSubviews);
}
