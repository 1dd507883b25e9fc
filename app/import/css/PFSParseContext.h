#pragma once
// The state of one parse: the scanner, the targets of declarations (the current
// page, slot, ruleset or font face), what the parse has completed, and the typed
// storage every semantic value of the generated parser is a handle into, so a
// parse that stops anywhere frees everything with its context.

#include "app/import/css/PFSCssLexer.h"
#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSRuleDictionary.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class PFXEntryArchive;

// Where a sheet comes from: its package path (relative references resolve against
// it) and the package whose entries `@import` may read (none: imports read nothing).
struct PFSSheetSource {
    std::string path;
    const PFXEntryArchive* archive = nullptr;
};

// What the imports below one outermost sheet share: the chain of sheets being parsed,
// every sheet already imported (read and parsed once, merged again wherever it is
// imported again), and the sheet text the imports brought in, a sheet counted (with
// what it imported) each time it is imported, so repeated imports cannot multiply.
struct PFSImportState {
    struct Sheet {
        PFSRuleDictionary rules;
        PFSFontDictionary fonts;
        size_t weight = 0;  // its own bytes and those its imports brought in
    };
    std::vector<std::string> chain;
    std::map<std::string, Sheet, std::less<>> sheets;
    size_t importedBytes = 0;
    bool refused = false;  // the budget was reached once: warned about once
};

// A semantic value: an index into one of the context's stores, which the grammar
// symbol decides. Trivially copyable, as the parser's growing stack needs.
struct PFSSemanticValue {
    int32_t handle;
};

class PFSParseContext {
public:
    // An item of "-folians-positioned-slots": a slot name, or a flow (its slot names, then its name).
    struct SlotItem {
        std::vector<std::string> names;
        bool isFlow = false;
    };

    PFSParseContext(const char* text, const PFSSheetSource& source, PFSPageCache* pageCache, PFSImportState* imports);
    PFSParseContext(const PFSParseContext&) = delete;
    PFSParseContext& operator=(const PFSParseContext&) = delete;

    // Runs the generated parser to the end of the text or its first error; NO on an error.
    bool run();

    PFSRuleDictionary& rules() noexcept { return _rules; }
    PFSFontDictionary& fonts() noexcept { return _fonts; }

    // --- for the grammar's actions ---
    int lex(PFSSemanticValue* value);
    void markError() noexcept { _error = true; }

    int32_t newString(std::string s);
    std::string& string(int32_t h) { return _strings[size_t(h)]; }
    int32_t newPair(Ref<PFSPair> p);
    const Ref<PFSPair>& pair(int32_t h) const { return _pairs[size_t(h)]; }
    int32_t newValueList(int32_t firstPair);
    void appendValue(int32_t list, int32_t pairHandle);
    const PFSValueListRef& valueList(int32_t h) const { return _valueLists[size_t(h)]; }
    int32_t newStringList(int32_t firstString);
    void appendString(int32_t list, int32_t stringHandle);
    std::vector<std::string>& stringList(int32_t h) { return _stringLists[size_t(h)]; }
    int32_t newSlotItems(SlotItem item);
    void appendSlotItems(int32_t list, int32_t more);
    int32_t newSelectorList(int32_t firstSelector);
    void appendSelector(int32_t list, int32_t selector);

    // Terms.
    int32_t term2(int kind, int32_t text);
    int32_t negated(int32_t pairHandle);
    int32_t function(int32_t name, int32_t arguments);
    int32_t operatorPair(char op);
    int32_t uri(int32_t text);
    // Selectors: a new one (next parse order) with one compound, or a component added
    // to its last compound or to a new one (the descendant combinator).
    int32_t newSelector(char mark, int32_t name);
    int32_t addToSelector(int32_t selector, char mark, int32_t name, bool newCompound);
    int32_t attribute(int32_t name, std::string_view op, int32_t value);

    // Statements.
    void beginRuleset(int32_t selectors);
    void endRuleset();
    void declaration(int32_t property, int32_t values);
    void beginMedia(int32_t mediums);
    void endMedia() noexcept { _skip = false; }
    void beginMasterPage(int32_t name, bool pseudoPage);
    void beginPage();
    void endPage() noexcept { _currentPage = nullptr; }
    void beginSlot(int32_t id);
    void endSlot() noexcept { _currentSlot = nullptr; }
    void positionSlots(int32_t items);  // -1: none
    void beginFontFace();
    void endFontFace();
    void import(int32_t url, int32_t mediums);  // mediums -1: none given

    static std::string withoutQuotes(std::string_view text);
    static std::string strippedURL(std::string_view text);

private:
    // The sheet at `path`, read and parsed the first time, and charged to the import budget; null when
    // it cannot be read or the budget is spent.
    const PFSImportState::Sheet* importedSheet(const std::string& path);
    bool chargeImport(size_t bytes);

    PFSCssLexer _lexer;
    PFSPageCache* _pageCache;  // raw: the caller holds it for the parse
    PFSPage* _currentPage = nullptr;
    PFSSlot* _currentSlot = nullptr;
    PFSRuleDictionary _rules;
    std::vector<PFSRuleDictionary::Entry> _currentRule;
    bool _inRule = false;
    PFSFontDictionary _fonts;
    PFSDeclarationsRef _currentFont;
    const PFSSheetSource& _source;
    PFSImportState* _imports;  // raw: the outermost parse's, on its stack
    bool _error = false;
    uint64_t _parseOrder = 0;
    bool _skip = false;

    std::vector<std::string> _strings;
    std::vector<Ref<PFSPair>> _pairs;
    std::vector<PFSValueListRef> _valueLists;
    std::vector<std::vector<std::string>> _stringLists;
    std::vector<std::vector<SlotItem>> _slotItems;
    std::vector<Ref<PFSStyleSelector>> _selectors;
    std::vector<std::vector<int32_t>> _selectorLists;
};
