#pragma once
// The script store's page as a cover animation host and source ("FLBookCoverAnimating"): a book opened
// from a product page flies from the page's artwork, as it flies from a cover on the shelf. The artwork
// is looked up anew at each call (the product lockup's image view); a page without one answers the zero
// frame and no image, and the cover then fades in at the middle of the screen.

#include "platform/draw/GFGeometry.h"
#include "platform/core/OBObject.h"

class OBRegistry;
class UXImage;
class UXImageView;
class VKUIViewController;

// "_artworkImageView": the lockup's image view, or null.
UXImageView* fl_artworkImageView(VKUIViewController* page);
// "coverAnimationSourceFrame": the artwork's bounds in window coordinates; zero without artwork.
GFRect fl_coverAnimationSourceFrame(VKUIViewController* page);
// "coverAnimationSourceImage"
Ref<UXImage> fl_coverAnimationSourceImage(VKUIViewController* page);
// "coverAnimationSourcePrepare" hides the artwork under the flying cover; "coverAnimationSourceFinalize"
// shows it again.
void fl_coverAnimationSourcePrepare(VKUIViewController* page);
void fl_coverAnimationSourceFinalize(VKUIViewController* page);
