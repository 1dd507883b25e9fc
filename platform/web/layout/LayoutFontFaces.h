#pragma once
// A document's @font-face rules: the face a family asks for, from the rule
// nearest in slant and weight, through the first source that gives a font.
// local() finds an installed face by PostScript (or full) name. url() sources
// are not loaded here: the font engine takes no fonts from data, so they are
// passed over (logged once a document) for the next source or family.
#include "platform/core/OBObject.h"
#include <string>
#include <vector>

class DOMCSSRule;
class GFFont;
class OBRegistry;

class LayoutFontFaces : public OBObject {
public:
    static Ref<LayoutFontFaces> make(const std::vector<DOMCSSRule*>& rules);

    // None when no rule names the family or none of its sources gives a font.
    Ref<GFFont> fontFor(const std::string& family, double size, bool bold, bool italic) const;
    bool isEmpty() const noexcept { return _faces.empty(); }

    static void obRegister(OBRegistry&);

private:
    struct Face {
        std::string family;  // folded
        int weight;
        bool italic;
        std::vector<std::string> localNames;
        bool hasURL;
    };
    LayoutFontFaces() = default;
    std::vector<Face> _faces;
    mutable bool _loggedURL = false;
};
