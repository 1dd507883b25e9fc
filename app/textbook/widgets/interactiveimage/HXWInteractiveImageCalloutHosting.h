#pragma once
// What a placard's rep asks the rep that hosts it (the interactive image's
// rep, found by protocol as an ancestor rep or the stage's delegate), by name:
// where a picture point lands on the overlay canvas, whether a move of the
// stage is being set up and how long it runs, whether the stage is being
// dragged, and that the placard was pressed.

inline constexpr const char* HXWInteractiveImageCalloutHostingProtocol = "HXWInteractiveImageCalloutHosting";
inline constexpr const char* HXWInteractiveImageCalloutConvertPoint = "interactiveImageCallout:convertContentPointToUnscaledOverlayPoint:";
inline constexpr const char* HXWInteractiveImageCalloutIsAnimating = "interactiveImageCalloutIsAnimating:";
inline constexpr const char* HXWInteractiveImageCalloutZoomAnimationDuration = "interactiveImageCalloutZoomAnimationDuration:";
inline constexpr const char* HXWInteractiveImageCalloutIsScrollViewDragging = "interactiveImageCalloutIsScrollViewDragging:";
inline constexpr const char* HXWInteractiveImageCalloutPressed = "interactiveImageCalloutPressed:";
