/*
 * Turns a font URL and a size into a font: fontAt looks the URL up in _faces, has load fetch and
 * read the file the first time, and makes the sized font from the stored face.
 */
#include "platform/web/layout/LayoutBookFonts.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFFont.h"
#include "platform/draw/GFPangoFontEngine.h"
#include "platform/web/css/CSSShorthands.h"

std::unique_ptr<LayoutBookFonts> LayoutBookFonts::make(std::string pageScheme, Loader loader) {
    std::unique_ptr<LayoutBookFonts> fonts(new LayoutBookFonts());
    fonts->_scheme = CSSShorthands::asciiLowercase(pageScheme);
    fonts->_loader = std::move(loader);
    return fonts;
}

LayoutBookFonts::~LayoutBookFonts() = default;

std::optional<GFFontFace> LayoutBookFonts::load(const std::string& url) {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.web", "layout");
    Ref<OBURL> parsed = OBURL::URLWithString(url);
    auto scheme = parsed ? parsed->scheme() : std::nullopt;
    // An empty page scheme refuses every URL.
    if (!scheme || _scheme.empty() || CSSShorthands::asciiLowercase(*scheme) != _scheme) {
        log->notice("Book font %@ not loaded: not from the page's scheme", url);
        return std::nullopt;
    }
    std::optional<OBData> bytes = _loader ? _loader(url) : std::nullopt;
    if (!bytes) return std::nullopt;
    if (!_engine) _engine = GFPangoFontEngine::makeWithPrivateFonts();
    std::optional<GFFontFace> face = _engine->addFontData(*bytes);
    if (!face) log->notice("Book font %@ not loaded: not a font the font engine reads", url);
    return face;
}

Ref<GFFont> LayoutBookFonts::fontAt(const std::string& url, double size) {
    auto it = _faces.find(url);
    if (it == _faces.end()) {
        // Failed URLs count towards the bound too, and those already in the map are still served
        // once it is reached.
        if (_faces.size() >= kMaximumURLs) return nullptr;
        // A failure is stored as well, so a URL that gave no font is not asked for again.
        it = _faces.emplace(url, load(url)).first;
    }
    return it->second ? GFFont::makeWithFace(*it->second, size, *_engine) : nullptr;
}

