#pragma once
// One SVG definitions document being read: the content document's reader state,
// the definitions document's package path (the base of its references), the
// reader state's definition cache, and the open definition elements, innermost
// last. Outside input is bounded: at most kMaximumDepth open definition
// elements and kMaximumDefinitions definitions a document; past either the
// rest is passed over, logged once.

#include "app/import/styles/PFXSvgElement.h"

#include <map>
#include <string>
#include <vector>

class OBRegistry;
class PFXHtmlReaderState;

class PFXSvgDefsDocument : public OBObject {
public:
    static constexpr size_t kMaximumDepth = 256;
    static constexpr size_t kMaximumDefinitions = 10000;
    using DefinitionMap = std::map<std::string, Ref<OBObject>>;

    // "initWithReaderState:entryPath:definitionMap:"
    static Ref<PFXSvgDefsDocument> makeWithReaderState_entryPath_definitionMap(PFXHtmlReaderState* state, std::string entryPath,
                                                                             DefinitionMap* map);
    // False (nothing pushed) past the depth bound.
    bool pushElement(Ref<PFXSvgElement> element);
    void popElement();
    PFXSvgElement* innermostElement() const { return mElementStack.empty() ? nullptr : mElementStack.back().get(); }
    size_t depth() const noexcept { return mElementStack.size(); }
    // A later definition of an id replaces the earlier one; past the count bound nothing more is cached.
    void cacheDefinition_forIdentifier(Ref<OBObject> definition, const std::string& identifier);
    bool limitReached() const noexcept { return mLimitReached; }
    void noteLimitReached(const char* what);

    DefinitionMap* definitionMap() const noexcept { return mDefinitionMap; }
    const std::string& entryPath() const noexcept { return mEntryPath; }
    PFXHtmlReaderState* readerState() const noexcept { return mReaderState; }

    static void obRegister(OBRegistry&);

private:
    PFXSvgDefsDocument() = default;
    PFXHtmlReaderState* mReaderState = nullptr;  // outlives the read of its definitions
    std::string mEntryPath;
    DefinitionMap* mDefinitionMap = nullptr;     // the reader state's
    std::vector<Ref<PFXSvgElement>> mElementStack;
    size_t mDefinitions = 0;
    bool mLimitReached = false;
};
