#pragma once
// The view an embedded object's content plays in. It starts when the page shows it
// and stops when the page lets it go; no plug-in code runs here, so starting only
// marks it running.

#include "platform/ui/UXView.h"

class WebPlugInView : public UXView {
public:
    static Ref<WebPlugInView> make();
    WebPlugInView() = default;

    // Dispatched, both: categories run their own steps around them.
    void webPlugInStart();
    void webPlugInStop();
    bool isStarted() const noexcept { return _started; }

    static void obRegister(OBRegistry&);

private:
    void impl_webPlugInStart() { _started = true; }
    void impl_webPlugInStop() { _started = false; }

    bool _started = false;
};
