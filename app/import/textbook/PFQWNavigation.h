#pragma once
// The navigation document (NCX) read into the book's skeleton: the root node, one
// container per chapter, one content node per distinct document of a chapter,
// the table of contents' tiles and entries with their page indexes, and the
// glossary's entries; the NCX additions property list adds per-navPoint settings.
// Nested navPoints and the detaching of an old tree walk with their own stacks,
// so nesting costs no call depth; at most PFQWPackageState::kMaximumItems navPoints
// outside the glossary and kMaximumGlossaryEntries inside it (the rest skipped, logged).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <string>

class HXModelContentNode;
class HXModelNode;
class OBRegistry;
class PFQWNavigationState;
class PFQWPackageState;
class RVPData;

inline constexpr uint64_t PFQWNotFound = uint64_t(INT64_MAX);

class PFQWNavigation : public OBObject {
public:
    static constexpr size_t kMaximumGlossaryEntries = 100'000;
    // An NCX additions plist longer than this is refused as an invalid one is, unread.
    static constexpr uint64_t kMaximumNcxAdditionsBytes = 8ull << 20;
    // "readDocumentWithState:", "updateDocumentWithState:"
    static bool readDocumentWithState(PFQWPackageState* state);
    static bool updateDocumentWithState(PFQWPackageState* state);
    static bool loadDocumentStructureWithState_isUpdate(PFQWPackageState* state, bool update);
    // "cacheAndTrimNode:inState:": every content node recorded by GUID, every node detached.
    static void cacheAndTrimNode_inState(HXModelNode* node, PFQWNavigationState* state);
    // "listNumberTypeForString:"
    static int32_t listNumberTypeForString(const std::string& text);
    // "imageFromEntry:packageState:": a package path's bytes, read through the archive.
    static Ref<RVPData> imageFromEntry_packageState(const std::string& entry, PFQWPackageState* state);
    // A setting's page count or start number: the not-found value when absent, of another
    // type, negative or past the signed 64-bit range.
    static uint64_t countSetting(const OBValue& value, uint64_t fallback);

    static void obRegister(OBRegistry&);

private:
    PFQWNavigation() = default;
};
