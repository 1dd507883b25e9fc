/*
 * Turns CFI strings into places in the book: anchors, content nodes, storages and page indexes.
 * Each lookup first checks that the root can resolve CFIs at all, then passes through resolve,
 * which limits the length and calls the importer by selector. A root that cannot resolve gives an
 * empty answer quietly, whereas the page and storage lookups report a CFI that fails on a root
 * that can. The coarsening lookup retries with ever shorter parents, and the text search starts
 * from the anchor it finds.
 */
#include "HXDocumentRoot+CFI.h"

#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPresentationType.h"
#include "app/textbook/model/HXSimpleCFI.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

OB_REGISTERS_FN(hxRegisterDocumentRootCFI);

namespace {

enum : int64_t { kCFITooLong = 1 };

// An error can be missing even after a failure, since resolve leaves it unset when the importer's
// selector is not answered.
std::string describe(const Ref<OBError>& error) { return error ? error->localizedDescription() : std::string("(none)"); }

// The importer's resolution, by name; none while the importer is not linked.
Ref<HXModelStorageAnchor> resolve(HXDocumentRoot* root, const std::string& cfi, bool shallow, Ref<OBError>* error) {
    // The limit counts UTF-16 units, not the bytes of the string: an "é" in UTF-8 is two bytes but
    // one unit. A CFI of exactly the maximum length is still resolved.
    if (obUTF16Length(cfi) > HXDocumentRootMaximumCFILength) {
        if (error) *error = OBError::make(std::string(HXDocumentRootCFIErrorDomain), kCFITooLong, "The location is too long to resolve.");
        return nullptr;
    }
    static const OBSel sel = obSel("modelStorageAnchorForCfi:shallow:error:");
    // The error is left untouched here, so a caller that passes one must still test the anchor
    // itself.
    if (!obRespondsToSelector(root, sel)) return nullptr;
    return obSend<Ref<HXModelStorageAnchor>>(root, sel, cfi, shallow, error);
}

// For lookups where failure is an expected outcome, as while coarsening: the error is dropped and
// nothing is reported here.
Ref<HXModelStorageAnchor> resolveQuietly(HXDocumentRoot* root, const std::string& cfi) {
    Ref<OBError> ignored;
    return modelStorageAnchorForCfi_error(root, cfi, &ignored);
}

}  // namespace

// False for a null root and for an EPUB without a reflowable pagination controller. A book that is
// not an EPUB resolves with or without that controller.
bool hasCFIResolution(HXDocumentRoot* root) { return root && !(root->isEPUB() && !root->reflowablePaginationController()); }

Ref<HXModelStorageAnchor> modelStorageAnchorForCfi_error(HXDocumentRoot* root, const std::string& cfi, Ref<OBError>* error) {
    return hasCFIResolution(root) ? resolve(root, cfi, false, error) : nullptr;
}

// Passes shallow as true, unlike the anchor lookup, since only the content node is taken from the
// anchor.
Ref<HXModelContentNode> contentNodeForCfi_error(HXDocumentRoot* root, const std::string& cfi, Ref<OBError>* error) {
    if (!hasCFIResolution(root)) return nullptr;
    Ref<HXModelStorageAnchor> anchor = resolve(root, cfi, true, error);
    return anchor ? anchor->contentNode() : nullptr;
}

// The CFI comes as a pointer so that null can stand for no CFI; an empty string is still tried.
Ref<HXModelStorageAnchor> anchorForCFIString_coarsenIfNeeded(HXDocumentRoot* root, const std::string* cfi, bool coarsen) {
    if (!cfi || !hasCFIResolution(root)) return nullptr;
    if (Ref<HXModelStorageAnchor> anchor = resolveQuietly(root, *cfi)) return anchor;
    // An overlong CFI has already failed in resolve; stopping here also keeps it from being parsed
    // and shortened step by step.
    if (!coarsen || obUTF16Length(*cfi) > HXDocumentRootMaximumCFILength) return nullptr;
    const size_t hash = cfi->find('#');
    // Whatever stands before the "#" is dropped: "book#epubcfi(/6/2)" is read from
    // "#epubcfi(/6/2)" on. The retries below therefore carry no such prefix either.
    std::optional<std::string> path = HXSimpleCFI::pathStringFromFragment(hash == std::string::npos ? *cfi : cfi->substr(hash));
    if (!path) return nullptr;
    Ref<HXSimpleCFI> start = HXSimpleCFI::simpleCFIWithString(*path);
    // Each parent is one step shorter: the CFI's own steps bound the tries, whatever a parent answers.
    for (size_t tries = start ? start->components().size() : 0; tries > 0 && !path->empty(); --tries) {
        Ref<HXSimpleCFI> parsed = HXSimpleCFI::simpleCFIWithString(*path);
        Ref<HXSimpleCFI> parent = parsed ? parsed->parent() : nullptr;
        // A missing parent, or one equal to the current path, means no shorter place is left, so
        // the loop would only repeat itself.
        if (!parent || parent->cfiString() == *path) break;
        *path = parent->cfiString();
        // Parents are tried from the longest to the shortest, so the first hit is the closest
        // enclosing place that resolves.
        if (Ref<HXModelStorageAnchor> anchor = resolveQuietly(root, HXSimpleCFI::fragmentFromPathString(*path))) return anchor;
    }
    return nullptr;
}

