#include "platform/web/layout/LayoutFontFaces.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFFont.h"
#include "platform/web/css/CSSShorthands.h"
#include "platform/web/css/CSSTokenizer.h"
#include "platform/web/css/DOMCSSRule.h"
#include "platform/web/css/DOMCSSStyleSheet.h"
#include "platform/web/css/DOMCSSStyleDeclaration.h"
#include <cstdlib>

OB_REGISTERS(LayoutFontFaces);

namespace {

std::string unquoted(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) s = s.substr(1, s.size() - 2);
    return CSSShorthands::asciiLowercase(s);
}

int weightOf(const std::string& v) {
    if (v == "bold" || v == "bolder") return 700;
    const int n = std::atoi(v.c_str());
    return n >= 100 && n <= 1000 ? n : 400;
}

}  // namespace

Ref<LayoutFontFaces> LayoutFontFaces::make(const std::vector<DOMCSSRule*>& rules) {
    Ref<LayoutFontFaces> faces = adopt(new LayoutFontFaces());
    for (DOMCSSRule* rule : rules) {
        if (rule->ruleType() != DOMCSSRuleType::FontFace || !rule->style()) continue;
        const DOMCSSStyleDeclaration* d = rule->style();
        Face face{unquoted(d->getPropertyValue("font-family")), weightOf(d->getPropertyValue("font-weight")),
                  d->getPropertyValue("font-style") == "italic" || d->getPropertyValue("font-style") == "oblique", {}, false};
        const auto tokens = CSSTokenizer::tokenize(CSSTokenizer::preprocess(d->getPropertyValue("src")));
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].type == CSSTokenType::URL || (tokens[i].type == CSSTokenType::Function && CSSShorthands::asciiLowercase(tokens[i].value) == "url")) {
                face.hasURL = true;
            } else if (tokens[i].type == CSSTokenType::Function && CSSShorthands::asciiLowercase(tokens[i].value) == "local") {
                std::string name;
                for (++i; i < tokens.size() && tokens[i].type != CSSTokenType::RightParen; ++i) {
                    if (tokens[i].type == CSSTokenType::String) name = tokens[i].value;
                    else if (tokens[i].type == CSSTokenType::Ident) name += (name.empty() ? "" : " ") + tokens[i].value;
                }
                if (!name.empty()) face.localNames.push_back(name);
            }
        }
        if (!face.family.empty()) faces->_faces.push_back(std::move(face));
    }
    return faces;
}

Ref<GFFont> LayoutFontFaces::fontFor(const std::string& family, double size, bool bold, bool italic) const {
    const std::string wanted = unquoted(family);
    const Face* best = nullptr;
    auto distance = [&](const Face& f) { return (f.italic != italic ? 10000 : 0) + std::abs(f.weight - (bold ? 700 : 400)); };
    for (const auto& f : _faces)
        if (f.family == wanted && (!best || distance(f) < distance(*best))) best = &f;
    if (!best) return nullptr;
    for (const auto& name : best->localNames)
        if (Ref<GFFont> font = GFFont::makeWithName(name, size)) return font;
    if (best->hasURL && !_loggedURL) {
        static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "layout");
        log->notice("Book font %@ not loaded: fonts from data are not taken here", family);
        _loggedURL = true;
    }
    return nullptr;
}

void LayoutFontFaces::obRegister(OBRegistry& r) { r.def<LayoutFontFaces, OBObject>("LayoutFontFaces"); }
