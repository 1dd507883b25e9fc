#pragma once
// The dictionary check before a dictionary screen shows: on older releases,
// when no dictionary is on the device, an alert offers to download some.

class UXReferenceLibraryViewController;

// NO on the newer release; otherwise whether the controller can start the download.
bool _shouldCheckForDictionaries(UXReferenceLibraryViewController* controller);
// Whether a dictionary is installed or on its way, by the device's local asset information.
bool _hasAnyDictionaries(UXReferenceLibraryViewController* controller);
// Presents the download offer when the check applies and no dictionary is there.
void handleMissingDictionaries(UXReferenceLibraryViewController* controller);
