#pragma once
// What the library screen asks of a book that the library's records do not
// store as such: whether it came from the store, may be deleted here, and can
// be fetched again after its copy is removed.

class FLLibraryAsset;

// A store book: its store identifier is set and not "0".
bool flHasStoreID(FLLibraryAsset* asset);
// Every valid book except the store's offers shown in a series.
bool isDeletable(FLLibraryAsset* asset);
// A store book, or a book the user keeps in the cloud documents container.
bool canRedownload(FLLibraryAsset* asset);
