#pragma once
// What the reveal-TOC pan asks and tells the screen that owns the table of
// contents (the book view), in this order: whether a reveal may start, that it
// starts, the view the thumbnail's rect is in and that rect, how far the shrink
// has gone at every step, how it ends (revealed or sprung back), that the
// contents are reached after a completed reveal, and the end. Every message is
// required.

#include "platform/draw/GFGeometry.h"

class OBRegistry;
class UXView;

class HXRevealTOCDelegate {
public:
    virtual ~HXRevealTOCDelegate() = default;
    virtual bool canRevealTOC() = 0;                                      // "canRevealTOC"
    virtual void willRevealTOC() = 0;                                     // "willRevealTOC"
    virtual UXView* unmovingViewForRevealingTOC() = 0;                    // "unmovingViewForRevealingTOC"
    virtual GFRect pageTargetRectForRevealingTOC() = 0;                   // "pageTargetRectForRevealingTOC"
    virtual void revealTOCByAmount(double amount) = 0;                    // "revealTOCByAmount:", 0..1
    virtual void revealTOCAnimated_duration(bool animated, double seconds) = 0;    // "revealTOCAnimated:duration:"
    virtual void unrevealTOCAnimated_duration(bool animated, double seconds) = 0;  // "unrevealTOCAnimated:duration:"
    virtual void didRevealTOC() = 0;                                      // "didRevealTOC"
    virtual void endRevealTOC() = 0;                                      // "endRevealTOC"

    static void obRegisterProtocol(OBRegistry& r);
};
