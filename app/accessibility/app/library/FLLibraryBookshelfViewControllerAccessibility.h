#pragma once
// The parts of a cover's label, as the bookshelf's category makes them (each part bounded by the joiner).
#include "platform/core/OBObject.h"

#include <string>

// The book's title and author, title first.
std::string FLAXCoverTitleAndAuthor(const OBObject* book);
// What kind of book the shelf says it is; empty for a series' folder.
std::string FLAXCoverKind(OBObject* shelf, const OBObject* book);
// The label with the kind after it.
std::string FLAXCoverLabelWithKind(const std::string& label, const std::string& kind);
