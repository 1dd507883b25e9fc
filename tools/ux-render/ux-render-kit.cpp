/*
 * Applies the keys of a tree's JSON node to the media-core views, and a named theme to a whole
 * view tree. applyKitKeys picks the view's class by dynamic_cast and hands the node to the code
 * for that class; a view of another class is left untouched and answered with false. applyKitTheme
 * works from the root: it looks the theme up, styles the outer view and then walks down through
 * the subviews. The two share no state beyond what they set on the views. Optional keys of the
 * wrong type are skipped or replaced by a default without a message, whereas an unknown theme name
 * is an error.
 */
#include "tools/ux-render/ux-render-kit.h"

#include "app/mediacore/imaging/UXImage+VXAdditions.h"
#include "app/mediacore/themes/VXTheme.h"
#include "app/mediacore/views/VXCalloutBar.h"
#include "app/mediacore/views/VXCalloutButton.h"
#include "app/mediacore/views/VXPopoverView.h"
#include "app/mediacore/views/VXRadialProgressButton.h"
#include "app/mediacore/views/VXSegmentedControl.h"
#include "app/mediacore/views/VXToolbar.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFColor.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXSlider.h"
#include "platform/ui/UXSwitch.h"
#include "platform/ui/UXTableView.h"

#include <cstdio>

namespace {

// Entries that are not strings are dropped, so ["One", 2, "Two"] gives two titles, and an index
// into the result counts the kept ones, not the JSON positions.
std::vector<std::string> titles(const OBValue& v) {
    std::vector<std::string> out;
    for (const auto& e : v.array())
        if (e.isString()) out.push_back(e.string());
    return out;
}

// A missing key, a value that is not a string and a string the hex parser rejects all end in the
// fallback.
Ref<UXColor> colorOr(const OBValue& v, uint32_t fallback) {
    Ref<GFColor> c = v.isString() ? GFColor::makeWithHexString(v.string()) : nullptr;
    return UXColor::colorWithGFColor(c ? c : GFColor::makeWithHexValue(fallback));
}

// The segments' backgrounds: rounded fills of "segmentColor" and "selectedSegmentColor".
Ref<UXImage> segmentBackground(const Ref<UXColor>& color) {
    // The caps of 10 leave 21 - 10 - 10 = 1 point in the middle to stretch, and corners of radius
    // 5 lie wholly inside the caps, so they keep their shape when a segment is wider or taller.
    return imageWithColor_size_cornerRadius(color.get(), {21, 21}, 5)->stretchableImageWithLeftCapWidth_topCapHeight(10, 10);
}

void applySegments(VXSegmentedControl* control, const OBValue& d) {
    // Without an array the control keeps the segments it has; an empty array clears them.
    if (d["segments"].isArray()) {
        control->removeAllSegments();
        for (const std::string& t : titles(d["segments"]))
            control->insertSegmentWithTitle_atIndex_animated(t, control->numberOfSegments(), false);
    }
    // Both backgrounds are set even when the node names no colours, so the control's own look is
    // replaced either way.
    control->setBackgroundImage_forState(segmentBackground(colorOr(d["segmentColor"], 0xE4E4E8)), UXControlStateNormal);
    control->setBackgroundImage_forState(segmentBackground(colorOr(d["selectedSegmentColor"], 0x0A7AFF)),
                                         UXControlStateSelected);
    // Comes after the rebuilding above because the index refers to the new segments; set earlier,
    // it would refer to ones about to be removed.
    if (d["selectedSegment"].isNumber()) control->setSelectedSegmentIndex(d["selectedSegment"].longLongValue());
}

std::vector<Ref<UXBarButtonItem>> barItems(const OBValue& v) {
    std::vector<Ref<UXBarButtonItem>> out;
    for (const std::string& t : titles(v))
        out.push_back(UXBarButtonItem::makeWithTitle_style_target_action(t, UXBarButtonItemStylePlain, nullptr, {}));
    return out;
}

void applyToolbar(VXToolbar* toolbar, const OBValue& d) {
    Ref<UXLabel> title;
    if (d["title"].isString()) {
        // The height is read from the toolbar as it stands now, so the toolbar needs its frame
        // before its keys are applied.
        title = UXLabel::make({{0, 0}, {1, toolbar->bounds().size.height}});
        title->setText(d["title"].string());
        title->setFont(UXFont::boldSystemFontOfSize(17));
        title->setTextAlignment(UXTextAlignmentCenter);
    }
    toolbar->setLeftItems_rightItems_titleView_animated(barItems(d["leftItems"]), barItems(d["rightItems"]), title, false);
}

// "arrowDirection" ("up", "down", "left", "right"), "arrowPosition" (the arrow's centre) and
// "templateName" (the popover art's template: "White", "Night" …).
void applyPopover(VXPopoverView* popover, const OBValue& d) {
    // A missing or misspelt direction becomes Unknown rather than an error.
    const std::string direction = d["arrowDirection"].isString() ? d["arrowDirection"].string() : "";
    const uint64_t arrow = direction == "up"      ? UXPopoverArrowDirectionUp
                           : direction == "down"  ? UXPopoverArrowDirectionDown
                           : direction == "left"  ? UXPopoverArrowDirectionLeft
                           : direction == "right" ? UXPopoverArrowDirectionRight
                                                  : UXPopoverArrowDirectionUnknown;
    popover->setArrowDirection(arrow);
    if (d["arrowPosition"].isNumber()) popover->setArrowX(d["arrowPosition"].doubleValue());
    // A theme of the tree gives its own template; this is the look without one.
    popover->setTemplateName(d["templateName"].isString() ? d["templateName"].string() : "Default");
}

// "controls": the titles of callout buttons, black and fitted; "arrowDirection" up or down at "arrowPosition".
void applyCalloutBar(VXCalloutBar* bar, const OBValue& d) {
    std::vector<Ref<UXControl>> controls;
    for (const std::string& t : titles(d["controls"])) {
        Ref<VXCalloutButton> b = VXCalloutButton::make();
        b->setTitle_forState(t, UXControlStateNormal);
        b->setTitleColor_forState(UXColor::blackColor(), UXControlStateNormal);
        // Fitted once the title is in place, since the size follows from it.
        b->sizeToFit();
        controls.push_back(b);
    }
    bar->setControls(std::move(controls));
    // Whatever is not "up", a missing key included, counts as down.
    bar->setUp(d["arrowDirection"].isString() && d["arrowDirection"].string() == "up");
    if (d["arrowPosition"].isNumber()) bar->setArrowX(d["arrowPosition"].doubleValue());
}

}  // namespace

