#pragma once
// The cover and identity of a package, read without building its model: the embedded cover image's package
// path (folder packages only), the book identifier, a contributor and the thinning version, as the
// "book-info-…" keys the cover description reads (it asks "readEmbeddedArtPropertiesFromURL:error:" by name).

#include "platform/core/OBValue.h"

#include <optional>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class PFXEntryArchive;

// "readEmbeddedArtURLWithArchive:toProperties:": false when the container names no package document.
bool hx_readEmbeddedArtURLWithArchive_toProperties(const PFXEntryArchive* archive, OBDictionary* properties);
// "readEmbeddedArtPropertiesFromURL:error:": the cover summary of the package folder or zip at the path; an empty
// one for a path that is no package (reported); nothing, with the error set, when the read fails.
OBValue hx_readEmbeddedArtPropertiesFromURL(const std::string& path, Ref<OBError>* error);
// A manifest href (a URL, percent-encoded) resolved against the package document's path: the package path, no
// leading "/"; none when it has a scheme or climbs out of the package.
std::optional<std::string> hx_coverPathForHref(std::string_view href, std::string_view packageDocument);

void hx_registerBookCoverReading(OBRegistry& r);
