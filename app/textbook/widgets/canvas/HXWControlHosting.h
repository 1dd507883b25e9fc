#pragma once
// A widget's rep that hosts controls: the nearest such rep above a control's
// rep (or the canvas controller's delegate) hears when the control's rep joins
// the canvas and before it leaves, with the control's layout, so the widget can
// wire it up. Interactive controls ask it whether they react to touches now.
// The messages are sent by name.

inline constexpr const char* HXWControlHostingProtocol = "HXWControlHosting";
inline constexpr const char* HXWControlRepWasAdded = "control:repWasAdded:";
inline constexpr const char* HXWControlRepWillBeRemoved = "control:repWillBeRemoved:";
inline constexpr const char* HXWControlIsInteractionEnabledForRep = "control:isInteractionEnabledForRep:";  // optional
