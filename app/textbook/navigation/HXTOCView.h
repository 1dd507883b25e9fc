#pragma once
// The root view of a table of contents (the chapter browser's and the flow list's): a plain view under a class of
// its own, so the screen reader can hide its elements while the contents are not shown.

#include "platform/ui/UXView.h"

class OBRegistry;

class HXTOCView : public UXView {
public:
    HXTOCView() = default;
    static Ref<HXTOCView> make(GFRect frame = GFRectZero) { return makeWithFrame<HXTOCView>(frame); }

    static void obRegister(OBRegistry&);
};
