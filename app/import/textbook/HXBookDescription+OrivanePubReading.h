#pragma once
// The book summary read from a package without building its model: the package document's metadata (title,
// author, publisher, identifiers, versions, language) and the display options' orientation lock, as the
// "book-info-…" keys the book description reads (it asks "readBookPropertiesFromURL:error:" by name).

#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class PFXEntryArchive;

inline constexpr std::string_view HXBookDescriptionImportDomain = "com.orivane.Folians.Compatibility.FoliansImport";

// "containsUnknownContentVersions:": "{feature=version;…}" naming a feature this reader lacks or a newer version.
bool hx_containsUnknownContentVersions(std::string_view text);
// "readOpfMetadataWithArchive:toProperties:": false when the container names no package document.
bool hx_readOpfMetadataWithArchive_toProperties(const PFXEntryArchive* archive, OBDictionary* properties);
// "readBookPropertiesFromURL:error:": the summary of the package folder at the path; an empty one for a folder
// that is no package (reported); nothing, with the error set, when the read fails.
OBValue hx_readBookPropertiesFromURL(const std::string& path, Ref<OBError>* error);

void hx_registerBookDescriptionReading(OBRegistry& r);
