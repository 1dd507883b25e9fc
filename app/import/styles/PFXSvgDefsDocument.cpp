/*
 * Keeps the state of one definitions read: the stack of open elements, a count of stored
 * definitions and one flag set when a bound is passed. The read loop tests that flag before each
 * node, so a refused push or definition ends the read, while entries stored earlier stay in the
 * map.
 */
#include "app/import/styles/PFXSvgDefsDocument.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"

OB_REGISTERS(PFXSvgDefsDocument);

Ref<PFXSvgDefsDocument> PFXSvgDefsDocument::makeWithReaderState_entryPath_definitionMap(PFXHtmlReaderState* state,
                                                                                       std::string entryPath,
                                                                                       DefinitionMap* map) {
    Ref<PFXSvgDefsDocument> document = adopt(new PFXSvgDefsDocument());
    document->mReaderState = state;
    document->mEntryPath = std::move(entryPath);
    document->mDefinitionMap = map;
    return document;
}

bool PFXSvgDefsDocument::pushElement(Ref<PFXSvgElement> element) {
    // With 256 elements open the next is refused and the stack stays as it was.
    if (mElementStack.size() >= kMaximumDepth) {
        noteLimitReached("open definition elements");
        return false;
    }
    mElementStack.push_back(std::move(element));
    return true;
}

void PFXSvgDefsDocument::popElement() {
    if (!mElementStack.empty()) mElementStack.pop_back();
}

void PFXSvgDefsDocument::cacheDefinition_forIdentifier(Ref<OBObject> definition, const std::string& identifier) {
    if (!mDefinitionMap) return;
    // The count also rises when an id is replaced: 10000 definitions of one id use up the bound.
    if (mDefinitions >= kMaximumDefinitions) return noteLimitReached("definitions");
    ++mDefinitions;
    (*mDefinitionMap)[identifier] = std::move(definition);
}

void PFXSvgDefsDocument::noteLimitReached(const char* what) {
    if (mLimitReached) return;
    mLimitReached = true;
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("folians", "import");
    log->error("SVG definitions '%s': past the limit of %s, the rest is passed over", mEntryPath, what);
}

void PFXSvgDefsDocument::obRegister(OBRegistry& r) { r.def<PFXSvgDefsDocument, OBObject>("PFXSvgDefsDocument").factory(nullptr); }
