#pragma once
// folians-library import FILE [--move]: hands a copy of the file to the
// library's import entry, with the importing source over the untethered books
// plist, as the app does for a document another app shared (EPUB, PDF, and a
// textbook package ".folians" (zipped) through the textbook reader). The file
// is first held to its kind: an EPUB whose container reads and names its
// package document, a PDF that opens with pages (or asks for a password), a
// textbook package that is a folder or a zip. Prints {"assetID", "title",
// "author"} of the imported book. The user's file stays where it was unless
// --move is given and the import succeeds. A file that is no book of its kind,
// or an import that fails, exits 1 with one sentence naming the file and what
// is wrong, and nothing added.

#include <string>

class FLLibrary;

int foliansLibraryImport(FLLibrary* library, const std::string& file, bool move);
