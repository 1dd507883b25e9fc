#pragma once
// The importer's entry points on the document root: the package structure read
// (the opener calls "readStructureFromURL:error:" by name), its update form, CFI
// resolution to a storage anchor, and model links to package items. The
// background-reader counting and its cancel are the root's own.
//
// A package that passes a limit (entry sizes, item counts, the zip archive's
// limits) fails with the import error naming the limit and the entry.

#include "platform/core/OBObject.h"

#include <string>

class HXDocumentRoot;
class HXModelLink;
class HXModelStorageAnchor;
class OBError;
class OBRegistry;

inline constexpr std::string_view HXCFIImportDomain = "com.orivane.Deskora.Compatibility.CFIImport";

// "readStructureFromURL:error:": chooses the presentation types, then reads. The opener's
// packages are folders; `allowArchive` (the tool's probe) opens a zip too.
bool hx_readStructureFromURL(HXDocumentRoot* root, const std::string& url, Ref<OBError>* error, bool allowArchive = false);
// "readStructureFromURL:updateOnly:error:", "updateStructureFromURL:error:"
bool hx_readStructureFromURL_updateOnly(HXDocumentRoot* root, const std::string& url, bool updateOnly, Ref<OBError>* error,
                                        bool allowArchive = false);
// "modelLinkWithItemPath:dirPath:fragment:"
Ref<HXModelLink> hx_modelLinkWithItemPath(HXDocumentRoot* root, const std::string& itemPath, const std::string& dirPath,
                                          const std::string* fragment);
// "modelStorageAnchorForCfi:shallow:error:"
Ref<HXModelStorageAnchor> hx_modelStorageAnchorForCfi(HXDocumentRoot* root, const std::string& cfi, bool shallow,
                                                      Ref<OBError>* error);

// Registers the category on the model's HXDocumentRoot.
void hx_registerCFIImport(OBRegistry& registry);
