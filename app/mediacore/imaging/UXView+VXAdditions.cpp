/*
 * Draws debugging borders on views, takes pictures of them, searches the view tree and compares
 * view and window sizes with the screen. The functions are independent of one another apart from
 * the highlight shortcuts, which share one worker, and hold no state: whatever they change is
 * written to the view's layer and stays there. Null views are accepted throughout and give null,
 * false, the unchanged rectangle or no action, except that the partial-screen test then turns to
 * the key window.
 */
#include "app/mediacore/imaging/UXView+VXAdditions.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFContext.h"
#include "platform/draw/GFPath.h"
#include "platform/frameworks/vxcommoncore/VXGraphics.h"
#include "platform/frameworks/vxcommoncore/base/VXLogger.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXGraphics.h"
#include "platform/ui/UXKeyframeAnimation.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXMediaTiming.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXShapeLayer.h"
#include "platform/ui/UXTraitCollection.h"
#include "platform/ui/UXTransform3D.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>

namespace {

// Compares exactly, with no tolerance, unlike the partial-screen test below.
bool sameSize(GFSize a, GFSize b) { return a.width == b.width && a.height == b.height; }

// One point of text in the 8-bit Western encoding; what it cannot hold becomes "?".
std::string latin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size() && c <= 0xC3) {
            // Lead bytes up to C3 stand for code points up to FF, so two bits of the lead and six
            // of the next byte fill one character. For example C3 A9 gives C0 | 29 = E9.
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
        } else {
            // One "?" stands for the whole sequence: after the lead byte the continuation bytes
            // are skipped, so the three bytes E2 82 AC become a single "?".
            out += '?';
            ++i;
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
        }
    }
    return out;
}

}  // namespace

void debugHighlightView(UXView* view) { debugHighlightViewWithColor_width(view, UXColor::redColor().get(), 2); }

void debugHighlightViewBlue(UXView* view) { debugHighlightViewWithColor_width(view, UXColor::blueColor().get(), 2); }

void debugHighlightViewWithColor_width(UXView* view, UXColor* color, GFFloat width) {
    if (!view || !color) return;
    UXLayer* layer = view->layer();
    layer->setBorderColor(color->gfColor());
    layer->setBorderWidth(width);
    // The layer's earlier border, corner radius and background are overwritten and not kept, so a
    // caller who wants them back must save them first.
    layer->setCornerRadius(4);
    layer->setBackgroundColor(color->gfColor()->copyWithAlpha(0.3));
}

Ref<GFImage> snapshot_cg(UXView* view) {
    if (!view) return nullptr;
    GFRect bounds = view->bounds();
    // The cast drops fractions, so a view 6.5 points wide gives a bitmap 6 pixels wide.
    Ref<GFContext> context = GFContext::makeBitmap(size_t(bounds.size.width), size_t(bounds.size.height));
    if (!context) return nullptr;
    view->layer()->renderInContext(context.get());
    return context->makeImage();
}

Ref<UXImage> snapshot(UXView* view) {
    if (!view) return nullptr;
    GFRect bounds = view->bounds();
    // Written as a negated test so that a size that is not a number is turned away along with zero
    // and negative ones.
    if (!(bounds.size.width > 0 && bounds.size.height > 0)) {
        VX_LOG("Snapshotting a GFSizeZero view: %@", static_cast<OBObject*>(view));
        return nullptr;
    }
    // Scale 0 asks for the screen's own scale. The image has to be taken before the context is
    // ended, and the end call must run even when nothing was drawn, to balance this one.
    VXGraphicsBeginImageContextWithOptions(bounds.size, view->isOpaque(), 0);
    if (GFContext* context = UXGraphicsGetCurrentContext()) view->layer()->renderInContext(context);
    Ref<UXImage> image = UXGraphicsGetImageFromCurrentImageContext();
    UXGraphicsEndImageContext();
    return image;
}

UXView* subviewOfClass(const UXView* view, const OBClass* cls) {
    if (!view) return nullptr;
    // All direct subviews are tried before any subtree, so a direct match wins over a deeper one
    // in an earlier sibling. Below that the subtrees are searched one after another, and a deep
    // match in the first beats a shallower one in the second. The view itself is not tested.
    for (const auto& sub : view->subviews())
        if (obIsKindOfClass(sub.get(), cls)) return sub.get();
    for (const auto& sub : view->subviews())
        if (UXView* found = subviewOfClass(sub.get(), cls)) return found;
    return nullptr;
}

UXView* ancestorOfClass(const UXView* view, const OBClass* cls) {
    // Starts at the superview, so a view of the wanted class does not find itself.
    for (UXView* up = view ? view->superview() : nullptr; up; up = up->superview())
        if (obIsKindOfClass(up, cls)) return up;
    return nullptr;
}

UXView* findFirstResponder(UXView* view) {
    if (!view) return nullptr;
    // Here the starting view counts too, unlike in the search by class.
    if (view->isFirstResponder()) return view;
    for (const auto& sub : view->subviews())
        if (UXView* found = findFirstResponder(sub.get())) return found;
    return nullptr;
}

void printResponderChain(UXView* view) {
    unsigned long n = 1;
    for (UXResponder* r = view; r; r = r->nextResponder())
        std::printf("%lu. %s\n", n++, latin1(r->description()).c_str());
}

