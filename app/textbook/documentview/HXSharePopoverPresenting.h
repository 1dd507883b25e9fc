#pragma once
// What presents the share sheet of a text selection: the canvas's host, asked
// by the text editor.

#include "platform/draw/GFGeometry.h"

class OBObject;

class HXSharePopoverPresenting {
public:
    virtual ~HXSharePopoverPresenting() = default;
    // "presentSharePopoverWithItemProvider:targetRect:": the rectangle in the canvas view.
    virtual void presentSharePopoverWithItemProvider_targetRect(OBObject* itemProvider, GFRect targetRect) = 0;
    virtual void dismissSharePopover() = 0;  // "dismissSharePopover"
};
