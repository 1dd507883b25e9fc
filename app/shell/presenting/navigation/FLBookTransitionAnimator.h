#pragma once
// The cover-to-book animator of a push or pop that opens or closes a book container: the container's own
// animator for its book, with the cover flying from (or back to) its cell when the other side is the library
// screen, else a plain board fading in the middle. None when neither side is a book container.

#include "platform/core/OBObject.h"

class UXImage;
class UXViewController;

Ref<OBObject> flBookTransitionAnimator(bool opening, UXViewController* from, UXViewController* to);
// A cover for the animators when the book and the shelf bring none: a plain board of a book's shape.
Ref<UXImage> flPlainBookCover();
