#pragma once
// folians-library import FILE: hands the file to the library's import entry,
// with the importing source over the untethered books plist, as the app does
// for a document another app shared (EPUB, PDF, audiobook, and a textbook
// package ".folians" (zipped) through the textbook reader). Prints {"assetID", "title"} of the
// imported book; a file no source takes, or an import that fails, exits 1
// with nothing added.

#include <string>

class FLLibrary;

int foliansLibraryImport(FLLibrary* library, const std::string& file);
