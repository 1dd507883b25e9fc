#include "GFPangoFontEngine.h"

#include "GFFont.h"
#include "GFFontNameCache.h"
#include "platform/core/OBData.h"
#include "platform/core/OBRuntime.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangofc-fontmap.h>

#include <hb-ot.h>
#include <hb.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <stdlib.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

OB_REGISTERS(GFPangoFontEngine);

// Pango's objects are not thread-safe: one lock over the font map and its
// context. Recursive, since a fallback font measures itself while shaping.
// A private setup has its own fontconfig configuration and keeps its fonts'
// files in a directory of its own while it lives.
struct GFPangoSetup {
    std::recursive_mutex lock;
    PangoFontMap* map = nullptr;
    PangoContext* context = nullptr;
    FcConfig* config = nullptr;
    std::string directory;
    std::vector<std::string> files;
    std::vector<std::string> processFiles;  // the shared engine's, in the order they were added
    // Each description's metrics once measured: loading a font of a new description costs a match over the
    // installed fonts, and views ask for the same few fonts again and again. Forgotten when the fonts change.
    std::map<std::tuple<std::string, int, bool, int, GFFloat>, GFFontMetrics> metrics;
    // The maps (and their contexts) of the last fonts changed away from, oldest first; see fontsChanged.
    std::deque<std::pair<PangoFontMap*, PangoContext*>> retired;
};

namespace {

void prepareContext(GFPangoSetup* s);

PangoFontMap* newFontMap(const GFPangoSetup& s) {
    if (!s.config) return pango_cairo_font_map_new();
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (map) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), s.config);
    return map;
}

// The fonts the setup's map finds have changed: a new map finds them, and what was measured is forgotten.
// Pango matches each new font request on a short-lived thread, which lets go of the request just after handing
// the match over; emptying the map's caches in place (its own way to take in new fonts) rebuilds the tables such
// a thread may be freeing the request into (a crash). So the old map is set aside and let go two changes later,
// when its threads are long done. Nothing shaped keeps a map's fonts: glyphs are drawn with Cairo's own fonts.
void fontsChanged(GFPangoSetup& s) {
    s.metrics.clear();
    PangoFontMap* map = newFontMap(s);
    if (!map) return pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(s.map));
    s.retired.emplace_back(s.map, s.context);
    s.map = map;
    prepareContext(&s);
    if (s.retired.size() > 2) {
        g_object_unref(s.retired.front().second);
        g_object_unref(s.retired.front().first);
        s.retired.pop_front();
    }
}

void prepareContext(GFPangoSetup* s) {
    s->context = pango_font_map_create_context(s->map);
    // Unhinted outlines and metrics: advances scale with the size and
    // do not depend on where a line is drawn.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(s->context, options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(s->context, 72);
    pango_context_set_round_glyph_positions(s->context, FALSE);
}

GFPangoSetup* sharedSetup() {
    static GFPangoSetup* s = [] {
        auto* s = new GFPangoSetup;
        s->map = pango_cairo_font_map_new();
        prepareContext(s);
        return s;
    }();
    return s;
}

PangoStretch stretchOf(int width) {
    const std::pair<int, PangoStretch> steps[] = {
        {50, PANGO_STRETCH_ULTRA_CONDENSED}, {63, PANGO_STRETCH_EXTRA_CONDENSED}, {75, PANGO_STRETCH_CONDENSED},
        {87, PANGO_STRETCH_SEMI_CONDENSED},  {100, PANGO_STRETCH_NORMAL},         {113, PANGO_STRETCH_SEMI_EXPANDED},
        {125, PANGO_STRETCH_EXPANDED},       {150, PANGO_STRETCH_EXTRA_EXPANDED}, {200, PANGO_STRETCH_ULTRA_EXPANDED},
    };
    PangoStretch best = PANGO_STRETCH_NORMAL;
    int distance = 1000;
    for (const auto& [w, stretch] : steps)
        if (std::abs(w - width) < distance) distance = std::abs(w - width), best = stretch;
    return best;
}

struct DescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using Description = std::unique_ptr<PangoFontDescription, DescriptionDeleter>;

