// The picture-book reader's scrubber, previews and scrim.

#include "app/reader/picturebook/FLPictureBookViewController.h"

#include "platform/core/OBRuntime.h"

void FLPictureBookViewController::registerScrubber(OBRegistry&) {}
