#pragma once
// The hook through which a view in a toolbar hears whether the toolbar has its
// compact (mini-bar) height. A plain view does nothing; toolbar buttons and
// segmented controls elsewhere register their own "VXToolbarUpdateForMiniBarState:".

class OBRegistry;
class UXView;

// Sent through the runtime, so a class's own answer runs.
void VXToolbarUpdateForMiniBarState(UXView* view, bool miniBar);