void setRoundedCorners_radius(UXView* view, uint64_t corners, GFFloat radius) {
    if (!view) return;
    GFRect b = view->bounds();
    GFFloat minX = GFRectGetMinX(b), midX = GFRectGetMidX(b), maxX = GFRectGetMaxX(b);
    GFFloat minY = GFRectGetMinY(b), midY = GFRectGetMidY(b), maxY = GFRectGetMaxY(b);
    // A corner that was not asked for gets radius 0, which turns its arc into a plain sharp
    // corner, so one path serves every combination.
    auto r = [&](uint64_t corner) { return corners & corner ? radius : 0; };
    Ref<GFPath> path = GFPath::make();
    // Each arc rounds the corner between the current point and the next edge. Starting in the
    // middle of the left edge gives the first corner a straight run-in, and closing the path
    // completes that edge. The path is made from the present bounds, so a view that changes size
    // needs another call.
    path->moveToPoint({minX, midY});
    path->addArcToPoint({minX, minY}, {midX, minY}, r(UXRectCornerTopLeft));
    path->addArcToPoint({maxX, minY}, {maxX, midY}, r(UXRectCornerTopRight));
    path->addArcToPoint({maxX, maxY}, {midX, maxY}, r(UXRectCornerBottomRight));
    path->addArcToPoint({minX, maxY}, {minX, midY}, r(UXRectCornerBottomLeft));
    path->closeSubpath();
    Ref<UXShapeLayer> mask = UXShapeLayer::make();
    mask->setPath(path);
    view->layer()->setMask(nullptr);
    view->layer()->setMask(mask);
}

void attachPopUpAnimation(UXView* view) {
    if (!view) return;
    Ref<UXKeyframeAnimation> popUp = UXKeyframeAnimation::animationWithKeyPath("transform");
    OBArray values;
    for (GFFloat s : {0.5, 1.2, 0.9, 1.0}) values.push_back(obBox(UXTransform3DMakeScale(s, s, 1)));
    popUp->setValues(std::move(values));
    // Over 0.2 s these fractions put the overshoot of 1.2 at 0.1 s, the dip to 0.9 at 0.18 s and
    // the final size at 0.2 s.
    popUp->setKeyTimes(OBArray{OBValue(0.0), OBValue(0.5), OBValue(0.9), OBValue(1.0)});
    popUp->setDuration(0.2);
    // Together with the next line this keeps the finished animation on the layer, holding scale 1
    // until the "popup" key is removed or used again.
    popUp->setFillMode(std::string(UXFillModeForwards));
    popUp->setRemovedOnCompletion(false);
    view->layer()->addAnimation_forKey(popUp.get(), "popup");
}

Ref<UXColor> debugingBorderColor(const UXView* view) {
    // One branch makes a new object, so the whole expression is a temporary, and binding it to the
    // reference keeps it alive to the end of the function.
    const Ref<GFColor>& color = view ? view->layer()->borderColor() : Ref<GFColor>();
    return color ? UXColor::colorWithGFColor(color) : nullptr;
}

void setDebugingBorderColor(UXView* view, UXColor* color) {
    if (!view) return;
    // Null takes the border away again, but leaves the corner radius and background of a highlight
    // as they are.
    view->layer()->setBorderColor(color ? color->gfColor() : nullptr);
    view->layer()->setBorderWidth(color ? 1 : 0);
}

bool isViewSizeFullScreenInWindow_ignoreInWindowCheck(const UXView* view, UXWindow* window, bool ignoreInWindowCheck) {
    if (!view) return false;
    GFSize size = view->bounds().size;
    UXScreen* screen = UXScreen::mainScreen();
    if (window) {
        // Converting to the window counts any scaling of the views in between. A view in no window
        // cannot be converted and is judged by its own bounds.
        if (view->window()) size = view->convertRect_toView(view->bounds(), window).size;
        screen = window->screen();
    }
    GFSize full = screen ? screen->bounds().size : GFSize{};
    if (sameSize(size, full)) return true;
    // The sides may be exchanged only for a view in no window or when the caller asks for it: on a
    // 768 × 1024 screen such a view of 1024 × 768 also passes.
    if (ignoreInWindowCheck || !view->window()) return sameSize(size, GFSize{full.height, full.width});
    return false;
}

bool vx_isCompactWidth(const UXView* view) {
    return view && view->traitCollection()->horizontalSizeClass() == UXUserInterfaceSizeClassCompact;
}

bool vx_isCompactHeight(const UXView* view) {
    return view && view->traitCollection()->verticalSizeClass() == UXUserInterfaceSizeClassCompact;
}

bool vx_isPartialScreen(const UXView* view) {
    // A view that is in no window is judged by the key window.
    UXWindow* window = view && view->window() ? view->window() : UXWindow::keyWindow();
    if (!window || !window->screen()) return false;
    const float tolerance = 0.01f;
    auto near = [&](GFFloat a, GFFloat b) { return std::abs(a - b) <= tolerance; };
    GFRect w = window->bounds(), s = window->screen()->bounds();
    if (near(w.origin.x, s.origin.x) && near(w.origin.y, s.origin.y) && near(w.size.width, s.size.width) &&
        near(w.size.height, s.size.height))
        return false;
    // A turned window still fills the screen. On a 768 × 1024 screen a window of 1024 × 768 at the
    // same origin is not partial, while one of 384 × 1024 is.
    bool swapped = near(w.origin.x, s.origin.x) && near(w.origin.y, s.origin.y) && near(w.size.width, s.size.height) &&
                   near(w.size.height, s.size.width);
    return !swapped;
}

GFRect adjustRectCenter_fromView(const UXView* view, GFRect rect, const UXView* other) {
    if (!view) return rect;
    // Only the centre is converted. The size is carried over as it is, even where the two views
    // differ in scale.
    GFPoint centre = view->convertPoint_fromView(GFPoint{GFRectGetMidX(rect), GFRectGetMidY(rect)}, other);
    return GFRectMake(centre.x - rect.size.width / 2, centre.y - rect.size.height / 2, rect.size.width, rect.size.height);
}
