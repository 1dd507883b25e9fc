#include "platform/ui/accessibility/UXView+UXAccessibility.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXControl.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPageControl.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXVolumeSlider.h"
#include "platform/ui/UXWindow.h"
#include "platform/ui/UXView.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributes.h"

#include <algorithm>
#include <cmath>

OB_REGISTERS_FN(uxRegisterViewAccessibility);

namespace {

using Attrs = UXAccessibilityAttributes;

// On the screen: the frame taken up through the superviews (a window's frame is on the screen).
GFRect viewFrame(OBObject* self, OBSel) {
    auto* view = static_cast<UXView*>(self);
    UXView* parent = view->superview();
    return Attrs::valueOr(self, &Attrs::frame, parent ? parent->convertRect_toView(view->frame(), nullptr) : view->frame());
}

// A layer on the screen: its bounds through the view whose layer holds it, unless a frame was set; a layer
// no view holds has none.
GFRect layerFrame(OBObject* self, OBSel) {
    auto* layer = static_cast<UXLayer*>(self);
    GFRect onScreen{};
    for (UXLayer* at = layer; at; at = at->superlayer())
        if (auto* view = dynamic_cast<UXView*>(at->delegate()); view && view->layer() == at) {
            onScreen = view->convertRect_toView(layer->convertRect_toLayer(layer->bounds(), at), nullptr);
            break;
        }
    return Attrs::valueOr(self, &Attrs::frame, onScreen);
}

Ref<OBObject> viewContainer(OBObject* self, OBSel) {
    Attrs* a = Attrs::find(self);
    if (Ref<OBObject> set = a ? a->container.lock() : Ref<OBObject>()) return set;
    return Ref<OBObject>(static_cast<UXView*>(self)->superview());
}

// A label with no text, a button with neither title nor image, and either with no size on the
// screen say nothing: they are not elements.
bool labelIsElement(OBObject* self, OBSel) {
    auto* l = static_cast<UXLabel*>(self);
    return Attrs::valueOr(self, &Attrs::isElement, !l->text().empty() && !GFRectIsEmpty(l->bounds()));
}
bool buttonIsElement(OBObject* self, OBSel) {
    auto* b = static_cast<UXButton*>(self);
    bool saysSomething = !b->currentTitle().empty() || bool(b->currentImage());
    return Attrs::valueOr(self, &Attrs::isElement, saysSomething && !GFRectIsEmpty(b->bounds()));
}

std::string labelText(OBObject* self, OBSel) {
    return Attrs::valueOr(self, &Attrs::label, static_cast<UXLabel*>(self)->text());
}
uint64_t labelTraits(OBObject* self, OBSel) {
    uint64_t own = static_cast<UXLabel*>(self)->isEnabled() ? UXAccessibilityTraitStaticText
                                                            : UXAccessibilityTraitStaticText | UXAccessibilityTraitNotEnabled;
    return Attrs::valueOr(self, &Attrs::traits, own);
}

std::string buttonTitle(OBObject* self, OBSel) {
    return Attrs::valueOr(self, &Attrs::label, static_cast<UXButton*>(self)->currentTitle());
}
// The file the shown image was read from, which an image keeps as its identifier.
std::string buttonImagePath(OBObject* self, OBSel) {
    Ref<UXImage> image = static_cast<UXButton*>(self)->currentImage();
    return image ? obSend<std::string>(image.get(), obSel("accessibilityIdentifier")) : std::string();
}
uint64_t buttonTraits(OBObject* self, OBSel) {
    uint64_t own = static_cast<UXButton*>(self)->isEnabled() ? UXAccessibilityTraitButton
                                                             : UXAccessibilityTraitButton | UXAccessibilityTraitNotEnabled;
    return Attrs::valueOr(self, &Attrs::traits, own);
}

// A slider is an adjustable element of some size whose value is its place in its range, in percent.
// The system's volume slider names itself, wherever a screen puts it; a label given to it wins.
std::string volumeSliderLabel(OBObject* self, OBSel) { return Attrs::valueOr<std::string>(self, &Attrs::label, "Volume"); }

bool sliderIsElement(OBObject* self, OBSel) {
    return Attrs::valueOr(self, &Attrs::isElement, !GFRectIsEmpty(static_cast<UXSlider*>(self)->bounds()));
}
uint64_t sliderTraits(OBObject* self, OBSel) {
    uint64_t own = static_cast<UXSlider*>(self)->isEnabled() ? UXAccessibilityTraitAdjustable
                                                             : UXAccessibilityTraitAdjustable | UXAccessibilityTraitNotEnabled;
    return Attrs::valueOr(self, &Attrs::traits, own);
}
std::string sliderValue(OBObject* self, OBSel) {
    auto* slider = static_cast<UXSlider*>(self);
    const float range = slider->maximumValue() - slider->minimumValue();
    const float share = range > 0 ? (slider->value() - slider->minimumValue()) / range : 0;
    return Attrs::valueOr(self, &Attrs::value, std::to_string(std::lround(std::clamp(share, 0.0f, 1.0f) * 100)) + "%");
}

// A control activates as a tap inside it would.
bool controlActivate(OBObject* self, OBSel) {
    auto* control = static_cast<UXControl*>(self);
    if (!control->isEnabled()) return false;
    control->sendActionsForControlEvents(UXControlEventTouchUpInside);
    return true;
}

// "Page n of m" along the axis the content is longer on.
std::string scrollStatus(OBObject* self, OBSel) {
    auto* scroll = static_cast<UXScrollView*>(self);
    GFSize page = scroll->bounds().size;
    GFSize content = scroll->contentSize();
    bool vertical = content.height - page.height >= content.width - page.width;
    double length = vertical ? page.height : page.width;
    double extent = vertical ? content.height : content.width;
    double offset = vertical ? scroll->contentOffset().y : scroll->contentOffset().x;
    if (length <= 0) return {};
    int64_t pages = std::max<int64_t>(1, int64_t(std::ceil(extent / length)));
    int64_t current = std::clamp<int64_t>(int64_t(std::floor(offset / length + 0.5)) + 1, 1, pages);
    return obStringWithFormat("Page %lld of %lld", (long long)current, (long long)pages);
}

// Down and next show the content below, up and previous the content above; left shows the
// content to the right (the finger moves left), right the content to the left.
bool scrollByPage(OBObject* self, OBSel, int64_t direction) {
    auto* scroll = static_cast<UXScrollView*>(self);
    GFSize page = scroll->bounds().size;
    GFSize content = scroll->contentSize();
    GFPoint offset = scroll->contentOffset();
    GFPoint target = offset;
    switch (direction) {
        case UXAccessibilityScrollDirectionDown:
        case UXAccessibilityScrollDirectionNext: target.y += page.height; break;
        case UXAccessibilityScrollDirectionUp:
        case UXAccessibilityScrollDirectionPrevious: target.y -= page.height; break;
        case UXAccessibilityScrollDirectionLeft: target.x += page.width; break;
        case UXAccessibilityScrollDirectionRight: target.x -= page.width; break;
        default: return false;
    }
    target.x = std::clamp(target.x, 0.0, std::max(0.0, content.width - page.width));
    target.y = std::clamp(target.y, 0.0, std::max(0.0, content.height - page.height));
    if (GFPointEqualToPoint(target, offset)) return false;
    scroll->setContentOffset(target);
    static const OBSel statusSel = obSel("_accessibilityScrollStatus");
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification,
                                      OBValue(obSend<std::string>(self, statusSel)));
    return true;
}

