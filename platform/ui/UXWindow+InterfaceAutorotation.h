#pragma once
// The window's private switch that holds the interface still: while any begin
// on a window is unmatched by an end, that window refuses to turn the interface
// (an animation that moves layers between screen places asks it, so a turn
// cannot pull the ground from under it). Main thread only.

class UXWindow;

void beginDisablingInterfaceAutorotation(UXWindow* window);
// An end without a begin is ignored.
void endDisablingInterfaceAutorotation(UXWindow* window);
bool isInterfaceAutorotationDisabled(const UXWindow* window);
