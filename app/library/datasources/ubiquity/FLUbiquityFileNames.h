#pragma once
// The names and places the cloud-documents source checks: names and URLs come from
// other devices and from a file read back each launch, so each is used only as a
// plain entry of the folder it belongs in, never through a link.

#include "platform/core/OBURL.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kFLUbiquityUnzippedBooksFolderName = "unzipped-books";
// The books-plist key of the explicit flag (the one VXLibraryPlist's isExplicitContentFromPlistEntry reads).
inline constexpr std::string_view kFLUbiquityPlistExplicitKey = "isExplicit";

// The key a URL is known by in the maps: its file path without a closing "/", else its absolute string.
std::string FLUbiquityURLKey(const OBURL* url);
// One component: not empty, ".", "..", and without "/" or NUL.
bool FLUbiquityIsPlainName(std::string_view name);
// A file URL whose path, as given, is folder + "/" + a plain name, the folder's real place is
// itself (no link on the way) and the entry, when it exists, is no link.
bool FLUbiquityIsDirectEntry(const OBURL* url, const std::string& folder);
// The name of a book's unzipped copy: the cloud file's last component when plain, else the
// SHA-256 of the asset ID in hexadecimal.
std::string FLUbiquityUnzippedCopyName(const OBURL* cloudURL, const std::string& assetID);
// The bytes under a folder (files and folders, found without following links), summed
// without overflow, stopping as soon as the sum exceeds `stopAbove`.
uint64_t FLUbiquityFolderSize(const std::string& folder, uint64_t stopAbove);
// The name a book moved into the container takes before its extension: the preferred name (or
// the file's name with its extension) without illegal characters, punctuation and
// "/\?%*|\"<>:-#" (underscore and hyphen stay), runs of spaces made one, cut to leave room for
// the extension in 255, "unknown" (the localised "DEFAULT_UBIQUITY_FILENAME") when nothing is left.
std::string FLUbiquityCleanedFileName(const std::string& preferred, const std::string& fileName);
