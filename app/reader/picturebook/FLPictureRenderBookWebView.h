#pragma once
// The picture-book page web view used off screen to render page images: set up
// as a display view (so the page is laid out and painted as it shows), yet
// every decision that asks treats it as off screen.

#include "app/reader/picturebook/FLPictureBookWebView.h"

class FLPictureRenderBookWebView : public FLPictureBookWebView {
public:
    static Ref<FLPictureRenderBookWebView> makeWithFrame_usingLegacyTextRendering(GFRect frame, bool legacy);

    static void obRegister(OBRegistry&);

protected:
    friend class UXView;
    FLPictureRenderBookWebView() = default;

private:
    bool impl_yes() { return true; }
};
