/*
 * Ties a book's glossary model to the index of its terms and answers look-ups by path. The model
 * and the document root are held weakly, so both are locked on each use and may come back null.
 * The index is the one thing owned here, and it is made from the model on the first request.
 */
#include "app/textbook/glossary/HXGlossaryController.h"

#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXModelGlossary.h"
#include "app/textbook/glossary/HXModelGlossaryEntry.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(HXGlossaryController);

Ref<HXGlossaryController> HXGlossaryController::makeWithModel_documentRoot(HXModelGlossary* model, HXDocumentRoot* root) {
    Ref<HXGlossaryController> controller = adopt(new HXGlossaryController());
    controller->initWithModel_documentRoot(model, root);
    return controller;
}

void HXGlossaryController::initWithModel_documentRoot(HXModelGlossary* model, HXDocumentRoot* root) {
    mModel = Weak<HXModelGlossary>(model);
    mDocumentRoot = Weak<HXDocumentRoot>(root);
}

Ref<HXModelGlossary> HXGlossaryController::model() const { return mModel.lock(); }

Ref<HXDocumentRoot> HXGlossaryController::documentRoot() const { return mDocumentRoot.lock(); }

HXGlossaryIndex* HXGlossaryController::alphabeticalTermIndex() {
    // The null prefix asks for all terms. If the model is already gone, the result is an index
    // without entries, and that one is kept too.
    if (!mAlphabeticalTermIndex) mAlphabeticalTermIndex = HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(model().get(), nullptr);
    return mAlphabeticalTermIndex.get();
}

// Asks the model and not the index, so an entry added after the index was built can still be
// found.
Ref<HXModelGlossaryEntry> HXGlossaryController::entryForPath(const std::string& path) const {
    Ref<HXModelGlossary> glossary = model();
    return glossary ? glossary->entryForPath(path) : nullptr;
}

void HXGlossaryController::obRegister(OBRegistry& r) {
    using C = HXGlossaryController;
    // An instance made by the factory has no model or root until "initWithModel:documentRoot:" is
    // sent to it.
    r.def<C, OBObject>("HXGlossaryController")
        .factory([] { return Ref<OBObject>(adopt(new C())); })
        .ivar("mAlphabeticalTermIndex", &C::mAlphabeticalTermIndex)
        .exposed("initWithModel:documentRoot:", &C::initWithModel_documentRoot)
        .exposed("alphabeticalTermIndex", &C::alphabeticalTermIndex)
        .exposed("entryForPath:", &C::entryForPath)
        .exposed("model", &C::model)
        .exposed("documentRoot", &C::documentRoot);
}