// The page-scrolled notification with the scroll view's status, as after a page turn; the underscored form is
// the one categories extend, the plain one sends it.
void sendScrollStatus(OBObject* self, OBSel) {
    static const OBSel statusSel = obSel("_accessibilityScrollStatus");
    UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification, OBValue(obSend<std::string>(self, statusSel)));
}
void sendScrollStatusThroughCategories(OBObject* self, OBSel) { obSend<void>(self, OB_SEL("_accessibilitySendScrollStatus")); }

void doesNothing(OBObject*, OBSel) {}
bool answersYesHere(OBObject*, OBSel) { return true; }

// The nearest container that is a view, stopping where containers loop or run deep.
Ref<OBObject> parentView(OBObject* self, OBSel) {
    Ref<OBObject> at(self);
    for (int depth = 0; depth < UXAccessibility::MaximumDepth && at; ++depth) {
        at = obSend<Ref<OBObject>>(at.get(), OB_SEL("accessibilityContainer"));
        if (at.get() == self) return {};
        if (dynamic_cast<UXView*>(at.get())) return at;
    }
    return {};
}

// Scrolls the nearest enclosing scroll view until the element's frame shows; answers whether one moved.
bool scrollToVisible(OBObject* self, OBSel) {
    auto* view = dynamic_cast<UXView*>(self);
    Ref<OBObject> parent = view ? Ref<OBObject>(view) : parentView(self, {});
    for (auto* v = dynamic_cast<UXView*>(parent.get()); v; v = v->superview()) {
        auto* scroll = dynamic_cast<UXScrollView*>(v->superview());
        if (!scroll) continue;
        GFRect frame = obSend<GFRect>(self, OB_SEL("accessibilityFrame"));
        return obSend<bool>(scroll, OB_SEL("_accessibilityScrollToFrame:forView:"), frame, static_cast<OBObject*>(v));
    }
    return false;
}

