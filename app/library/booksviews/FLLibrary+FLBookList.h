#pragma once
// What the library's lists ask of the library beyond its own operations: renaming a book the
// user edits in place, and the books a series stack shows.

#include "platform/core/OBObject.h"

#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBRegistry;

// "updateLibraryAssetWithID:withTitle:": the book with the asset ID (else the temporary asset ID)
// takes the title, in one named update of the library; nothing for an unknown book.
void updateLibraryAssetWithID_withTitle(FLLibrary* library, const std::string& assetID, const std::string& title);
// "seriesStackBooksForBook:": the books a series container's stack shows (its owned, shown books by
// series order, at most 3), the top one last.
std::vector<Ref<FLLibraryAsset>> seriesStackBooksForBook(FLLibrary* library, FLLibraryAsset* container);

void flRegisterLibraryBookList(OBRegistry& r);
