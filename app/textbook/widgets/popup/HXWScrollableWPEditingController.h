#pragma once
// The text editor of a scrollable sub-canvas: the textbook's, but a selection set with flags is passed on without
// the bits 0x10 and 0x40, which would have the page's own canvas act on a selection inside the widget.

#include "app/textbook/annotations/canvas/HXWPEditingController.h"

class OBRegistry;

class HXWScrollableWPEditingController : public HXWPEditingController {
public:
    static constexpr uint64_t kClearedSelectionFlags = 0x10 | 0x40;

    static void obRegister(OBRegistry&);

private:
    void impl_setSelection_withFlags(OBObject* selection, uint64_t flags);
};
