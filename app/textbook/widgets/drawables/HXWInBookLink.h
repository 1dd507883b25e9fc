#pragma once
// A widget's link into its own book: an expanded widget hands it to the expanded view
// controller above it; on the page the canvas controller follows it on a later turn, so
// the widget's own event ends first. Answers whether the link was taken.

#include "app/textbook/widgets/HXWAsk.h"
#include "app/textbook/widgets/drawables/HXWExpandedViewController.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"

inline bool hxwFollowInBookLink(OBObject* canvasController, bool expanded, OBURL* url) {
    if (expanded) {
        OBObject* presenter = hxwAsk<OBObject*>(canvasController, "delegate");
        if (!presenter || !obConformsToProtocol(presenter, HXWExpandedViewControllerProtocol)) return false;
        hxwTell(presenter, "handleHyperlinkWithURL:", url);
        return true;
    }
    Ref<OBObject> heldICC(canvasController);
    Ref<OBURL> heldURL(url);
    obDispatchAsync(obDispatchGetMainQueue(), [heldICC, heldURL] { hxwTell(heldICC.get(), "handleHyperlinkWithURL:", heldURL.get()); });
    return true;
}
