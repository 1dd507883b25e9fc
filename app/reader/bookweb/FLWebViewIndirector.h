#pragma once
// A handle on a book web view that does not keep it alive: blocks that report
// from the engine hold this and find the view through it, or nothing once the
// view's teardown has begun.
#include "platform/core/OBObject.h"

class FLWebView;

class FLWebViewIndirector : public OBObject {
public:
    static Ref<FLWebViewIndirector> makeWithObject(FLWebView* view);
    FLWebView* nonretainedObject() const noexcept { return _nonretainedObject; }
    void clear() noexcept { _nonretainedObject = nullptr; }

    static void obRegister(OBRegistry&);

private:
    explicit FLWebViewIndirector(FLWebView* view) : _nonretainedObject(view) {}
    FLWebView* _nonretainedObject = nullptr;
};
