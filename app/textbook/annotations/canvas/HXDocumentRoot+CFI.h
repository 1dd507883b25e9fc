#pragma once
// The document root's answers about CFI strings, the locations annotations are
// stored with: the storage anchor, content node, page index and text storage a
// CFI names, and, for a location the book no longer has, the anchor of the
// nearest shorter CFI that still resolves. A book made from EPUB without
// reflowable pagination has no CFI resolution: every answer is none (the
// not-found page). The resolution itself is the importer's
// "modelStorageAnchorForCfi:shallow:error:", installed on the root by name.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class HXDocumentRoot;
class HXModelContentNode;
class HXModelStorageAnchor;
class HXWPStorage;
class OBError;
class OBRegistry;

inline constexpr std::string_view HXDocumentRootCFIErrorDomain = "HXDocumentRootCFIErrorDomain";
// CFIs come from stored and synced records: a longer one (UTF-16 units) names nothing.
inline constexpr uint64_t HXDocumentRootMaximumCFILength = 4096;

// The guard: whether the book resolves CFIs at all.
bool hasCFIResolution(HXDocumentRoot* root);
// "modelStorageAnchorForCfi:error:"
Ref<HXModelStorageAnchor> modelStorageAnchorForCfi_error(HXDocumentRoot* root, const std::string& cfi, Ref<OBError>* error);
// "contentNodeForCfi:error:": the shallow resolution's content node.
Ref<HXModelContentNode> contentNodeForCfi_error(HXDocumentRoot* root, const std::string& cfi, Ref<OBError>* error);
// "anchorForCFIString:coarsenIfNeeded:": with coarsening, each shorter CFI (one step less each time, never
// more tries than the CFI has steps) until one resolves.
Ref<HXModelStorageAnchor> anchorForCFIString_coarsenIfNeeded(HXDocumentRoot* root, const std::string* cfi, bool coarsen);
// "anchorForNthInstance:ofSearchString:afterCFIString:coarsenIfNeeded:"
Ref<HXModelStorageAnchor> anchorForNthInstance_ofSearchString_afterCFIString_coarsenIfNeeded(
    HXDocumentRoot* root, uint64_t n, const std::string& searchString, const std::string& cfi, bool coarsen);
// "absolutePageIndexForCFI:": not found (reported) when it does not resolve.
uint64_t absolutePageIndexForCFI(HXDocumentRoot* root, const std::string& cfi);
// "storageForCFI:": the text storage of the anchor in the paginated presentation; none (reported when
// the CFI does not resolve) otherwise.
Ref<HXWPStorage> storageForCFI(HXDocumentRoot* root, const std::string& cfi);

void hxRegisterDocumentRootCFI(OBRegistry& r);
