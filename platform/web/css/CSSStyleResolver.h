#pragma once
// The cascade of one document: the HTML defaults (a UA sheet in CSS), the
// view's user sheet, the document's author sheets in order (imports loaded
// through the caller, at most kMaximumImportDepth deep and never in a cycle),
// style attributes, then !important in reverse origin order. Rules are
// indexed by their rightmost id, class or tag, so an element meets only the
// rules that could match it.
#include "platform/core/OBObject.h"
#include "platform/web/css/ComputedStyle.h"
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DOMCSSStyleSheet;
class DOMDocument;
class DOMElement;

// The boxes an element's style may generate besides its own.
enum class CSSPseudoElement : uint8_t { None, Before, After, Marker };

struct CSSMediaEnvironment {
    double width = 768, height = 1024, pixelRatio = 1;
};

struct CSSStyleResolverSources {
    std::string userSheet;
    // The text of a link element's sheet (the frame keeps them), none when not loaded.
    std::function<std::optional<std::string>(const DOMElement*)> linkedSheet;
    // The text at an import's URL (absolute), none when it does not load.
    std::function<std::optional<std::string>(const std::string&)> importedSheet;
    CSSMediaEnvironment media;
    double textZoom = 1;
};

class CSSStyleResolver {
public:
    static constexpr int kMaximumImportDepth = 8;
    // Imports a document's cascade takes in all, counting each time a sheet is imported (a sheet
    // that imports itself under other names would otherwise make factorial work), and their bytes.
    static constexpr size_t kMaximumImports = 256;
    static constexpr size_t kMaximumImportBytes = size_t(16) << 20;

    static std::unique_ptr<CSSStyleResolver> make(DOMDocument* document, CSSStyleResolverSources sources);
    ~CSSStyleResolver();
    CSSStyleResolver(const CSSStyleResolver&) = delete;
    CSSStyleResolver& operator=(const CSSStyleResolver&) = delete;

    // The element's style given its parent's (none for the root); for a pseudo-element, the
    // style of that box given the element's own, from the rules naming it.
    ComputedStyle styleFor(const DOMElement* element, const ComputedStyle* parent, CSSPseudoElement pseudo = CSSPseudoElement::None) const;
    // Whether any rule names the pseudo-element (most documents have none: no need to ask).
    bool hasRulesFor(CSSPseudoElement pseudo) const;
    // The author sheets in document order (document.styleSheets).
    const std::vector<Ref<DOMCSSStyleSheet>>& authorSheets() const noexcept { return _authorSheets; }
    // The user sheet (the reader's), none without one: its font faces count as the author's do.
    DOMCSSStyleSheet* userSheet() const noexcept { return _sources.userSheet.empty() || _otherSheets.size() < 2 ? nullptr : _otherSheets[1].get(); }
    // Rules were inserted into or deleted from the sheets: the cascade reads them again.
    void sheetsDidChange();
    static const std::string& userAgentSheetText();
    // Whether a media list holds in the environment ("" and "all" always do).
    static bool mediaMatches(const std::string& media, const CSSMediaEnvironment& env);


    struct Index;

private:
    CSSStyleResolver(DOMDocument* document, CSSStyleResolverSources sources);
    void addSheet(DOMCSSStyleSheet* sheet, int origin, int depth, std::vector<std::string>& chain);
    Ref<DOMCSSStyleSheet> loadImport(const std::string& href, int depth, std::vector<std::string>& chain);
    // Takes one more import of `bytes` into this pass of the cascade; false past the bounds.
    bool admitImport(size_t bytes);
    CSSStyleResolverSources _sources;
    // Each imported resource is loaded once and its sheet shared by every rule importing it.
    std::map<std::string, Ref<DOMCSSStyleSheet>> _importedSheets;
    std::map<std::string, size_t> _importedBytes;
    size_t _importedBytesHeld = 0;
    size_t _importsTaken = 0, _importBytesTaken = 0;
    bool _importsRefused = false;
    std::vector<Ref<DOMCSSStyleSheet>> _authorSheets, _otherSheets;
    std::unique_ptr<Index> _index;
    std::string _baseURL;
};
