#pragma once
// What the file manager answers about Skyvault: the container's URL, whether an item is
// a cloud item, moving in and out, downloading and evicting, promised items and their
// physical files, the identity token, and the thumbnail resource a URL keeps. Each works
// on the sync engine of the current device root.

#include "platform/core/OBData.h"
#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <optional>
#include <string_view>

class OBFileManager;
class PSSkyvaultSyncEngine;

// The key of the 1024 × 1024 image in a URL's thumbnail dictionary.
inline constexpr std::string_view PSThumbnail1024x1024SizeKey = "PSThumbnail1024x1024SizeKey";

// "URLForUbiquityContainerIdentifier:": the container's folder, none when signed out or
// opted out; the first answer starts the engine of the process.
Ref<OBURL> psURLForUbiquityContainerIdentifier(OBFileManager* fm, std::string_view identifier);
// "isUbiquitousItemAtURL:": an item (or a promised item) inside a container.
bool psIsUbiquitousItemAtURL(OBFileManager* fm, const OBURL* url);
// "setUbiquitous:itemAtURL:destinationURL:error:": yes moves the item into the container
// at the destination, no moves it out to the destination and takes it from the cloud.
bool psSetUbiquitous_itemAtURL_destinationURL_error(OBFileManager* fm, bool ubiquitous, const OBURL* item,
                                                    const OBURL* destination, Ref<OBError>* error);
bool psStartDownloadingUbiquitousItemAtURL_error(OBFileManager* fm, const OBURL* url, Ref<OBError>* error);
bool psEvictUbiquitousItemAtURL_error(OBFileManager* fm, const OBURL* url, Ref<OBError>* error);
// "ubiquityIdentityToken": none when signed out or opted out.
std::optional<OBData> psUbiquityIdentityToken(OBFileManager* fm);

// A promised item is a cloud item whose content is not on the device; its physical URL is
// its placeholder.
bool psIsUbiquitousPromiseURL(const OBURL* url);
Ref<OBURL> psPhysicalURLForPromiseURL(const OBURL* url);
Ref<OBURL> psPromiseURLForPhysicalURL(const OBURL* url);

// The thumbnail-dictionary resource: the image under PSThumbnail1024x1024SizeKey.
std::optional<OBDictionary> psThumbnailDictionaryForURL(const OBURL* url, Ref<OBError>* error = nullptr);
bool psSetThumbnailDictionaryForURL(const OBURL* url, const OBDictionary& thumbnails, Ref<OBError>* error = nullptr);
