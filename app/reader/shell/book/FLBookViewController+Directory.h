#pragma once
// The reader's directory screens, made by name (they belong to the page-turning
// subsystem, which the shell does not link): each one set up for this reader's
// book, theme, pagination and layout direction, the reader as its directory
// delegate.

#include "platform/core/OBObject.h"

#include <string_view>

class FLBookViewController;

// A directory screen of the class and content type; none when the class is not registered.
Ref<OBObject> flDirectoryPage(FLBookViewController* reader, std::string_view className, int64_t contentType);
// The book's contents: the vertical page for a book whose contents run vertically (where it is registered),
// else the list.
Ref<OBObject> flContentsDirectoryPage(FLBookViewController* reader);
