/*
 * Creates the view through UXView::makeWithFrame, so the setup inherited from FLPictureBookWebView
 * runs unchanged, and registers impl_yes as the one answer that differs.
 */
#include "app/reader/picturebook/FLPictureRenderBookWebView.h"

#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLPictureRenderBookWebView);

Ref<FLPictureRenderBookWebView> FLPictureRenderBookWebView::makeWithFrame_usingLegacyTextRendering(GFRect frame, bool legacy) {
    Ref<FLPictureRenderBookWebView> view = UXView::makeWithFrame<FLPictureRenderBookWebView>(frame);
    // Replaces the non-legacy sheet that the inherited setup has already installed.
    if (legacy) view->setUserStyleSheet(ContentViewStyleManager::getPictureBookUserStyleSheetWithLegacyBook(true));
    return view;
}

void FLPictureRenderBookWebView::obRegister(OBRegistry& r) {
    using C = FLPictureRenderBookWebView;
    // The longer class method drops its last flag, so even a caller passing false gets a view that
    // answers true to forNonDisplayPurposesOnly.
    r.def<C, FLPictureBookWebView>("FLPictureRenderBookWebView")
        .classMethod("initWithFrame:usingLegacyTextRendering:",
                     +[](GFRect frame, bool legacy) { return Ref<OBObject>(C::makeWithFrame_usingLegacyTextRendering(frame, legacy)); })
        .classMethod("initWithFrame:usingLegacyTextRendering:forNonDisplayPurposesOnly:",
                     +[](GFRect frame, bool legacy, bool) { return Ref<OBObject>(C::makeWithFrame_usingLegacyTextRendering(frame, legacy)); })
        .dispatched("forNonDisplayPurposesOnly", &C::impl_yes);
}