// A scroll view brings the frame (screen coordinates) of its descendant into view; sent by name so that a
// scroll view's category hears the screen reader's scrolls.
bool scrollToFrame(OBObject* self, OBSel, GFRect frame, OBObject*) {
    auto* scroll = static_cast<UXScrollView*>(self);
    GFPoint before = scroll->contentOffset();
    scroll->scrollRectToVisible_animated(scroll->convertRect_fromView(frame, nullptr), false);
    return !GFPointEqualToPoint(before, scroll->contentOffset());
}

double scrollAnimationDelay(OBObject*, OBSel) { return 0.3; }
std::string scrollStatusFormat(OBObject*, OBSel) { return "Page %d of %d"; }
bool scrollPrefersVertical(OBObject* self, OBSel) {
    auto* scroll = static_cast<UXScrollView*>(self);
    return scroll->contentSize().height > scroll->bounds().size.height ||
           scroll->contentSize().width <= scroll->bounds().size.width;
}
void applyScrollContent(OBObject* self, OBSel, GFPoint offset, bool sendStatus, bool animated) {
    auto* scroll = static_cast<UXScrollView*>(self);
    scroll->setContentOffset_animated(offset, animated);
    if (sendStatus)
        UXAccessibility::postNotification(UXAccessibilityPageScrolledNotification,
                                          OBValue(obSend<std::string>(self, OB_SEL("_accessibilityScrollStatus"))));
}

// The first or last element of the key window in reading order.
Ref<OBObject> applicationElement(OBObject* self, OBSel, bool first, bool last, bool) {
    // The receiver's key window: a program (a test) may run with no shared application.
    auto* app = dynamic_cast<UXApplication*>(self);
    UXWindow* window = app ? app->keyWindow() : nullptr;
    if (!window || first == last) return {};
    std::vector<Ref<OBObject>> elements = UXAccessibility::elementsInReadingOrder(window);
    if (elements.empty()) return {};
    return first ? elements.front() : elements.back();
}

// A cell's spoken text: its labels' texts, joined as the reader reads them.
std::string cellText(OBObject* self, OBSel) {
    auto* cell = static_cast<UXTableViewCell*>(self);
    std::string out;
    for (UXLabel* l : {cell->textLabel(), cell->detailTextLabel()}) {
        if (!l || l->text().empty()) continue;
        out += (out.empty() ? "" : ", ") + l->text();
    }
    return out;
}
// Ends a delete confirmation shown by the edit control, or shows one.
void cellEditControlClicked(OBObject* self, OBSel, Ref<OBObject>) {
    auto* cell = static_cast<UXTableViewCell*>(self);
    if (cell->showingDeleteConfirmation()) {
        cell->hideDeleteConfirmation();
    } else if (cell->editingStyle() == UXTableViewCellEditingStyleDelete) {
        cell->showDeleteConfirmation("Delete");
    }
}

// The value one swipe moves to: a tenth of the range up or down, unless a subclass steps otherwise.
float sliderIncreaseAmount(OBObject* self, OBSel, bool up) {
    auto* slider = static_cast<UXSlider*>(self);
    float step = (slider->maximumValue() - slider->minimumValue()) / 10;
    return slider->value() + (up ? step : -step);
}
void sliderBump(OBObject* self, OBSel, bool up) {
    auto* slider = static_cast<UXSlider*>(self);
    if (!slider->isEnabled()) return;
    float before = slider->value();
    const float next = obSend<float>(self, OB_SEL("_accessibilityIncreaseAmount:"), up);
    obSend<void>(self, OB_SEL("_setValue:andSendAction:"), next, true);
    if (slider->value() == before) return;
    UXAccessibility::postNotification(UXAccessibilityValueChangedNotification, OBValue(Ref<OBObject>(self)));
}
void sliderSetValue(OBObject* self, OBSel, float value, bool sendAction) {
    auto* slider = static_cast<UXSlider*>(self);
    float before = slider->value();
    slider->setValue(value);
    if (sendAction && slider->value() != before) slider->sendActionsForControlEvents(UXControlEventValueChanged);
}
// A page control's page moved: the screen reader hears its value changed.
void pageControlPageDidChange(OBObject* self, OBSel) {
    UXAccessibility::postNotification(UXAccessibilityValueChangedNotification, OBValue(Ref<OBObject>(self)));
}