// The answer depends on the class alone: a VXToolbar whose node has none of these keys still gives
// true, and its items are still replaced.
bool applyKitKeys(UXView* view, const OBValue& d) {
    if (auto* control = dynamic_cast<VXSegmentedControl*>(view)) {
        applySegments(control, d);
    } else if (auto* ring = dynamic_cast<VXRadialProgressButton*>(view)) {
        if (d["progress"].isNumber()) ring->setProgress(float(d["progress"].doubleValue()));
    } else if (auto* bar = dynamic_cast<VXCalloutBar*>(view)) {
        applyCalloutBar(bar, d);
    } else if (auto* popover = dynamic_cast<VXPopoverView*>(view)) {
        applyPopover(popover, d);
    } else if (auto* toolbar = dynamic_cast<VXToolbar*>(view)) {
        applyToolbar(toolbar, d);
    } else {
        return false;
    }
    return true;
}

namespace {
// The theme's look on the views that have a stylize operation, through the whole tree.
void stylizeTree(VXTheme* theme, UXView* view) {
    // A view gets at most one of these looks, by the first class that matches; its subviews are
    // visited either way.
    if (auto* popover = dynamic_cast<VXPopoverView*>(view)) theme->stylizePopover(popover);
    else if (auto* toolbar = dynamic_cast<UXToolbar*>(view)) theme->stylizeToolbar(toolbar);
    else if (auto* table = dynamic_cast<UXTableView*>(view)) theme->stylizeTableView(table);
    else if (auto* toggle = dynamic_cast<UXSwitch*>(view)) theme->stylizeSwitch(toggle);
    else if (auto* slider = dynamic_cast<UXSlider*>(view)) theme->stylizeSlider(slider);
    // Walks a copy of the list, so styling that adds or removes subviews cannot upset the loop,
    // and the copied Refs keep each child alive until its turn.
    for (const Ref<UXView>& sub : std::vector<Ref<UXView>>(view->subviews())) stylizeTree(theme, sub.get());
}
}  // namespace

bool applyKitTheme(UXView* root, const OBValue& tree) {
    // Having no theme is a success that styles nothing.
    if (!tree["theme"].isString()) return true;
    Ref<VXTheme> theme = VXTheme::themeWithIdentifier(tree["theme"].string());
    // Checked before a view is touched, so a false answer leaves the tree as it was.
    if (!theme) {
        std::fprintf(stderr, "ux-render: no theme named %s\n", tree["theme"].string().c_str());
        return false;
    }
    // The root is styled here and visited again by stylizeTree, so a root that is itself a popover
    // or toolbar gets the look of its class last.
    theme->stylizeOuterView(root);
    stylizeTree(theme.get(), root);
    return true;
}
