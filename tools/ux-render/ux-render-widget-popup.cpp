/*
 * Reads a widget's "popUp" dictionary into an info that serves as its own frame view settings, and
 * shows such an info in a pop-over when asked. Reading checks the size and the list first, then
 * has the caller's reader build each inner info. Presenting is a separate, later step: it finds
 * the window through the layer's view and places the pop-over there. The pop-over lives in one
 * process-wide holder, which keeps it alive after the call and tells whether the same pop-up is
 * already up.
 */
#include "tools/ux-render/ux-render-widget-popup.h"

#include "app/textbook/widgets/RVWFrameViewSettings.h"
#include "app/textbook/widgets/RVWPopUpInfo.h"
#include "app/textbook/widgets/RVWPopoverController.h"
#include "app/textbook/widgets/RVWPopoverTheme.h"
#include "app/textbook/widgets/popup/HXWPopUpContentProvider.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/rvreading/infos/RVDDrawableInfo.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/frameworks/rvutility/RVUColor.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXViewController.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr size_t kMaxPopUpInfos = 1000;
// Inclusive, and repeated as text in the size message of readWidgetPopUp, so the two change
// together.
constexpr double kMaxPopUpSide = 4096;

// A pop-up that is its own frame view settings: its infos on a canvas of its size, shown at that size.
class UXRenderPopUpInfo : public RVDDrawableInfo, public RVWPopUpInfo, public RVWFrameViewSettings {
public:
    // The one size feeds the geometry, the canvas and the view, so the pop-up's canvas is shown
    // unscaled.
    UXRenderPopUpInfo(RVPObjectContext* context, GFSize size)
        : RVDDrawableInfo(context, RVDInfoGeometry::makeWithPosition_size_angle({0, 0}, size)), _size(size) {}
    void updateBackgroundColor(RVUColor*) override {}
    // The info itself is handed out as a plain pointer, so it must outlive whoever uses the
    // settings.
    OBObject* frameViewSettings() override { return this; }
    RVWPopoverTheme* popoverTheme() override { return _theme.get(); }
    std::vector<Ref<RVDInfo>> frameCanvasInfos() override { return infos; }
    GFSize frameCanvasSize() override { return _size; }
    GFEdgeInsets frameCanvasContentInsets() override { return {}; }
    GFSize frameViewSize() override { return _size; }

    static void obRegister(OBRegistry& r) {
        using C = UXRenderPopUpInfo;
        r.def<C, RVDDrawableInfo>("UXRenderPopUpInfo")
            .adopts("RVWPopUpInfo")
            .adopts("RVWFrameViewSettings")
            .exposed("updateBackgroundColor:", &C::updateBackgroundColor)
            .exposed("frameViewSettings", &C::frameViewSettings)
            .exposed("popoverTheme", &C::popoverTheme)
            .exposed("frameCanvasInfos", &C::frameCanvasInfos)
            .exposed("frameCanvasSize", &C::frameCanvasSize)
            .exposed("frameCanvasContentInsets", &C::frameCanvasContentInsets)
            .exposed("frameViewSize", &C::frameViewSize);
    }

    // Filled by readWidgetPopUp after construction, in the order of the list.
    std::vector<Ref<RVDInfo>> infos;

private:
    GFSize _size;
    Ref<RVWPopoverTheme> _theme = RVWPopoverTheme::make();
};

// Returns false so that a reader can report and refuse in one statement.
bool fail(const char* message) {
    std::fprintf(stderr, "ux-render: %s\n", message);
    return false;
}

// Writes out only on success: 4096 passes, while 0, -1 and 4096.5 are refused. Writing the test as
// !(value > 0) turns away a NaN as well.
bool side(const OBValue& v, double& out) {
    if (!v.isNumber() || !std::isfinite(v.doubleValue()) || !(v.doubleValue() > 0) || v.doubleValue() > kMaxPopUpSide) return false;
    out = v.doubleValue();
    return true;
}

// Kept until the screen is drawn.
Ref<RVWPopoverController>& shownPopUp() {
    // Allocated once and never deleted, so no destructor releases the pop-over during static
    // destruction at exit.
    static auto* popover = new Ref<RVWPopoverController>();
    return *popover;
}

}  // namespace

bool readWidgetPopUp(const OBValue& p, RVPObjectContext* context, const UXRenderInfoReader& child, Ref<RVDInfo>& out) {
    // The class is registered on the first call, before any instance is made; the comma expression
    // only gives the static a value to hold.
    static const bool registered = (UXRenderPopUpInfo::obRegister(OBRegistry::shared()), true);
    (void)registered;
    if (!p.isDictionary()) return fail("a widget's popUp is {\"infos\": [infos], \"size\": [width, height]}");
    const OBValue& s = p["size"];
    GFSize size;
    // The count is tested before the entries are indexed, and the order of the conditions keeps it
    // so.
    if (!s.isArray() || s.array().size() != 2 || !side(s.array()[0], size.width) || !side(s.array()[1], size.height))
        return fail("a widget's popUp needs a size [width, height], each above 0 and at most 4096");
    if (!p["infos"].isArray() || p["infos"].array().size() > kMaxPopUpInfos) return fail("a widget's popUp infos are a list of infos");
    Ref<UXRenderPopUpInfo> popUp = adopt(new UXRenderPopUpInfo(context, size));
    for (const OBValue& entry : p["infos"].array()) {
        Ref<RVDInfo> info;
        // No message is added here, because the child reader reports its own failure and a refusal
        // is to be a single line.
        if (!child(entry, info)) return false;
        popUp->infos.push_back(info);
    }
    // Set only once every info has been read, so a failure leaves the caller's reference as it
    // was.
    out = popUp;
    return true;
}

void presentWidgetPopUp(OBObject* popUp, GFRect frame, OBObject* layer, OBObject* documentRoot, OBObject* host) {
    // The way from layer to window: the layer's delegate is its view, and the view knows its
    // window. A break at any step leaves window null.
    auto* l = dynamic_cast<UXLayer*>(layer);
    auto* canvasView = l ? dynamic_cast<UXView*>(l->delegate()) : nullptr;
    UXWindow* window = canvasView ? canvasView->window() : nullptr;
    Ref<RVWPopoverController>& shown = shownPopUp();
    // Asking again for the pop-up already held does nothing, while a different one replaces it.
    if (!popUp || !window || (shown && shown->popUpInfo() == popUp)) return;
    // The root controller's view is preferred, and the window itself stands in when there is no
    // root controller.
    UXView* in = window->rootViewController() ? window->rootViewController()->view() : window;
    Ref<HXWPopUpContentProvider> content =
        HXWPopUpContentProvider::makeWithPopUpInfo_scale_documentRoot_scrollableCanvasHost_bookNavigator_documentNavigator(
            popUp, 1, documentRoot, host, host, nullptr);
    shown = RVWPopoverController::initWithContentProvider(content.get());
    // The frame arrives in the canvas view's coordinates and has to be converted to those of the
    // view that hosts the pop-over.
    shown->presentPopoverFromRect_inView_viewBounds_permittedArrowDirections_displayMode_animated(
        in->convertRect_fromView(frame, canvasView), in, in->bounds(), RVWPopoverController::ArrowAny, 1, true);
}