Ref<HXModelStorageAnchor> anchorForNthInstance_ofSearchString_afterCFIString_coarsenIfNeeded(
    HXDocumentRoot* root, uint64_t n, const std::string& searchString, const std::string& cfi, bool coarsen) {
    Ref<HXModelStorageAnchor> anchor = anchorForCFIString_coarsenIfNeeded(root, &cfi, coarsen);
    if (!anchor) return nullptr;
    // The content node is asked first and its answer is final, even when it is null; the glossary
    // entry is tried only for an anchor without a node. n is handed on unchanged.
    if (Ref<HXModelContentNode> node = anchor->contentNode())
        return node->storageAnchorAfterAnchor_forNthInstance_ofSearchString_presentationType(
            anchor, n, searchString, HXPresentationType::paginatedPresentationTypeInContext(root->context()).get());
    static const OBSel glossarySel = obSel("storageAnchorAfterAnchor:forNthInstance:ofSearchString:");
    // The entry is asked by name and its answer comes back boxed; the cast turns an object of
    // another class into null.
    if (const Ref<OBObject>& entry = anchor->glossaryEntry(); entry && obRespondsToSelector(entry.get(), glossarySel))
        return obCast<HXModelStorageAnchor>(
            obSendBoxed(entry.get(), glossarySel, {OBValue(Ref<OBObject>(anchor)), OBValue(n), OBValue(searchString)}).object());
    // Also reached when there is a glossary entry that does not answer the selector.
    RVU_ASSERT_FAILURE("-[HXDocumentRoot(CFI) anchorForNthInstance:ofSearchString:afterCFIString:coarsenIfNeeded:]",
              "expected anchor to contentNode or to glossaryEntry, got %@", anchor->description());
    return nullptr;
}

uint64_t absolutePageIndexForCFI(HXDocumentRoot* root, const std::string& cfi) {
    // Checked here although the anchor lookup checks it too: otherwise a root that cannot resolve
    // would look like a failed lookup and be reported.
    if (!hasCFIResolution(root)) return OBNotFound;
    Ref<OBError> error;
    Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForCfi_error(root, cfi, &error);
    if (!anchor) {
        RVU_ASSERT_FAILURE("-[HXDocumentRoot(CFI) absolutePageIndexForCFI:]", "failed to lookup anchor for CFI %@ with error: %@", cfi,
                  describe(error));
        return OBNotFound;
    }
    return absolutePageIndexForStorageAnchor(root, anchor.get());
}

Ref<HXWPStorage> storageForCFI(HXDocumentRoot* root, const std::string& cfi) {
    if (!hasCFIResolution(root)) return nullptr;
    Ref<OBError> error;
    Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForCfi_error(root, cfi, &error);
    if (!anchor) {
        RVU_ASSERT_FAILURE("-[HXDocumentRoot(CFI) storageForCFI:]", "failed to lookup anchor for CFI with error: %@", describe(error));
        return nullptr;
    }
    return anchor->storage();
}

// The lambdas take the strings by value, so the address passed to the coarsening lookup is never
// null when it is called by selector. The error pointer is handed on as the caller gave it, and
// resolve accepts null there.
void hxRegisterDocumentRootCFI(OBRegistry& r) {
    r.extend("HXDocumentRoot")
        .function("modelStorageAnchorForCfi:error:", +[](OBObject* self, OBSel, std::string cfi, Ref<OBError>* error) {
            return modelStorageAnchorForCfi_error(static_cast<HXDocumentRoot*>(self), cfi, error);
        })
        .function("contentNodeForCfi:error:", +[](OBObject* self, OBSel, std::string cfi, Ref<OBError>* error) {
            return contentNodeForCfi_error(static_cast<HXDocumentRoot*>(self), cfi, error);
        })
        .function("anchorForCFIString:coarsenIfNeeded:", +[](OBObject* self, OBSel, std::string cfi, bool coarsen) {
            return anchorForCFIString_coarsenIfNeeded(static_cast<HXDocumentRoot*>(self), &cfi, coarsen);
        })
        .function("anchorForNthInstance:ofSearchString:afterCFIString:coarsenIfNeeded:",
                  +[](OBObject* self, OBSel, uint64_t n, std::string search, std::string cfi, bool coarsen) {
                      return anchorForNthInstance_ofSearchString_afterCFIString_coarsenIfNeeded(
                          static_cast<HXDocumentRoot*>(self), n, search, cfi, coarsen);
                  })
        .function("absolutePageIndexForCFI:", +[](OBObject* self, OBSel, std::string cfi) {
            return absolutePageIndexForCFI(static_cast<HXDocumentRoot*>(self), cfi);
        })
        .function("storageForCFI:", +[](OBObject* self, OBSel, std::string cfi) {
            return storageForCFI(static_cast<HXDocumentRoot*>(self), cfi);
        });
}
