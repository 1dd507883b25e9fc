#pragma once
// The state of one read of a textbook's search index document into its document root's index.

#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/textbook/search/PFQWSearchReadLink.h"

class OBRegistry;

class PFQWSearchIndexState : public PFXXmlStreamReaderState {
public:
    // "initWithEntry:inArchive:documentRoot:": the state even when the entry does not open (then no text reader).
    static Ref<PFQWSearchIndexState> makeWithEntry_inArchive_documentRoot(std::string_view entry, Ref<PFXEntryArchive> archive,
                                                                         HXDocumentRoot* root);

    bool isCancelled() const override { return _link.isCancelled(); }
    void cancelLoad() { _link.cancelLoad(); }
    HXDocumentRoot* hxDocumentRoot() const;
    OBObject* loadDelegate() const { return _link.loadDelegate(); }
    void setLoadDelegate(OBObject* delegate) { _link.setLoadDelegate(delegate); }

    static void obRegister(OBRegistry&);

private:
    PFQWSearchIndexState() = default;
    PFQWSearchReadLink _link;
};
