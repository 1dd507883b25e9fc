#pragma once
// The audiobooks of a ux-render library or bookshelf tree: a book with "kind": "audiobook" (content type 6;
// "pdf" is 3, "book" the default) shows its play control, as when the mini player holds it; "playing": true
// starts it playing. The screen then sits in a host that answers the mini player's status for those books.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>

class OBValue;
class UXViewController;

// The content type a book's "kind" names; false, with the reason, for an unknown kind.
bool contentTypeOfBookKind(const OBValue& book, int16_t& contentType, std::string& error);
// Notes an audiobook of the tree, by asset ID, with whether it plays.
void addShelfAudiobook(const std::string& assetID, bool playing);
// The screen as the window's root: in the mini player's host when the tree has audiobooks, else itself.
Ref<UXViewController> hostShelfAudiobooks(Ref<UXViewController> screen);
