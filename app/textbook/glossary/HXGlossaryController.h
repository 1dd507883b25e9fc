#pragma once
// The glossary's face towards the screens: the book's glossary model and the index of all its terms, built at
// first use and kept for the life of the book. The document root makes it by name once the book has loaded.

#include "platform/core/OBObject.h"

#include <string>

class HXDocumentRoot;
class HXGlossaryIndex;
class HXModelGlossary;
class HXModelGlossaryEntry;
class OBRegistry;

class HXGlossaryController : public OBObject {
public:
    // "initWithModel:documentRoot:": neither is retained.
    static Ref<HXGlossaryController> makeWithModel_documentRoot(HXModelGlossary* model, HXDocumentRoot* root);

    // The index of the whole glossary: built at the first call, the same one afterwards.
    HXGlossaryIndex* alphabeticalTermIndex();
    Ref<HXModelGlossaryEntry> entryForPath(const std::string& path) const;
    Ref<HXModelGlossary> model() const;
    Ref<HXDocumentRoot> documentRoot() const;

    static void obRegister(OBRegistry&);

private:
    HXGlossaryController() = default;
    void initWithModel_documentRoot(HXModelGlossary* model, HXDocumentRoot* root);

    Weak<HXDocumentRoot> mDocumentRoot;
    Weak<HXModelGlossary> mModel;
    Ref<HXGlossaryIndex> mAlphabeticalTermIndex;
};
