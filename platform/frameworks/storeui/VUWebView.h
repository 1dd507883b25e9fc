#pragma once
// The web view of a store page: the toolkit's web view under a class of its
// own, so that code looking for store pages by class name finds them.
#include "platform/web/view/UXWebView.h"

class OBRegistry;

class VUWebView : public UXWebView {
public:
    static Ref<VUWebView> makeWithFrame(GFRect frame);

    static void obRegister(OBRegistry&);
};
