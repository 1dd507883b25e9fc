/*
 * Finds installed font faces through fontconfig and wraps the chosen one in a GFFont with a size,
 * an engine and that engine's metrics. A request by name or family goes through two process-wide
 * caches, and a miss queries fontconfig, reduces its patterns to GFFontFace values and picks the
 * closest. Test fonts skip that path: the factories build them from the given strings with the
 * test engine, either for the test font's name or while the global switch is on. Fontconfig
 * queries and the caches have separate locks, and the cache lock must not be held while a query
 * runs.
 */
#include "GFFont.h"
#include "GFFontNameCache.h"

#include "GFPangoFontEngine.h"
#include "GFTestFontEngine.h"
#include "platform/core/OBRuntime.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <strings.h>

OB_REGISTERS(GFFont);

namespace {

// The family the system's interface fonts come from.
constexpr const char* kSystemFamily = "DejaVu Sans";
constexpr GFFloat kDefaultSize = 12;

std::atomic<bool> gUsesTestMetrics{false};

// Allocated once and never freed, so the mutex still exists if a font is looked up during static
// destruction. The cache lock and both caches below are kept the same way.
std::mutex& fontconfigLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// An empty string means the property is absent or the index is past its last value, which is how
// familyOf knows where to stop. The text belongs to the pattern, so it is copied out before the
// font set is destroyed.
std::string stringOf(FcPattern* pattern, const char* object, int index = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

int intOf(FcPattern* pattern, const char* object, int fallback) {
    int value = fallback;
    FcPatternGetInteger(pattern, object, 0, &value);
    return value;
}

// Ignores case. Lengths are compared first because a string_view need not end in a null, and
// strncasecmp must not read beyond either one.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The family name of the pattern, the one asked for when it is among them.
std::string familyOf(FcPattern* pattern, std::string_view asked) {
    for (int i = 0;; ++i) {
        std::string family = stringOf(pattern, FC_FAMILY, i);
        if (family.empty()) break;
        if (sameName(family, asked)) return family;
    }
    return stringOf(pattern, FC_FAMILY);
}

GFFontFace faceOf(FcPattern* pattern, std::string_view askedFamily) {
    GFFontFace face;
    face.family = familyOf(pattern, askedFamily);
    face.postScriptName = stringOf(pattern, FC_POSTSCRIPT_NAME);
    face.style = stringOf(pattern, FC_STYLE);
    face.file = stringOf(pattern, FC_FILE);
    // Fontconfig has its own weight scale, so its regular 80 becomes 400 and its bold 200 becomes
    // 700, the scale closestFace compares on.
    face.weight = FcWeightToOpenType(intOf(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR));
    // Oblique faces count as italic too, since anything but roman does.
    face.italic = intOf(pattern, FC_SLANT, FC_SLANT_ROMAN) != FC_SLANT_ROMAN;
    face.width = intOf(pattern, FC_WIDTH, FC_WIDTH_NORMAL);
    if (face.postScriptName.empty()) face.postScriptName = face.family;
    return face;
}

// Every installed face with the value for the object (FC_POSTSCRIPT_NAME or FC_FAMILY).
std::vector<GFFontFace> facesWith(const char* object, std::string_view value) {
    std::lock_guard lock(fontconfigLock());
    FcInit();
    std::string text(value);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, object, reinterpret_cast<const FcChar8*>(text.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_POSTSCRIPT_NAME, FC_STYLE, FC_FILE, FC_WEIGHT, FC_SLANT,
                                            FC_WIDTH, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    std::vector<GFFontFace> faces;
    for (int i = 0; set && i < set->nfont; ++i) faces.push_back(faceOf(set->fonts[i], value));
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // Gives the faces a fixed order by name, on which both front() in faceNamed and the tie rule
    // in closestFace depend.
    std::sort(faces.begin(), faces.end(), [](const GFFontFace& a, const GFFontFace& b) {
        return a.postScriptName < b.postScriptName;
    });
    return faces;
}

// The face of the family closest to the weight, slant and normal width.
std::optional<GFFontFace> closestFace(const std::vector<GFFontFace>& faces, int weight, bool italic) {
    const GFFontFace* best = nullptr;
    int bestScore = 0;
    for (const GFFontFace& f : faces) {
        // Lower is better. Asked for 400 upright, a bold face scores 300, a regular one of width
        // 75 scores 4 * 25 = 100, and a regular oblique scores 1000, so the narrow face wins over
        // both. A wrong slant normally costs more than any weight difference.
        int score = std::abs(f.weight - weight) + 4 * std::abs(f.width - 100) + (f.italic != italic ? 1000 : 0);
        // The strict comparison lets the earlier face win a tie.
        if (!best || score < bestScore) best = &f, bestScore = score;
    }
    return best ? std::optional<GFFontFace>(*best) : std::nullopt;
}

// Name look-ups are cached: fonts are made for every drawn string.
std::mutex& faceCacheLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// An empty optional is stored as well, so a name that isn't installed is not searched for again
// until the caches are cleared. Keys are case-sensitive, and std::less<> allows look-ups by
// string_view without building a string.
std::map<std::string, std::optional<GFFontFace>, std::less<>>& faceCache() {
    static auto* cache = new std::map<std::string, std::optional<GFFontFace>, std::less<>>;
    return *cache;
}

// A family's faces, cached with the names: every system font made (a theme makes dozens) asked fontconfig again.
std::map<std::string, std::vector<GFFontFace>, std::less<>>& familyCache() {
    static auto* cache = new std::map<std::string, std::vector<GFFontFace>, std::less<>>;
    return *cache;
}

std::vector<GFFontFace> familyFaces(std::string_view family) {
    {
        std::lock_guard guard(faceCacheLock());
        auto it = familyCache().find(family);
        if (it != familyCache().end()) return it->second;
    }
    // Queried with the cache unlocked, so two threads may both do the work. emplace then keeps the
    // first list and each caller returns its own copy.
    std::vector<GFFontFace> faces = facesWith(FC_FAMILY, family);
    std::lock_guard guard(faceCacheLock());
    familyCache().emplace(std::string(family), faces);
    return faces;
}

// Takes the name as a PostScript name first, then as a family, of which it picks the face nearest
// to regular upright. The guard must end before the search, because familyFaces locks the same
// non-recursive mutex.
std::optional<GFFontFace> faceNamed(std::string_view name) {
    std::mutex* lock = &faceCacheLock();
    auto* cache = &faceCache();
    {
        std::lock_guard guard(*lock);
        auto it = cache->find(name);
        if (it != cache->end()) return it->second;
    }
    std::optional<GFFontFace> face;
    std::vector<GFFontFace> byPostScript = facesWith(FC_POSTSCRIPT_NAME, name);
    if (!byPostScript.empty())
        face = byPostScript.front();
    else
        face = closestFace(familyFaces(name), 400, false);
    std::lock_guard guard(*lock);
    cache->emplace(std::string(name), face);
    return face;
}

// Zero, negative and NaN sizes all fail the comparison and become 12.
GFFloat usableSize(GFFloat size) { return size > 0 ? size : kDefaultSize; }

}  // namespace

// Needed after the installed fonts change, as cached hits and misses never expire. Fonts already
// made keep their own copy of the face.
void gfForgetFontNameLookups() {
    std::lock_guard guard(faceCacheLock());
    faceCache().clear();
    familyCache().clear();
}

// Leaves _metrics for the factories to fill, since the engine measures a finished font object.
GFFont::GFFont(GFFontFace face, GFFloat size, GFFontEngine* engine, bool isTest, GFTestFontMetrics testMetrics)
    : _face(std::move(face)), _size(size), _engine(engine), _isTest(isTest), _testMetrics(testMetrics) {}

Ref<GFFont> GFFont::makeTest(std::string name, std::string family, GFFloat size, GFTestFontMetrics metrics, bool bold,
                             bool italic) {
    GFFontFace face;
    face.postScriptName = std::move(name);
    face.family = std::move(family);
    face.style = bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Regular");
    face.weight = bold ? 700 : 400;
    face.italic = italic;
    Ref<GFFont> font = adopt(new GFFont(std::move(face), usableSize(size), &GFTestFontEngine::shared(), true, metrics));
    font->_metrics = font->_engine->metricsOfFont(*font);
    return font;
}

Ref<GFFont> GFFont::makeWithFace(const GFFontFace& face, GFFloat size) {
    return makeWithFace(face, size, GFPangoFontEngine::shared());
}

Ref<GFFont> GFFont::makeWithFace(const GFFontFace& face, GFFloat size, GFPangoFontEngine& engine) {
    Ref<GFFont> font = adopt(new GFFont(face, usableSize(size), &engine, false, {}));
    // _engine is a plain pointer, so an engine other than the shared one is also held through
    // _engineOwner. copyWithSize reads that field to tell the two cases apart.
    if (&engine != &GFPangoFontEngine::shared()) font->_engineOwner = Ref<OBObject>(&engine);
    font->_metrics = font->_engine->metricsOfFont(*font);
    return font;
}

Ref<GFFont> GFFont::makeTestFont(GFFloat size, GFTestFontMetrics metrics) {
    return makeTest(std::string(GFTestFontName), std::string(GFTestFontName), size, metrics, false, false);
}

Ref<GFFont> GFFont::makeWithName(std::string_view name, GFFloat size) {
    if (sameName(name, GFTestFontName) || usesTestMetrics()) {
        // With no real face to ask, the traits come from the spelling: "Demo-BoldOblique" yields
        // bold and italic. The search is case-sensitive.
        bool bold = name.find("Bold") != std::string_view::npos;
        bool italic = name.find("Italic") != std::string_view::npos || name.find("Oblique") != std::string_view::npos;
        return makeTest(std::string(name), std::string(name), size, {}, bold, italic);
    }
    std::optional<GFFontFace> face = faceNamed(name);
    return face ? makeWithFace(*face, size) : nullptr;
}

Ref<GFFont> GFFont::makeWithFamily(std::string_view family, GFFloat size, bool bold, bool italic) {
    if (sameName(family, GFTestFontName) || usesTestMetrics())
        return makeTest(std::string(family), std::string(family), size, {}, bold, italic);
    // A family lacking the wanted style still gives its nearest face; null means that it has no
    // faces at all.
    std::optional<GFFontFace> face = closestFace(familyFaces(family), bold ? 700 : 400, italic);
    return face ? makeWithFace(*face, size) : nullptr;
}

Ref<GFFont> GFFont::systemFont(GFFloat size) { return makeWithFamily(kSystemFamily, size); }
Ref<GFFont> GFFont::boldSystemFont(GFFloat size) { return makeWithFamily(kSystemFamily, size, true); }
Ref<GFFont> GFFont::italicSystemFont(GFFloat size) { return makeWithFamily(kSystemFamily, size, false, true); }

Ref<GFFont> GFFont::systemFontOfWeight(GFFloat size, int weight) {
    weight = std::clamp(weight, 100, 900);
    if (usesTestMetrics()) {
        // makeTest knows only 400 and 700, so the exact weight is written afterwards: 650 gets the
        // "Bold" style but keeps 650.
        Ref<GFFont> font = makeTest(kSystemFamily, kSystemFamily, size, {}, weight >= 600, false);
        font->_face.weight = weight;
        return font;
    }
    std::optional<GFFontFace> face = closestFace(familyFaces(kSystemFamily), weight, false);
    return face ? makeWithFace(*face, size) : nullptr;
}

bool GFFont::isInstalled(std::string_view name) { return sameName(name, GFTestFontName) || faceNamed(name).has_value(); }

std::vector<std::string> GFFont::familyNames() {
    std::lock_guard lock(fontconfigLock());
    FcInit();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* set = FcFontList(nullptr, pattern, objects);
    // The set merges the many faces of one family and sorts the names.
    std::set<std::string> names;
    for (int i = 0; set && i < set->nfont; ++i) names.insert(stringOf(set->fonts[i], FC_FAMILY));
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    names.erase("");
    return {names.begin(), names.end()};
}

std::vector<std::string> GFFont::fontNamesForFamily(std::string_view family) {
    std::vector<std::string> names;
    for (const GFFontFace& face : familyFaces(family)) names.push_back(face.postScriptName);
    return names;
}

void GFFont::setUsesTestMetrics(bool on) { gUsesTestMetrics.store(on); }
bool GFFont::usesTestMetrics() { return gUsesTestMetrics.load(); }

Ref<GFFont> GFFont::copyWithSize(GFFloat size) const {
    // Test fonts must be handled first, as their engine is not a GFPangoFontEngine. The cast below
    // holds because _engineOwner is set only in the factory that takes one.
    if (_isTest) return makeTest(_face.postScriptName, _face.family, size, _testMetrics, isBold(), isItalic());
    if (_engineOwner) return makeWithFace(_face, size, static_cast<GFPangoFontEngine&>(*_engine));
    return makeWithFace(_face, size);
}

// The engine is not compared, so the same face and size from two engines are equal. A null or a
// different type gives false.
bool GFFont::isEqual(const OBObject* other) const {
    auto* font = dynamic_cast<const GFFont*>(other);
    return font && font->_size == _size && font->_isTest == _isTest && font->_face == _face &&
           font->_testMetrics == _testMetrics;
}

// Fonts differing only in test metrics share a hash and are told apart by isEqual. Anything added
// here must also be compared there.
size_t GFFont::hash() const { return std::hash<std::string>{}(_face.postScriptName) ^ std::hash<GFFloat>{}(_size); }

std::string GFFont::description() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, " %g pt>", _size);
    return "<GFFont " + _face.postScriptName + " (" + _face.family + " " + _face.style + ")" + buffer;
}

void GFFont::obRegister(OBRegistry& r) {
    r.def<GFFont, OBObject>("GFFont").exposed("size", &GFFont::size);
}
