#pragma once
// The nearest transitioning navigation controller above a controller.

class UXViewController;
class VXTransitioningNavigationController;

// Walks up the parent chain; nil when there is none.
VXTransitioningNavigationController* transitioningNavigationController(const UXViewController* controller);
