#pragma once
// folians-library [--root DIR] car browse [I.J…]
//
// The car's browse tree as the app builds it (FLPlayableContentManager) over the library with the device's
// media-library audiobooks, one JSON line per entry at the index path (the root without one):
// {"identifier", "title", "playable", "container", "children"} (children a count). An empty library lists only
// "NO_AUDIO_BOOKS"; a path past the end of a list exits 1 saying so.

#include <cstdint>
#include <string>
#include <vector>

class FLLibrary;
class OBObject;
template <class T>
class Ref;

// The library's extra source for the car: the media-library audiobooks.
Ref<OBObject> foliansLibraryCarSource();
// An index path "I.J…": false for words that are not one.
bool foliansLibraryCarPath(const std::string& text, std::vector<uint64_t>* path);
int foliansLibraryCarBrowse(FLLibrary* library, const std::vector<uint64_t>& path);
