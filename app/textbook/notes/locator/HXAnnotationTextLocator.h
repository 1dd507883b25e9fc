#pragma once
// Finds where an annotation's text stands in the open book, through the book's precomputed search index:
// the text with the text around it first, then the text alone, answering the content node and the storage
// that hold it. Used when a book version changed under its annotations.
//
// Making one may wait for the index to load. The wait is bounded: past the time-out it is reported and no
// locator is made, so the caller tries again at the next open. Call it off the main thread.

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

// How long making a locator waits for the book's search index, in seconds of the dispatch clock.
inline constexpr double HXAnnotationTextLocatorIndexLoadTimeout = 30.0;

class HXAnnotationTextLocator : public OBObject {
public:
    // None when the book's index did not load in time or failed to load (both reported). A book without an index
    // gets a locator that places nothing.
    static Ref<HXAnnotationTextLocator> makeWithDocumentRoot(HXDocumentRoot* root,
                                                             double timeout = HXAnnotationTextLocatorIndexLoadTimeout);
    // "initWithDocumentRoot:" on an instance made by name: answers the locator, or none as above.
    Ref<OBObject> initWithDocumentRoot(OBObject* root);

    // "locateAnnotationText:leftContext:rightContext:contentNodeID:storageID:". An empty context is a missing
    // one. The outs are set only when it answers true.
    bool locateAnnotationText_leftContext_rightContext_contentNodeID_storageID(const std::string& text, const std::string& left,
                                                                               const std::string& right, std::string* contentNodeID,
                                                                               std::string* storageID) const;

    const Ref<HXDocumentRoot>& documentRoot() const noexcept { return _documentRoot; }
    void setDocumentRoot(Ref<HXDocumentRoot> root) { _documentRoot = std::move(root); }
    // The root's search index (the search folder's HXModelSearchIndex, reached by name).
    const Ref<OBObject>& searchIndex() const noexcept { return _searchIndex; }
    void setSearchIndex(Ref<OBObject> index) { _searchIndex = std::move(index); }

    static void obRegister(OBRegistry&);

private:
    HXAnnotationTextLocator() = default;
    bool p_loadIndex(double timeout);
    std::string p_cfiForText(const std::string& text, const std::string& left, const std::string& right) const;

    Ref<HXDocumentRoot> _documentRoot;
    Ref<OBObject> _searchIndex;
};
