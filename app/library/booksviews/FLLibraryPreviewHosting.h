#pragma once
// What the books views share as hosts of the firm-press previews: the book a pressed object
// stands for (a series stack's top book), and the presenter that answers for it (the cover
// presenter first, the store presenter when it declines).

#include "platform/core/OBObject.h"

class FLLibrary;
class FLLibraryAsset;
class FLLibraryPreviewPresenting;
class UXViewController;

// The book a preview shows for the pressed object: the object itself, or for a series container the
// last book of its stack in the library (the default library when none is given); none for an object
// that is no longer valid.
Ref<FLLibraryAsset> flPreviewedBookForObject(OBObject* object, FLLibrary* library);
Ref<OBObject> flPreviewPresenterForBook(FLLibraryAsset* book, FLLibrary* library, UXViewController* origin);
FLLibraryPreviewPresenting* flPreviewPresenting(OBObject* presenter);
