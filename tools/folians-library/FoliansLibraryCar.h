#pragma once
// folians-library [--root DIR] car browse [I.J…]
// folians-library [--root DIR] car play I.J… [--for S]
// folians-library [--root DIR] car queue
//
// The car's browse tree as the app builds it (FLPlayableContentManager) over the library with the device's
// media-library audiobooks, one JSON line per entry at the index path (the root without one):
// {"identifier", "title", "playable", "container", "children"} (children a count). An empty library lists only
// "NO_AUDIO_BOOKS"; a path past the end of a list exits 1 saying so.
//
// play and queue run the app's launch headless in folians-library-car (which says how), started in this
// process's place: play opens the entry through the app's book presenter and listens S seconds on the silent
// sink, queue opens the latest book without playing; both print {"assetID", "chapter", "position"}.

#include "FoliansLibraryCarPath.h"

#include <cstdint>
#include <string>
#include <vector>

class FLLibrary;
class OBObject;
template <class T>
class Ref;

// The library's extra source for the car: the media-library audiobooks.
Ref<OBObject> foliansLibraryCarSource();
int foliansLibraryCarBrowse(FLLibrary* library, const std::vector<uint64_t>& path);
// play and queue (the words after "car"): folians-library-car in this process's place, over this root.
int foliansLibraryCarOpen(const std::vector<std::string>& words);
