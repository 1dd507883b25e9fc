#pragma once
// What every store controller does in the book app (registered on the store
// UI's view controller, found by name): children hear appearance only from
// their controller, overlays close on request, and the store's pages show no
// library button of their own. Before Quillrun the store's item is placed
// for the library button: a page in the store's top navigation controller
// puts it at the left (tablet) or the right (phone).

class UXBarButtonItem;
class UXNavigationItem;
class VUViewController;

bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers(VUViewController* controller);
// Only for a controller in a navigation controller with overlays: each one closes at once, the selected
// one too when asked.
void closeOverlays(VUViewController* controller, bool includingSelected);
void closeSecondaryOverlays(VUViewController* controller);
// None: the store's pages show no library button.
UXBarButtonItem* libraryButton(VUViewController* controller);
UXNavigationItem* navigationItem(VUViewController* controller);
