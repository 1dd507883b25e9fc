#pragma once
// A document's @font-face rules: the face a family asks for, from the rule
// nearest in slant and weight, through the first source that gives a font.
// local() finds an installed face by PostScript (or full) name; url() a book's
// own file through the document's LayoutBookFonts, resolved against its sheet.
#include "platform/core/OBObject.h"
#include <memory>
#include <string>
#include <vector>

class DOMCSSRule;
class GFFont;
class LayoutBookFonts;
class OBURL;

class LayoutFontFaces {
public:
    // URLs resolve against their sheet's href, else the base URL; without book fonts
    // url() sources give nothing.
    // The book fonts outlive the faces.
    static std::unique_ptr<LayoutFontFaces> make(const std::vector<DOMCSSRule*>& rules, const Ref<OBURL>& baseURL,
                                                 LayoutBookFonts* bookFonts);

    // None when no rule names the family or none of its sources gives a font.
    Ref<GFFont> fontFor(const std::string& family, double size, bool bold, bool italic) const;
    bool isEmpty() const noexcept { return _faces.empty(); }


private:
    struct Face {
        std::string family;  // folded
        int weight;
        bool italic;
        std::vector<std::pair<bool, std::string>> sources;  // url (absolute) or local name, in order
    };
    LayoutFontFaces() = default;
    std::vector<Face> _faces;
    LayoutBookFonts* _bookFonts = nullptr;
};
