#pragma once
// What the document root answers about the book as a whole: the page index of
// a storage anchor, a page's tiny thumbnail from the table of contents, the
// model's identity strings (document version, model URL), the store's
// metadata file beside the package ("MelodexMetadata.plist") with its item ID
// and release year, and whether the book reads in portrait only. The
// re-pagination controller is reached through the root's weak reference, by
// selector.

#include "platform/core/OBValue.h"
#include "platform/draw/GFImage.h"

#include <optional>
#include <string>

class HXDocumentRoot;
class HXModelStorageAnchor;
class HXPageLocation;
class OBRegistry;

// The metadata file is read only when it is a regular file (no link) of at most this size.
inline constexpr uint64_t HXBookMetadataMaximumSize = 1 << 20;

// "absolutePageIndexForStorageAnchor:": not found for none, or for a node without results.
uint64_t absolutePageIndexForStorageAnchor(HXDocumentRoot* root, const HXModelStorageAnchor* anchor);
// "thumbnailImageForAbsolutePageIndex:": the page's tiny thumbnail, decoded within the drawing layer's
// limits; none for an index past the tiles or their thumbnails, or data that is no image.
// "absolutePageIndexForLocation:": the location's own page, or for a book made from EPUB (whose pages
// change with the reader's page and font size) the page its place in the text lies on now.
uint64_t absolutePageIndexForLocation(HXDocumentRoot* root, const HXPageLocation* location);
// "pageNumberStringForLocation:": the page's display number in the paginated presentation.
std::string pageNumberStringForLocation(HXDocumentRoot* root, const HXPageLocation* location);
// "sectionTitleStringForLocation:": the short title (snippet) of the section holding the page.
std::string sectionTitleStringForLocation(HXDocumentRoot* root, const HXPageLocation* location);
// "sectionNumberStringForLocation:": the identifier of the location's navigation unit; none without one.
std::optional<std::string> sectionNumberStringForLocation(HXDocumentRoot* root, const HXPageLocation* location);
Ref<GFImage> thumbnailImageForAbsolutePageIndex(HXDocumentRoot* root, uint64_t index);
bool hasThumbnailImageForAbsolutePageIndex(HXDocumentRoot* root, uint64_t index);
// "docVersion": "<authored version>@<timestamp>", "@<timestamp>", the version alone, or "0".
std::string docVersion(HXDocumentRoot* root);
// "modelURL": "opub:///<isbn>/<uniquifier>/<docVersion>", a missing part "0".
std::string modelURL(HXDocumentRoot* root);
// "bookMetadata": the dictionary of the book folder's metadata file, read on every call; none without one.
std::optional<OBDictionary> bookMetadata(HXDocumentRoot* root);
// "storeItemID": the metadata's "itemId" as a string, kept once found.
std::optional<std::string> storeItemID(HXDocumentRoot* root);
bool isStoreBook(HXDocumentRoot* root);
// "yearFromReleaseDate": a date's Gregorian year in GMT, or a string's first four characters.
std::optional<std::string> yearFromReleaseDate(HXDocumentRoot* root);
bool isPortraitOnlyBook(HXDocumentRoot* root);

// Called by the root class's own registration.
void hxRegisterDocumentRootPageLabels(OBRegistry& r);
