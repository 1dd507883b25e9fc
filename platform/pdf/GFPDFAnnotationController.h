#pragma once
// The annotations of one page view: makes highlights of the view's selection,
// removes annotations, answers taps on them, and asks its delegate for the
// masks that give highlights their marker look. It draws on the layer it is
// given (the page's host draws there) and hears when that host scrolls.
#include "platform/core/OBObject.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/pdf/GFPDFAnnotationControllerDelegate.h"

#include <cstdint>
#include <vector>

class GFColor;
class GFContext;
class GFPDFPageView;
class OBRegistry;
class UXLayer;
class GFPDFAnnotation;

class GFPDFAnnotationController : public OBObject {
public:
    static Ref<GFPDFAnnotationController> makeWithPageView(GFPDFPageView* view);

    GFPDFAnnotationControllerDelegate* delegate() const;
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    Ref<GFPDFPageView> pageView() const;

    std::vector<Ref<GFPDFAnnotation>> annotations() const;
    // A highlight of the page view's current selection (none without one), added to the page.
    Ref<GFPDFAnnotation> addHighlightForCurrentSelection(Ref<GFColor> color = nullptr);
    void addAnnotation(const Ref<GFPDFAnnotation>& annotation);
    // Removed by the user: off the page, and the delegate hears of it.
    void removeAnnotation(GFPDFAnnotation* annotation);

    // The page view's tap at a point of page space; true when an annotation took it.
    bool handleTapAtPagePoint(GFPoint point);
    // Draws the highlights' masks over the page (the context maps page space).
    void drawMasksInContext(GFContext* context);

    // Where its drawing goes: the host's layer.
    void setDrawingLayer(UXLayer* layer);
    Ref<UXLayer> drawingLayer() const;
    void hostViewDidScroll();
    int64_t hostScrollCount() const noexcept { return _hostScrolls; }

    static void obRegister(OBRegistry&);

private:
    GFPDFAnnotationController() = default;

    Weak<GFPDFPageView> _view;
    Weak<UXLayer> _drawingLayer;
    OBWeakDelegate<GFPDFAnnotationControllerDelegate> _delegate;
    int64_t _hostScrolls = 0;
};
