#pragma once
// What the books views share as hosts of the firm-press previews: the book a pressed object
// stands for (a series stack's top book), and the presenter that answers for it (the cover
// presenter first, the store presenter when it declines).

#include "platform/core/OBObject.h"
#include "platform/draw/GFGeometry.h"

class FLLibrary;
class FLLibraryAsset;
class FLLibraryPreviewPresenting;
class UXPreviewingContext;
class UXView;
class UXViewController;

// The book a preview shows for the pressed object: the object itself, or for a series container the
// last book of its stack in the library (the default library when none is given); none for an object
// that is no longer valid.
Ref<FLLibraryAsset> flPreviewedBookForObject(OBObject* object, FLLibrary* library);
Ref<OBObject> flPreviewPresenterForBook(FLLibraryAsset* book, FLLibrary* library, UXViewController* origin);
FLLibraryPreviewPresenting* flPreviewPresenting(OBObject* presenter);
// The preview of a pressed object (a library asset): its book's presenter answers the preview, and the
// presenter goes into `presenter` only when a preview came back; none for an invalid object or no preview.
Ref<UXViewController> flPreviewForPressedObject(OBObject* object, FLLibrary* library, UXViewController* origin, UXPreviewingContext* context,
                                               GFPoint location, Ref<OBObject>& presenter);
// The host's forwarding to the presenter it keeps: the will-present news when it answers it; the
// commit, with the preview's presentation controller, after which the host drops it; the dismissal
// when it answers it, dropping it unless committing.
void flPreviewWillPresent(OBObject* presenter, UXViewController* preview, GFPoint location, UXView* source);
void flPreviewCommit(Ref<OBObject>& presenter, UXPreviewingContext* context, UXViewController* controller);
void flPreviewDidDismiss(Ref<OBObject>& presenter, UXViewController* preview, bool committing);