Description describe(const GFFont& font) {
    const GFFontFace& face = font.face();
    Description d(pango_font_description_new());
    pango_font_description_set_family(d.get(), face.family.c_str());
    pango_font_description_set_weight(d.get(), PangoWeight(face.weight));
    pango_font_description_set_style(d.get(), face.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_stretch(d.get(), stretchOf(face.width));
    pango_font_description_set_absolute_size(d.get(), font.size() * PANGO_SCALE);
    return d;
}

GFFloat points(int pangoUnits) { return GFFloat(pangoUnits) / PANGO_SCALE; }

}  // namespace

// What the font map's own metrics give for these lines, read from the face's tables as the map reads them
// (the face's extents, its underline where it records one). The map's own call also lays a sample text out to
// guess a character's width, which no one here asks for: that doubles the cost of a font's first use. A face
// the map transforms (a slant or a matrix of its own) is measured by the map itself.
GFPangoFontEngine::LineMetrics GFPangoFontEngine::lineMetricsOfFont(PangoFont* font) {
    FcMatrix* matrix = nullptr;
    FcPattern* pattern = PANGO_IS_FC_FONT(font) ? pango_fc_font_get_pattern(PANGO_FC_FONT(font)) : nullptr;
    hb_font_t* hb = pattern ? pango_font_get_hb_font(font) : nullptr;
    LineMetrics line;
    if (hb && FcPatternGetMatrix(pattern, FC_MATRIX, 0, &matrix) != FcResultMatch) {
        hb_font_extents_t extents{};
        hb_font_get_extents_for_direction(hb, HB_DIRECTION_LTR, &extents);
        line.ascent = extents.ascender;
        line.descent = -extents.descender;
        line.height = extents.ascender - extents.descender + extents.line_gap;
        hb_position_t position = 0;
        line.underlineThickness = hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &position) && position
                                      ? position : PANGO_SCALE;
        line.underlinePosition = hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &position) && position
                                     ? position : -PANGO_SCALE;
        return line;
    }
    PangoFontMetrics* m = pango_font_get_metrics(font, nullptr);
    line.ascent = pango_font_metrics_get_ascent(m);
    line.descent = pango_font_metrics_get_descent(m);
    line.height = pango_font_metrics_get_height(m);
    line.underlinePosition = pango_font_metrics_get_underline_position(m);
    line.underlineThickness = pango_font_metrics_get_underline_thickness(m);
    pango_font_metrics_unref(m);
    return line;
}

namespace {

// A font measure from the face's tables in points, else the top of the
// glyph that defines it (older faces record no cap or x height).
GFFloat otMetric(PangoFont* font, hb_ot_metrics_tag_t tag, hb_codepoint_t definingCharacter, GFFloat size) {
    hb_font_t* hb = pango_font_get_hb_font(font);
    if (!hb) return 0;
    int xScale = 0, yScale = 0;
    hb_font_get_scale(hb, &xScale, &yScale);
    if (!yScale) return 0;
    hb_position_t value = 0;
    if (!hb_ot_metrics_get_position(hb, tag, &value) || value == 0) {
        hb_codepoint_t glyph = 0;
        hb_glyph_extents_t extents{};
        if (!hb_font_get_nominal_glyph(hb, definingCharacter, &glyph) || !hb_font_get_glyph_extents(hb, glyph, &extents))
            return 0;
        value = extents.y_bearing;
    }
    return GFFloat(value) / yScale * size;
}

// The text as UTF-8, with the UTF-16 index of every byte (and one past the end).
struct UTF8Text {
    std::string bytes;
    std::vector<int64_t> unitOfByte;
};

UTF8Text toUTF8(const std::u16string& text, int64_t location, int64_t length) {
    UTF8Text out;
    int64_t end = location + length;
    for (int64_t i = location; i < end;) {
        uint32_t c = text[size_t(i)];
        int units = 1;
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < end && text[size_t(i + 1)] >= 0xDC00 && text[size_t(i + 1)] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[size_t(i + 1)] - 0xDC00);
            units = 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;  // a lone surrogate
        }
        gchar buffer[6];
        gint n = g_unichar_to_utf8(c, buffer);
        out.bytes.append(buffer, size_t(n));
        out.unitOfByte.insert(out.unitOfByte.end(), size_t(n), i);
        i += units;
    }
    out.unitOfByte.push_back(end);
    return out;
}