void sliderIncrement(OBObject* self, OBSel) { obSend<void>(self, OB_SEL("_accessibilityBumpValue:"), true); }
void sliderDecrement(OBObject* self, OBSel) { obSend<void>(self, OB_SEL("_accessibilityBumpValue:"), false); }

// Every element of every window loads its accessibility information.
void applicationLoadAllAccessibilityInformation(OBObject*, OBSel) {
    for (const Ref<UXWindow>& window : UXWindow::windows())
        for (const Ref<OBObject>& element : UXAccessibility::elementsInReadingOrder(window.get()))
            obSend<void>(element.get(), OB_SEL("_accessibilityLoadAccessibilityInformation"));
}

}  // namespace

void uxRegisterViewAccessibility(OBRegistry& r) {
    r.extend<UXLayer>().function("accessibilityFrame", layerFrame);
    r.extend<UXView>()
        .function("accessibilityFrame", viewFrame)
        .function("accessibilityContainer", viewContainer);
    r.extend<OBObject>()
        .function("_accessibilityParentView", parentView)
        .function("_accessibilityScrollToVisible", scrollToVisible);
    r.extend<UXLabel>()
        .function("isAccessibilityElement", labelIsElement)
        .function("accessibilityLabel", labelText)
        .function("accessibilityTraits", labelTraits);
    r.extend<UXControl>().function("accessibilityActivate", controlActivate);
    r.extend<UXButton>()
        .function("isAccessibilityElement", buttonIsElement)
        .function("accessibilityLabel", buttonTitle)
        .function("_accessibilityImagePath", buttonImagePath)
        .function("accessibilityTraits", buttonTraits);
    r.extend<UXSlider>()
        .function("isAccessibilityElement", sliderIsElement)
        .function("accessibilityTraits", sliderTraits)
        .function("accessibilityValue", sliderValue);
    r.extend<UXVolumeSlider>().function("accessibilityLabel", volumeSliderLabel);
    r.extend<UXScrollView>()
        .function("_accessibilityScrollToFrame:forView:", scrollToFrame)
        .function("accessibilityScroll:", scrollByPage)
        .function("_accessibilityScrollStatus", scrollStatus)
        .function("_accessibilityScrollAnimationDurationDelay", scrollAnimationDelay)
        .function("_accessibilityScrollStatusFormatString", scrollStatusFormat)
        .function("_accessibilityScrollStatusPrefersVertical", scrollPrefersVertical)
        .function("accessibilityApplyScrollContent:sendScrollStatus:animated:", applyScrollContent)
        .function("_accessibilitySendScrollStatus", sendScrollStatus)
        .function("accessibilitySendScrollStatus", sendScrollStatusThroughCategories);
    r.extend<UXApplication>().function("_accessibilityElementFirst:last:forFocus:", applicationElement);
    r.extend<UXTableViewCell>()
        .function("editControlWasClicked:", cellEditControlClicked)
        .function("_accessibilityRetrieveTableViewCellText", cellText)
        .function("_accessibilityRetrieveTableViewIvarsText", cellText)
        .function("_accessibilityTableViewCellSubclassShouldExist", answersYesHere);
    r.extend<UXSlider>()
        .function("_setValue:andSendAction:", sliderSetValue)
        .function("_accessibilityIncreaseAmount:", sliderIncreaseAmount)
        .function("_accessibilityBumpValue:", sliderBump)
        .function("accessibilityIncrement", sliderIncrement)
        .function("accessibilityDecrement", sliderDecrement);
    r.extend<UXPageControl>().function("_accessibilityCurrentPageDidChange", pageControlPageDidChange);
    r.extend<UXApplication>()
        .function("accessibilityInitialize", doesNothing)
        .function("_loadAllAccessibilityInformation", applicationLoadAllAccessibilityInformation);
}
