#pragma once
// A web view's own parts, kept together as one object so that they are found by
// name from the view (its "_internal"): the WebView and the view that scrolls it.

#include "platform/core/OBObject.h"

class OBRegistry;
class UXScrollView;
class WebView;

class UXWebViewInternal : public OBObject {
public:
    static Ref<UXWebViewInternal> make();
    ~UXWebViewInternal() override;

    Ref<WebView> browserView;
    Ref<UXScrollView> scroller;

    static void obRegister(OBRegistry&);

private:
    UXWebViewInternal() = default;
};