void destroyScaledFont(void* font) { cairo_scaled_font_destroy(static_cast<cairo_scaled_font_t*>(font)); }

// The font a Pango item uses: the one asked for, or the fallback Pango chose.
Ref<GFFont> fontOfItem(PangoFont* itemFont, const GFFont& asked) {
    PangoFontDescription* d = pango_font_describe(itemFont);
    std::string family = pango_font_description_get_family(d) ? pango_font_description_get_family(d) : "";
    bool bold = pango_font_description_get_weight(d) >= PANGO_WEIGHT_SEMIBOLD;
    bool italic = pango_font_description_get_style(d) != PANGO_STYLE_NORMAL;
    pango_font_description_free(d);
    if (family.empty() || strcasecmp(family.c_str(), asked.familyName().c_str()) == 0)
        return Ref<GFFont>(const_cast<GFFont*>(&asked));
    // Engines shape under locks of their own, so the cache has one; a font is made outside it
    // (that takes the shared engine's lock, which private engines' shaping may already hold).
    static auto* lock = new std::mutex;
    static auto* fallbacks = new std::map<std::tuple<std::string, bool, bool, GFFloat>, Ref<GFFont>>;
    const auto key = std::make_tuple(family, bold, italic, asked.size());
    {
        std::lock_guard guard(*lock);
        if (auto it = fallbacks->find(key); it != fallbacks->end())
            return it->second ? it->second : Ref<GFFont>(const_cast<GFFont*>(&asked));
    }
    Ref<GFFont> font = GFFont::makeWithFamily(family, asked.size(), bold, italic);
    std::lock_guard guard(*lock);
    font = fallbacks->try_emplace(key, font).first->second;
    return font ? font : Ref<GFFont>(const_cast<GFFont*>(&asked));
}

}  // namespace

bool GFPangoFontEngine::addProcessFontFile(const std::string& path) {
    struct stat info{};
    if (_ownsSetup || path.empty() || lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        uint64_t(info.st_size) > kMaximumFontDataLength)
        return false;
    GFPangoSetup& s = *_setup;
    std::lock_guard guard(s.lock);
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(s.map));
    if (!config) config = FcConfigGetCurrent();
    FcFontSet* before = FcConfigGetFonts(config, FcSetApplication);
    const int known = before ? before->nfont : 0;
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()))) return false;
    FcFontSet* after = FcConfigGetFonts(config, FcSetApplication);
    if (!after || after->nfont <= known) return false;
    s.processFiles.push_back(path);
    fontsChanged(s);
    // A family asked for before it was added was cached as missing.
    gfForgetFontNameLookups();
    return true;
}

bool GFPangoFontEngine::removeProcessFontFile(const std::string& path) {
    if (_ownsSetup) return false;
    GFPangoSetup& s = *_setup;
    std::lock_guard guard(s.lock);
    auto it = std::find(s.processFiles.begin(), s.processFiles.end(), path);
    if (it == s.processFiles.end()) return false;
    s.processFiles.erase(it);
    // Fontconfig forgets application fonts only all at once: the others are added again.
    FcConfig* config = pango_fc_font_map_get_config(PANGO_FC_FONT_MAP(s.map));
    if (!config) config = FcConfigGetCurrent();
    FcConfigAppFontClear(config);
    std::erase_if(s.processFiles, [config](const std::string& file) {
        struct stat info{};
        return lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || uint64_t(info.st_size) > kMaximumFontDataLength ||
               !FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str()));
    });
    fontsChanged(s);
    gfForgetFontNameLookups();
    return true;
}

GFPangoFontEngine& GFPangoFontEngine::shared() {
    static GFPangoFontEngine* engine = new GFPangoFontEngine(sharedSetup());
    return *engine;
}

