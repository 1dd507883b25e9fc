#pragma once
// A step that puts a view (or a window) back as it was, kept on the view until
// it is run: what the raised-view additions leave behind when they move a view
// above the status bar. A view holds at most one.

#include <functional>

class UXView;

// "stateRestoreBlock": null when the view has none.
std::function<void()> hx_stateRestoreBlock(const UXView* view);
// "setStateRestoreBlock:": an empty function clears it.
void hx_setStateRestoreBlock(UXView* view, std::function<void()> block);
bool hx_hasStateRestoreBlock(const UXView* view);
// "hx_restoreState": runs the view's step and clears it; without one it reports and does nothing.
void hx_restoreState(UXView* view);
