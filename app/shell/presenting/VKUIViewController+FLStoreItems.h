#pragma once
// A product page's lockup opens its book: the tap hands the product, as a store item, to the store-page
// framework's item presenter (the book flow), with the page as the cover animation's host and source, so the
// book flies from the page's artwork.

#include "platform/core/OBObject.h"

class SPUIItemDescription;
class VKUIViewController;

// The page's lockup as a store item ({"id", "title", "artworkURL", "url", "sampleDownloadURL"} as a lookup's
// "id", "name", "artwork", "url" and "sampleDownloadURL"); null when it names no store identifier.
Ref<SPUIItemDescription> fl_productLockupItem(VKUIViewController* page);
// "productLockupSelected"
void fl_productLockupSelected(VKUIViewController* page);
