#pragma once
// Renders one PDF page fitted into a rectangle (centred, aspect kept, white
// behind it): into a new image, or into a given drawing context. A new image
// goes to the target's action on the main thread. A page is drawn from the
// queue's thread, so its document must not be used elsewhere meanwhile.

#include "platform/core/OBSel.h"
#include "platform/dispatch/OBOperation.h"
#include "platform/draw/GFAffineTransform.h"
#include "platform/draw/GFContext.h"
#include "platform/pdf/GFPDFPage.h"
#include "platform/ui/UXImage.h"


class FLPDFRenderingOperation : public OBOperation {
public:
    static Ref<FLPDFRenderingOperation> make() { return adopt(new FLPDFRenderingOperation()); }

    GFPDFPage* page() const noexcept { return _page.get(); }
    void setPage(Ref<GFPDFPage> page) { _page = std::move(page); }
    GFRect rect() const noexcept { return _rect; }
    void setRect(GFRect rect) { _rect = rect; }
    OBObject* target() const { return _target.lock().get(); }
    void setTarget(OBObject* target) { _target = Weak<OBObject>(target); }
    OBSel action() const noexcept { return _action; }
    void setAction(OBSel action) { _action = action; }
    UXImage* image() const noexcept { return _image.get(); }
    void setImage(Ref<UXImage> image) { _image = std::move(image); }
    GFContext* context() const noexcept { return _context.get(); }
    void setContext(Ref<GFContext> context) { _context = std::move(context); }

    // Page space into the rectangle (y up): the page's crop box within its media box moved to the origin,
    // turned by its rotation, fitted and centred. A rotation off the right angles counts as none.
    static GFAffineTransform transformForPage_rect(const GFPDFPage* page, GFRect rect);

    static void obRegister(OBRegistry&);

private:
    FLPDFRenderingOperation() = default;
    void impl_main();
    bool render();

    Ref<GFPDFPage> _page;
    GFRect _rect = GFRectZero;
    Weak<OBObject> _target;
    OBSel _action{};
    Ref<UXImage> _image;
    Ref<GFContext> _context;
};