// The installed fonts come from a configuration loaded for this engine alone, so fonts
// added to it stay its own; they are found only under the family names given to them.
Ref<GFPangoFontEngine> GFPangoFontEngine::makeWithPrivateFonts() {
    auto* s = new GFPangoSetup;
    s->config = FcInitLoadConfigAndFonts();
    s->map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (s->config && s->map) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(s->map), s->config);
    if (s->map) prepareContext(s);
    Ref<GFPangoFontEngine> engine = adopt(new GFPangoFontEngine(s));
    engine->_ownsSetup = true;
    return engine;
}

GFPangoFontEngine::~GFPangoFontEngine() {
    if (!_ownsSetup) return;
    if (_setup->context) g_object_unref(_setup->context);
    if (_setup->map) g_object_unref(_setup->map);
    for (auto [map, context] : _setup->retired) {
        g_object_unref(context);
        g_object_unref(map);
    }
    if (_setup->config) FcConfigDestroy(_setup->config);
    // Faces drawn or shaped still hold their files open; the names go now.
    for (const std::string& file : _setup->files) unlink(file.c_str());
    if (!_setup->directory.empty()) rmdir(_setup->directory.c_str());
    delete _setup;
}

std::optional<GFFontFace> GFPangoFontEngine::addFontData(const OBData& data) {
    GFPangoSetup& s = *_setup;
    std::lock_guard guard(s.lock);
    if (!_ownsSetup || !s.config || !s.map || data.empty() || data.length() > kMaximumFontDataLength ||
        s.files.size() >= kMaximumPrivateFonts)
        return std::nullopt;
    if (s.directory.empty()) {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/gf-fonts-XXXXXX";
        if (!mkdtemp(pattern.data())) return std::nullopt;
        s.directory = pattern;
    }
    std::string path = s.directory + "/" + std::to_string(s.files.size());
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) return std::nullopt;
    const bool written = fwrite(data.bytes(), 1, data.length(), file) == data.length();
    if (fclose(file) != 0 || !written) return unlink(path.c_str()), std::nullopt;
    FcFontSet* before = FcConfigGetFonts(s.config, FcSetApplication);
    const int known = before ? before->nfont : 0;
    FcConfigAppFontAddFile(s.config, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcFontSet* set = FcConfigGetFonts(s.config, FcSetApplication);
    if (!set || set->nfont <= known) return unlink(path.c_str()), std::nullopt;  // FreeType read no face
    s.files.push_back(path);
    // Each face of the file under the file's own family, which no installed face has.
    const std::string family = "GFPrivateFont" + std::to_string(s.files.size()) + "-" + std::to_string(getpid());
    for (int i = known; i < set->nfont; ++i) {
        FcPatternDel(set->fonts[i], FC_FAMILY);
        FcPatternAddString(set->fonts[i], FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    fontsChanged(s);
    FcPattern* first = set->fonts[known];
    GFFontFace face;
    face.family = family;
    FcChar8* value = nullptr;
    if (FcPatternGetString(first, FC_POSTSCRIPT_NAME, 0, &value) == FcResultMatch && value)
        face.postScriptName = reinterpret_cast<const char*>(value);
    if (FcPatternGetString(first, FC_STYLE, 0, &value) == FcResultMatch && value) face.style = reinterpret_cast<const char*>(value);
    face.file = path;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(first, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(first, FC_SLANT, 0, &slant);
    FcPatternGetInteger(first, FC_WIDTH, 0, &width);
    face.weight = FcWeightToOpenType(weight);
    face.italic = slant != FC_SLANT_ROMAN;
    face.width = width;
    if (face.postScriptName.empty()) face.postScriptName = family;
    return face;
}

GFFontMetrics GFPangoFontEngine::metricsOfFont(const GFFont& font) {
    GFPangoSetup& s = *_setup;
    std::lock_guard guard(s.lock);
    // The key holds all that describe() gives the font map.
    const GFFontFace& face = font.face();
    auto key = std::make_tuple(face.family, face.weight, face.italic, face.width, font.size());
    if (auto it = s.metrics.find(key); it != s.metrics.end()) return it->second;
    Description d = describe(font);
    PangoFont* loaded = pango_font_map_load_font(s.map, s.context, d.get());
    if (!loaded) return {};
    const LineMetrics line = lineMetricsOfFont(loaded);
    GFFontMetrics out;
    out.ascent = points(line.ascent);
    out.descent = points(line.descent);
    out.leading = std::max(GFFloat(0), points(line.height) - out.ascent - out.descent);
    out.underlinePosition = points(line.underlinePosition);
    out.underlineThickness = points(line.underlineThickness);
    out.capHeight = otMetric(loaded, HB_OT_METRICS_TAG_CAP_HEIGHT, 'H', font.size());
    out.xHeight = otMetric(loaded, HB_OT_METRICS_TAG_X_HEIGHT, 'x', font.size());
    g_object_unref(loaded);
    s.metrics.emplace(std::move(key), out);
    return out;
}

std::vector<GFShapedGlyphs> GFPangoFontEngine::shape(const GFFont& font, const std::u16string& text, int64_t location,
                                                     int64_t length, bool rightToLeft) {
    std::vector<GFShapedGlyphs> out;
    if (length <= 0) return out;
    GFPangoSetup& s = *_setup;
    std::lock_guard guard(s.lock);
    UTF8Text utf8 = toUTF8(text, location, length);
    Description d = describe(font);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(d.get()));
    GList* items = pango_itemize_with_base_dir(s.context, rightToLeft ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR,
                                               utf8.bytes.c_str(), 0, int(utf8.bytes.size()), attributes, nullptr);
    for (GList* node = items; node; node = node->next) {
        auto* item = static_cast<PangoItem*>(node->data);
        // The piece has one direction already; every item shapes in it.
        item->analysis.level = rightToLeft ? 1 : 0;
        PangoGlyphString* glyphs = pango_glyph_string_new();
        pango_shape_with_flags(utf8.bytes.c_str() + item->offset, item->length, utf8.bytes.c_str(),
                               int(utf8.bytes.size()), &item->analysis, glyphs, PANGO_SHAPE_NONE);
        GFShapedGlyphs g;
        g.font = fontOfItem(item->analysis.font, font);
        g.rightToLeft = rightToLeft;
        g.location = utf8.unitOfByte[size_t(item->offset)];
        g.length = utf8.unitOfByte[size_t(item->offset + item->length)] - g.location;
        for (int i = 0; i < glyphs->num_glyphs; ++i) {
            const PangoGlyphInfo& info = glyphs->glyphs[i];
            g.glyphs.push_back(info.glyph);
            g.advances.push_back(points(info.geometry.width));
            g.offsets.push_back({points(info.geometry.x_offset), -points(info.geometry.y_offset)});
            g.clusters.push_back(utf8.unitOfByte[size_t(item->offset + glyphs->log_clusters[i])]);
        }
        cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(item->analysis.font));
        if (scaled) g.drawing = std::shared_ptr<void>(cairo_scaled_font_reference(scaled), destroyScaledFont);
        pango_glyph_string_free(glyphs);
        out.push_back(std::move(g));
    }
    g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
    pango_attr_list_unref(attributes);
    if (rightToLeft) std::reverse(out.begin(), out.end());
    return out;
}

static_assert(GFMissingGlyphFlag == PANGO_GLYPH_UNKNOWN_FLAG);

void GFPangoFontEngine::drawGlyphs(const GFShapedGlyphs& glyphs, const std::vector<GFPoint>& positions, _cairo* cr) {
    auto* scaled = static_cast<cairo_scaled_font_t*>(glyphs.drawing.get());
    if (!scaled) return;
    std::vector<cairo_glyph_t> shown;
    for (size_t i = 0; i < glyphs.glyphs.size() && i < positions.size(); ++i) {
        uint32_t glyph = glyphs.glyphs[i];
        if (glyph == PANGO_GLYPH_EMPTY || (glyph & PANGO_GLYPH_UNKNOWN_FLAG)) continue;
        shown.push_back({glyph, positions[i].x, -positions[i].y});
    }
    cairo_set_scaled_font(cr, scaled);
    cairo_show_glyphs(cr, shown.data(), int(shown.size()));
}

void GFPangoFontEngine::obRegister(OBRegistry& r) {
    r.def<GFPangoFontEngine, OBObject>("GFPangoFontEngine").factory({}).adopts("GFFontEngine");
}
