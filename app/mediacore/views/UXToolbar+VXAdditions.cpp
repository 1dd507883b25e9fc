/*
 * Adjusts a toolbar from outside through its hairline, its bar tint and the backdrops found in its
 * view tree.
 */
#include "app/mediacore/views/UXToolbar+VXAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXBackdropView.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXToolbar.h"

namespace {
// Walks the whole tree below the view, depth first, and goes on inside a backdrop as well, so
// nested backdrops are visited too. The view passed in is not itself visited.
void eachBackdrop(UXView* view, const std::function<void(UXBackdropView*)>& visit) {
    for (const Ref<UXView>& sub : view->subviews()) {
        if (auto* backdrop = dynamic_cast<UXBackdropView*>(sub.get())) visit(backdrop);
        eachBackdrop(sub.get(), visit);
    }
}
}  // namespace

// On a screen of scale 2 this is 0.5 points.
GFFloat separatorLineHeight() { return 1 / UXScreen::mainScreen()->scale(); }

void setSeparatorsVisible(UXToolbar* toolbar, bool visible) {
    if (UXView* line = toolbar->hairline()) line->setHidden(!visible);
}

void setBackdropGroupName(UXToolbar* toolbar, const std::string& name) {
    eachBackdrop(toolbar, [&](UXBackdropView* backdrop) { backdrop->setGroupName(name); });
}

void setBackgroundColor(UXToolbar* toolbar, UXColor* color) {
    // The bar has no per-position background images here: its fill takes the colour, opaque.
    toolbar->setBarTintColor(color);
    // A null colour makes the bar translucent again, while a real one makes it opaque.
    toolbar->setTranslucent(color == nullptr);
}

