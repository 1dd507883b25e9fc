/*
 * Builds a row of command buttons and shows or hides it. appear lets updateAvailableButtons choose
 * the buttons, lays the row out and then unhides the bar; fade hides it again. The two button
 * groups hold boxed objects, and a button's hidden flag at layout time decides whether it is in
 * the row.
 */
#include "platform/ui/UXCalloutBar.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXCalloutBarButton.h"

OB_REGISTERS(UXCalloutBar);

namespace {
constexpr GFFloat barHeight = 36;
constexpr int32_t systemButtonType = 0;
}  // namespace

Ref<UXCalloutBar> UXCalloutBar::make() { return makeWithFrame<UXCalloutBar>(GFRectZero); }

UXCalloutBar* UXCalloutBar::sharedCalloutBar() {
    // Made on first use. The Ref lives on the heap and is never deleted, so the bar is not torn
    // down with the statics at exit.
    static const Ref<UXCalloutBar>* const shared = new Ref<UXCalloutBar>(make());
    return shared->get();
}

void UXCalloutBar::impl_initWithFrame(GFRect frame) {
    obSendSuper<void>(this, obClassOf<UXView>(), OB_SEL("initWithFrame:"), frame);
    setHidden(true);
    static const std::pair<const char*, const char*> commands[] = {
        {"Copy", "copy:"},
        {"Select All", "selectAll:"},
        {"Speak", "_accessibilitySpeak:"},
        {"Pause", "_accessibilityPauseSpeaking:"},
    };
    // Each button is given this bar as its view, which is where sendAction begins looking for a
    // responder.
    for (const auto& [title, action] : commands)
        m_systemButtons.push_back(
            OBValue(UXCalloutBarButton::buttonWithTitle_action_type_inView(title, obSel(action), systemButtonType, this)));
}

void UXCalloutBar::addExtraButton(Ref<UXCalloutBarButton> button) {
    // A null button is dropped. An added one joins the row at the next layout, for instance when
    // appear runs.
    if (button) m_extraButtons.push_back(OBValue(std::move(button)));
}

void UXCalloutBar::updateAvailableButtons() {
    static const OBSel sel = obSel("updateAvailableButtons");
    obSend<void>(this, sel);
}

void UXCalloutBar::appear() {
    static const OBSel sel = obSel("appear");
    obSend<void>(this, sel);
}

void UXCalloutBar::fade() {
    static const OBSel sel = obSel("fade");
    obSend<void>(this, sel);
}

void UXCalloutBar::impl_appear() {
    updateAvailableButtons();
    // Laid out again: a replacement of the hook may have changed the groups after the base laid them out.
    layoutButtons();
    setHidden(false);
}

// Visible buttons side by side at their fitting widths, system ones first.
void UXCalloutBar::layoutButtons() {
    // A vector of its own, so removing views cannot disturb the loop. The buttons stay owned by
    // their groups and hidden ones can return later.
    std::vector<Ref<UXView>> old = subviews();
    for (auto& v : old) v->removeFromSuperview();
    GFFloat x = 0;
    for (const OBArray* group : {&m_systemButtons, &m_extraButtons}) {
        for (const OBValue& v : *group) {
            auto* b = dynamic_cast<UXButton*>(v.objectPointer());
            if (!b || b->isHidden()) continue;
            // The large width puts no real limit on the fit, and the fitted height is not used.
            // Buttons 50 and 70 wide land at 0 and 50 and make the bar 120 wide.
            GFSize fit = b->sizeThatFits(GFSizeMake(1e6, barHeight));
            b->setFrame(GFRectMake(x, 0, fit.width, barHeight));
            addSubview(b);
            x += fit.width;
        }
    }
    // The origin is kept, so a bar already placed grows or shrinks from its left edge; with no
    // visible button its width is 0.
    GFRect f = frame();
    setFrame(GFRectMake(f.origin.x, f.origin.y, x, barHeight));
}

void UXCalloutBar::obRegister(OBRegistry& r) {
    r.def<UXCalloutBar, UXView>("UXCalloutBar")
        .ivar("m_systemButtons", &UXCalloutBar::m_systemButtons, "@\"OBMutableArray\"")
        .ivar("m_extraButtons", &UXCalloutBar::m_extraButtons, "@\"OBMutableArray\"")
        .classMethod("sharedCalloutBar", &UXCalloutBar::sharedCalloutBar)
        .dispatched("appear", &UXCalloutBar::impl_appear)
        .dispatched("fade", &UXCalloutBar::impl_fade)
        .dispatched("initWithFrame:", &UXCalloutBar::impl_initWithFrame)
        .dispatched("updateAvailableButtons", &UXCalloutBar::impl_updateAvailableButtons);
}
