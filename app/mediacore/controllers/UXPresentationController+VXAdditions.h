#pragma once
// Whether a presentation covers the screen: every style but an unadapted popover.

class UXPresentationController;

// Reports (and answers NO) when the controller is not presented yet.
bool vx_isFullScreen(UXPresentationController* presentation);
