#pragma once
// For the style readers' tests: a package folder written from a table of
// entries, read by the real textbook archive into the real two-layout content
// state (0 paginated, 1 flow), and an element's chain asked of a layout's cache.

#include "app/import/css/PFSStyleCache.h"
#include "app/import/reader/PFXBlock.h"
#include "app/import/reader/PFXBody.h"
#include "app/import/reader/PFXCharacterRun.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/styles/PFXLink.h"
#include "app/import/styles/PFXStyle.h"
#include "app/import/styles/PFXStylesheet.h"
#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentState.h"
#include "app/import/textbook/PFXArchive.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// The textbook importer is added after this folder, so its classes are registered here, once.
void obRegisterLibrary_app_import_textbook(OBRegistry&);

namespace pfxstyles {

inline void registerTheTextbookImporter() {
    static const bool once = (obRegisterLibrary_app_import_textbook(OBRegistry::shared()), true);
    (void)once;
}

struct Package {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;
    Ref<PFQWContentState> state;

    using Entries = std::map<std::string, std::string>;
    explicit Package(const Entries& entries, std::string entry = "OPS/c.xhtml") {
        registerTheTextbookImporter();
        folder = temp->path() + "/book";
        for (const auto& [path, text] : entries) write(path, text);
        if (!entries.count(entry)) write(entry, "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>");
        state = PFQWContentState::makeWithDocumentRoot(root.get(), nullptr, hx_newNodeBodyWithContext(context.get(), true),
                                                       hx_newNodeBodyWithContext(context.get(), false),
                                                       PFXArchive::makeWithPath(folder), entry);
    }
    void write(const std::string& path, const std::string& text) const {
        const std::filesystem::path file = std::filesystem::path(folder) / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    PFSStyleCache* cache(unsigned layout) const {
        state->switchToOrientation(layout);
        return dynamic_cast<PFSStyleCache*>(state->currentHtmlDocMediaState()->styleCache().get());
    }
};

// The last value of a property for an element of the name (and classes), or "" when the layout has none.
inline std::string lastValue(PFSStyleCache* cache, const char* element, const char* property,
                             std::initializer_list<const char*> classes = {}) {
    Ref<PFSStyleSelector> query = PFSStyleSelector::makeWithParseOrder();
    PFSStyleSimpleSelector* compound = query->addSimpleSelector();
    PFSSelectorAddElementName(compound, element);
    for (const char* name : classes) PFSSelectorAddClassName(compound, name);
    query->freeze();
    Ref<PFSPropertySet> set = cache ? cache->createPropertySetWithSelector(query) : nullptr;
    const PFSValueListRef* values = set ? set->valueForProperty(property) : nullptr;
    if (!values || !*values || (*values)->empty()) return {};
    const std::string* text = (*values)->back()->stringValue();
    return text ? *text : std::string();
}

// The XHTML document kind with its head read (links, style elements) and every element that has
// character defaults read as a run.
class StyledDocument : public PFXHtmlDocument {
public:
    static const StyledDocument* shared() {
        static const StyledDocument* document = [] {
            OBRegistry::shared().def<StyledDocument, PFXHtmlDocument>("TStylesDocument").factory(nullptr);
            OBRegistry::shared().def<pfxtest::OneLayoutState, PFXHtmlReaderState>("TStylesOneLayoutState").factory(nullptr);
            return new StyledDocument();
        }();
        return document;
    }
    PFXElementReaderDictionary* elementReaders() const override {
        static const Ref<PFXElementReaderDictionary> table = readers(
            &pfxReaderClass<PFXCharacterRun>, {"b", "strong", "i", "em", "span", "small", "sup", "sub", "code", "big", "font",
                                               "u", "s", "kbd", "tt", "cite", "var", "abbr", "del", "ins", "strike", "samp", "a"},
            &pfxReaderClass<PFXBlock>);
        return table.get();
    }
    // The head's readers, fall-through containers, and the run and block readers given.
    static Ref<PFXElementReaderDictionary> readers(PFXElementReaderClass run, std::initializer_list<const char*> runs,
                                                   PFXElementReaderClass block) {
        Ref<PFXElementReaderDictionary> table = PFXElementReaderDictionary::makeWithFallThroughAllowed(true);
        const char* ns = PFXConstants::kXhtmlNamespace;
        table->addEntryWithElementName("head", ns, &pfxReaderClass<PFXFallthroughReader>);
        table->addEntryWithElementName("link", ns, &pfxReaderClass<PFXLink>);
        table->addEntryWithElementName("style", ns, &pfxReaderClass<PFXStyle>);
        table->addEntryWithElementName("body", ns, &pfxReaderClass<PFXBody>);
        for (const char* name : {"div", "table", "tr", "td"}) table->addEntryWithElementName(name, ns, &pfxReaderClass<PFXFallthroughReader>);
        for (const char* name : runs) table->addEntryWithElementName(name, ns, run);
        if (block)
            for (const char* name : {"p", "h1", "li"}) table->addEntryWithElementName(name, ns, block);
        return table;
    }
};

// The universal rule of the declarations, resolved; references are read from the source path.
inline Ref<PFSPropertySet> propertySetOfDeclarations(std::string_view declarations, std::string_view source = "c.xhtml") {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    PFXStylesheet::readStylesheetFromStyleAttributeContents(declarations, source, rules, fonts, nullptr);
    Ref<PFSStyleCache> cache = PFSStyleCache::make();
    cache->addEntriesFromDictionary(&rules);
    return cache->createPropertySetWithSelector(Ref<PFSStyleSelector>(PFSStyleSelector::allElementsSelector()));
}

}  // namespace pfxstyles
