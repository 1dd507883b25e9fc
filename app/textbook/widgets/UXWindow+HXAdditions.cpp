#include "UXWindow+HXAdditions.h"

#include "platform/frameworks/rvreading/app/RVWPEffectsWindow.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <algorithm>
#include <vector>

namespace {

struct RestoreStep {
    Weak<UXView> view;
    Weak<UXView> superview;
    GFPoint center{};
    GFFloat zPosition = 0;
};

// Main thread only, as all view work.
std::vector<RestoreStep>& steps() {
    static auto* all = new std::vector<RestoreStep>();
    return *all;
}

std::vector<RestoreStep>::iterator stepFor(const UXView* view) {
    auto& all = steps();
    std::erase_if(all, [](const RestoreStep& s) { return s.view.expired(); });
    return std::find_if(all.begin(), all.end(), [&](const RestoreStep& s) { return s.view.refersTo(view); });
}

// The view's centre in the window's coordinates, from its superview or else the host view.
GFPoint centerOnScreen(UXView* view, UXView* hostView) {
    UXView* from = view->superview() ? view->superview() : hostView;
    if (!from) return view->center();
    const GFPoint inWindow = from->convertPoint_toView(view->center(), nullptr);
    UXWindow* window = from->window();
    return window ? GFPoint{inWindow.x + window->frame().origin.x, inWindow.y + window->frame().origin.y} : inWindow;
}

void raise(UXWindow* into, UXView* view, GFFloat zPosition, UXView* hostView, const char* method) {
    if (!view) {
        RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "view");
        return;
    }
    if (!into) return;
    if (view->superview() == into || stepFor(view) != steps().end()) {
        RVU_ASSERT_FAILURE(method, "view has already been moved above status bar");
        return;
    }
    const GFPoint screen = centerOnScreen(view, hostView);
    steps().push_back({Weak<UXView>(view), Weak<UXView>(view->superview()), view->center(), view->layer()->zPosition()});
    Ref<UXView> keep(view);
    view->removeFromSuperview();
    into->addSubview(view);
    view->setCenter({screen.x - into->frame().origin.x, screen.y - into->frame().origin.y});
    view->layer()->setZPosition(zPosition);
}

}  // namespace

void moveViewAboveStatusBar_zPosition_hostView(UXWindow* window, UXView* view, GFFloat zPosition, UXView* hostView) {
    raise(window, view, zPosition, hostView, "-[UXWindow(HXAdditions) moveViewAboveStatusBar:zPosition:hostView:]");
}

void moveViewToEffectsWindowAboveStatusBar_zPosition_hostView(UXView* view, GFFloat zPosition, UXView* hostView) {
    raise(RVWPEffectsWindow::sharedEffectsWindowAboveStatusBar(), view, zPosition, hostView,
          "+[UXWindow(HXAdditions) moveViewToEffectsWindowAboveStatusBar:zPosition:hostView:]");
}

void moveViewBackBelowStatusBar_preserveCurrentFrame(UXView* view, bool preserveCurrentFrame) {
    constexpr const char* method = "-[UXWindow(HXAdditions) moveViewBackBelowStatusBar:preserveCurrentFrame:]";
    if (!view) {
        RVU_ASSERT_FAILURE(method, "invalid nil value for '%s'", "view");
        return;
    }
    auto it = stepFor(view);
    if (it == steps().end()) {
        RVU_ASSERT_FAILURE(method, "view is not above status bar");
        return;
    }
    const RestoreStep step = *it;
    steps().erase(it);
    const GFPoint screen = centerOnScreen(view, nullptr);
    Ref<UXView> keep(view);
    view->removeFromSuperview();
    view->layer()->setZPosition(step.zPosition);
    Ref<UXView> superview = step.superview.lock();
    if (!superview) return;
    superview->addSubview(view);
    if (!preserveCurrentFrame) {
        view->setCenter(step.center);
        return;
    }
    UXWindow* window = superview->window();
    const GFPoint inWindow = window ? GFPoint{screen.x - window->frame().origin.x, screen.y - window->frame().origin.y} : screen;
    view->setCenter(superview->convertPoint_fromView(inWindow, nullptr));
}

bool isViewAboveStatusBar(const UXView* view) { return view && stepFor(view) != steps().end(); }
