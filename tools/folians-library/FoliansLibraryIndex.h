#pragma once
// folians-library index: feeds the app's "Library" index of the device search once from the
// library, as the app does after launch, then lets the index's items whose books are gone go.
// Prints "<n> books in the index"; with indexing turned off on the device, one line and 1.

class FLLibrary;

int foliansLibraryIndex(FLLibrary* library);
