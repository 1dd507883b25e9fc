#pragma once
// A document's own font files (@font-face url() sources): loaded through the frame's
// subresource loading, only from the page's own scheme, into a font engine of the
// document's alone, so a book's fonts reach no other view. Each URL loads once.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include "platform/draw/GFFont.h"
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class GFPangoFontEngine;

class LayoutBookFonts {
public:
    using Loader = std::function<std::optional<OBData>(const std::string& url)>;
    static std::unique_ptr<LayoutBookFonts> make(std::string pageScheme, Loader loader);
    ~LayoutBookFonts();
    LayoutBookFonts(const LayoutBookFonts&) = delete;
    LayoutBookFonts& operator=(const LayoutBookFonts&) = delete;

    // The font of the file at the absolute URL, at the size; none when the URL's scheme is
    // not the page's, nothing loads, FreeType rejects the data, or past kMaximumURLs.
    Ref<GFFont> fontAt(const std::string& url, double size);
    static constexpr size_t kMaximumURLs = 64;


private:
    LayoutBookFonts() = default;
    std::optional<GFFontFace> load(const std::string& url);
    std::string _scheme;  // lower case
    Loader _loader;
    Ref<GFPangoFontEngine> _engine;  // made at the first file
    std::map<std::string, std::optional<GFFontFace>> _faces;  // by URL; none: gave none
};
