#pragma once
// A view whose content another process draws (a system sheet hosted in the
// app's window). Nothing draws into it here: it stands for such content, so
// that what walks the app's views can tell it from the app's own.

#include "platform/ui/UXView.h"

class OBRegistry;

class UXRemoteView : public UXView {
public:
    static Ref<UXRemoteView> make(GFRect frame = GFRectZero) { return makeWithFrame<UXRemoteView>(frame); }

    static void obRegister(OBRegistry&);
};
