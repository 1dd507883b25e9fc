/*
 * Keeps the reader's text style: it reads the font presets for the current language, makes a font
 * object for each family and builds a style from a family and a size step. Changes of font, size,
 * line height or switch end in setStyle, which stores the family in the user defaults and posts
 * the change notification. The presets and fonts are shared state under _lock, and methods ending
 * in Locked expect the caller to hold it. A new language suffix discards both lists and loads them
 * again. Notices about defaults, memory and font states come back in through the selectors
 * registered in start.
 */
#include "FLStyleManager.h"

#include "ContentViewStyleManager.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBDispatchGroup.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/vxcommoncore/VXDevice.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <cctype>
#include <cmath>

OB_REGISTERS(FLStyleManager);

namespace {

// "zh-Hant-TW" → "zh_hant_tw": tags compared without case, either separator.
std::string normalizedTag(const std::string& language) {
    std::string tag = language;
    // The cast matters because tolower is undefined for negative values, which a plain char can
    // hold for bytes outside ASCII.
    for (char& c : tag) c = c == '-' ? '_' : char(std::tolower(static_cast<unsigned char>(c)));
    return tag;
}

// The tag's primary language is one of the blank-separated codes.
bool hasPrimary(const std::string& tag, std::string_view codes) {
    const std::string primary = tag.substr(0, tag.find('_'));
    size_t start = 0;
    while (start < codes.size()) {
        size_t end = codes.find(' ', start);
        if (end == std::string_view::npos) end = codes.size();
        if (codes.substr(start, end - start) == primary) return true;
        start = end + 1;
    }
    return false;
}

// Looks at the parts after the primary language, each compared whole. In "zh_hant_tw" the first
// part runs from 3 up to the separator at 7 and gives "hant", the next gives "tw".
bool hasSubtag(const std::string& tag, std::string_view subtag) {
    size_t start = tag.find('_');
    while (start != std::string::npos) {
        const size_t end = tag.find('_', start + 1);
        if (tag.compare(start + 1, end == std::string::npos ? std::string::npos : end - start - 1, subtag) == 0)
            return true;
        start = end;
    }
    return false;
}

// The group tests, in the order the first that holds decides.
std::string languageGroup(const std::string& language) {
    const std::string tag = normalizedTag(language);
    if (hasPrimary(tag, "zh")) {
        // Hong Kong is tested first, so "zh-Hant-HK" gives zh_hk and not zh_tw. An explicit "hans"
        // cancels it, and "zh-Hans-HK" falls through to zh_cn, as does a bare "zh".
        if (hasSubtag(tag, "hk") && !hasSubtag(tag, "hans")) return "zh_hk";
        if (hasSubtag(tag, "hant") || hasSubtag(tag, "tw") || hasSubtag(tag, "mo")) return "zh_tw";
        return "zh_cn";
    }
    struct Group {
        std::string_view group, codes;
    };
    // Several languages can share one group and so one preset file: "mr" gives "hi", and "fa"
    // gives "ar". A language found in no row has no group, which leads to the presets without a
    // suffix.
    static constexpr Group groups[] = {
        {"ja", "ja"},       {"ko", "ko"}, {"ar", "ar fa ur"},    {"he", "he iw yi"}, {"hi", "hi mr ne sa"},
        {"pa", "pa"},       {"gu", "gu"}, {"ta", "ta"},          {"te", "te"},       {"ml", "ml"},
        {"si", "si"},       {"or", "or"}, {"kn", "kn"},          {"bn", "bn as"},    {"th", "th"},
        {"bo", "bo dz"},    {"iu", "iu"},
    };
    for (const auto& [group, codes] : groups)
        if (hasPrimary(tag, codes)) return std::string(group);
    return {};
}

bool isJapanese(const std::string& language) { return hasPrimary(normalizedTag(language), "ja"); }

std::string suffixOf(const std::string& group) { return group.empty() ? std::string() : "-" + group; }

}  // namespace

FLStyleManager* FLStyleManager::sharedInstance() {
    // The reference is leaked, so the shared manager is never destroyed and stays usable while the
    // process shuts down.
    static FLStyleManager* shared = make().leak();
    return shared;
}

Ref<FLStyleManager> FLStyleManager::make(OBBundle* bundle) {
    // A null bundle means the bundle that holds this class. start() runs after the object has its
    // owning reference, since it hands this to the notification centre.
    Ref<FLStyleManager> manager = adopt(new FLStyleManager(bundle ? bundle : OBBundle::bundleForClass(obClassOf<FLStyleManager>())));
    manager->start();
    return manager;
}

FLStyleManager::FLStyleManager(OBBundle* bundle) : _bundle(bundle) {}

FLStyleManager::~FLStyleManager() { OBNotificationCenter::defaultCenter()->removeObserver(this); }

// The three switches are written only where nothing is stored, so a reader's choice survives later
// launches. Full justification starts on for a pad and off elsewhere. The size step is registered
// as a default, not stored.
void FLStyleManager::initialize() {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    if (defaults->objectForKey(FLFullJustification).isNull()) defaults->setBool(isPad(), FLFullJustification);
    if (defaults->objectForKey(FLAutoHyphenation).isNull()) defaults->setBool(true, FLAutoHyphenation);
    if (defaults->objectForKey(FLOptimizeLegibility).isNull()) defaults->setBool(false, FLOptimizeLegibility);
    defaults->registerDefaults(OBDictionary{{std::string(FLStyleManagerLastStyleIndexKey), OBValue(kDefaultStep)}});
}

void FLStyleManager::start() {
    // Comes before the switches are read, so they have values, and before the observers are added,
    // so these writes do not come back as notices.
    initialize();
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    _justification = defaults->boolForKey(FLFullJustification);
    _autoHyphenation = defaults->boolForKey(FLAutoHyphenation);
    _legibility = defaults->boolForKey(FLOptimizeLegibility);
    _presetFontsGroup = OBDispatchGroup::make();
    const int64_t stored = defaults->integerForKey(FLStyleManagerLastStyleIndexKey);
    // A negative stored step is replaced by the default. There is no upper check here because the
    // number of steps depends on the font; currentStep and styleForFont_presetIndex limit it
    // later.
    _index = stored >= 0 ? stored : kDefaultStep;
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    center->addObserver_selector_name_object(this, OB_SEL("didReceiveMemoryWarning:"),
                                             UXApplicationDidReceiveMemoryWarningNotification, nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("userDefaultsDidChange:"), OBUserDefaultsDidChangeNotification,
                                             nullptr);
    center->addObserver_selector_name_object(this, OB_SEL("fontStateChanged:"), FLFontStateChangedNotification, nullptr);
}

// --- Presets ----------------------------------------------------------------------------------

std::string FLStyleManager::presetsFileNameForLanguageSuffix(const std::string& suffix) { return "FontPresets" + suffix; }

// Returns the list by value, so callers can go through it without holding the lock while another
// thread clears or reloads it.
OBArray FLStyleManager::presets() {
    std::lock_guard hold(_lock);
    return presetsLocked();
}

OBArray FLStyleManager::presetsLocked() {
    if (_presetsLoaded) return _presets;
    // Set before reading, so a missing or unreadable file leaves an empty list and is not tried
    // again on each call.
    _presetsLoaded = true;
    _presets.clear();
    const std::string path = _bundle->pathForResource(presetsFileNameForLanguageSuffix(_languageSuffix), "plist");
    OBValue root = path.empty() ? OBValue()
                                : OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    for (const OBValue& preset : root["fonts"].array())
        if (preset.isDictionary()) _presets.push_back(preset);
    // The first preset marked as system has no fixed names to rely on: it takes those of the
    // device's regular and bold system fonts. The regular name is also kept, as
    // defaultStyleWithOriginalFonts puts it in place of a stored system face name.
    auto system = std::find_if(_presets.begin(), _presets.end(), [](const OBValue& p) { return p["system"].boolValue(); });
    if (system != _presets.end()) {
        const std::string regular = GFFont::systemFont(0) ? GFFont::systemFont(0)->name() : std::string();
        const std::string bold = GFFont::boldSystemFont(0) ? GFFont::boldSystemFont(0)->name() : std::string();
        OBDictionary filled = system->dictionary();
        filled.set("fontFamily", OBValue(regular));
        filled.set("postscriptName", OBValue(regular));
        filled.set("postscriptBoldName", OBValue(bold));
        *system = OBValue(filled);
        _systemFontName = regular;
    }
    return _presets;
}

OBValue FLStyleManager::presetForFamily(const std::string& family) {
    for (const OBValue& preset : presets())
        if (preset["fontFamily"].stringValue() == family) return preset;
    return {};
}

// Gives the size steps of one family, the settings of its preset, and not a list of presets. An
// unknown family gives null, which callers read as an empty list.
OBValue FLStyleManager::presetsForFontName(const std::string& family) {
    OBValue preset = presetForFamily(family);
    return preset.isNull() ? OBValue() : OBValue(preset["settings"].array());
}

// Finds the first step at least as large as the size, which relies on the steps being in rising
// order. With sizes 12, 14 and 17, a size of 13 gives 1 and a size of 20 gives the last, 2. A
// family without steps gives -1.
int64_t FLStyleManager::indexOfPresetWithSize_font(float size, const std::string& family) {
    const OBArray steps = presetsForFontName(family).array();
    if (steps.empty()) return -1;
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i]["fontSize"].floatValue() >= size) return int64_t(i);
    return int64_t(steps.size()) - 1;
}

Ref<ContentStyle> FLStyleManager::styleForFont_presetIndex(const std::string& family, int64_t step) {
    const OBArray steps = presetsForFontName(family).array();
    if (steps.empty()) return {};
    // A step outside the list counts as the nearest end: with five steps, 9 becomes 4 and -1
    // becomes 0. The empty list must be ruled out first, or the upper limit would lie below the
    // lower.
    const size_t i = std::clamp<int64_t>(step, 0, int64_t(steps.size()) - 1);
    Ref<ContentStyle> style = ContentStyle::makeWithFontFamily_andDetails(family, steps[i]);
    style->setAutoHyphenate(_autoHyphenation);
    style->setOptimizeLegibility(_legibility);
    style->setJustification(_justification);
    return style;
}

// --- Fonts -----------------------------------------------------------------------------------

Ref<FLFont> FLStyleManager::fontWithDescription_completion(const OBValue& preset, std::function<void()> completion) {
    const std::string family = preset["fontFamily"].stringValue();
    for (const Ref<FLFont>& font : _fonts)
        if (font->familyName() == family) {
            if (completion) completion();
            return font;
        }
    Ref<FLFont> font = FLFont::make();
    font->setFamilyName(family);
    font->setDisplayName(preset["displayName"].stringValue());
    font->setPostscriptName(preset["postscriptName"].stringValue());
    font->setPostscriptBoldName(preset["postscriptBoldName"].stringValue());
    _fonts.push_back(font);
    font->checkStateSynchronously_completion(false, std::move(completion));
    return font;
}

void FLStyleManager::loadFontsLocked() {
    if (_addedPresetFonts) return;
    _addedPresetFonts = true;
    Ref<OBDispatchGroup> group = _presetFontsGroup;
    for (const OBValue& preset : presetsLocked()) {
        // Each enter is matched by the leave in the completion. The block holds its own reference
        // to the group, which therefore outlives a late completion even if the manager is gone.
        group->enter();
        fontWithDescription_completion(preset, [group] { group->leave(); });
    }
}

void FLStyleManager::loadFonts() {
    std::lock_guard hold(_lock);
    loadFontsLocked();
}

void FLStyleManager::prewarmFontRegistration() { loadFonts(); }

void FLStyleManager::waitForFontRegistrationToComplete() {
    // Waits two seconds at most and returns either way, so fonts may still be pending afterwards.
    // Nothing is started here: before loadFonts has run, the group is empty and there is nothing
    // to wait for.
    obDispatchGroupWait(_presetFontsGroup.get(), obDispatchTimeAfterSeconds(2));
}

std::vector<Ref<FLFont>> FLStyleManager::fonts() {
    std::lock_guard hold(_lock);
    loadFontsLocked();
    return _fonts;
}

void FLStyleManager::validatePresetFonts() {
    std::lock_guard hold(_lock);
    if (_validatedFonts) return;
    _validatedFonts = true;
    presetsLocked();
    // Drops presets whose family is not on the device. A preset with no family name cannot be
    // looked up and stays.
    std::erase_if(_presets, [](const OBValue& preset) {
        const std::string family = preset["fontFamily"].stringValue();
        return !family.empty() && !GFFont::isInstalled(family);
    });
}

// The language argument is not used: the caller has already stored the suffix that the next load
// reads. Clearing _addedPresetFonts with the fonts is what lets loadFontsLocked fill the list
// again.
void FLStyleManager::updateFontsForLanguage(const std::string&) {
    std::lock_guard hold(_lock);
    _presets.clear();
    _presetsLoaded = false;
    _fonts.clear();
    _addedPresetFonts = false;
}

// Picks the available preset with the highest "default" rank; a rank of 0 or less is not
// considered. With ranks 1, 3 and 2, where the font of rank 3 is not available, the answer is the
// font of rank 2. On equal ranks the earlier preset stays. If none qualifies, the second preset is
// used, or the first when it stands alone.
std::string FLStyleManager::defaultFontName() {
    loadFonts();
    // Must stay a local copy for the whole method, because best points into it.
    const OBArray list = presets();
    int64_t bestRank = 0;
    const OBValue* best = nullptr;
    for (const OBValue& preset : list) {
        const int64_t rank = preset["default"].longLongValue();
        if (rank <= bestRank) continue;
        Ref<FLFont> font;
        {
            std::lock_guard hold(_lock);
            font = fontWithDescription_completion(preset, {});
        }
        // Runs after the lock is released. The check may change the font's state, and the handler
        // for that notice can itself need _lock through defaultFontName.
        if (!font->isInstalled()) font->checkStateSynchronously(true);
        if (font->isInstalled() || font->state() == FLFont::StateAvailable) {
            bestRank = rank;
            best = &preset;
        }
    }
    if (best) return (*best)["fontFamily"].stringValue();
    if (list.size() >= 2) return list[1]["fontFamily"].stringValue();
    return list.empty() ? std::string() : list[0]["fontFamily"].stringValue();
}

// --- Styles ------------------------------------------------------------------------------------

Ref<ContentStyle> FLStyleManager::defaultStyleWithOriginalFonts(bool originalFonts) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The stored step is raised to the lowest one this screen allows; the upper end is left to
    // styleForFont_presetIndex.
    const int64_t step = std::max<int64_t>(defaults->integerForKey(FLStyleManagerLastStyleIndexKey), lowestStep());
    // The default style is the one the reader shows next: size steps go on from its step, not from one
    // this manager held before the stored step changed.
    _index = step;
    // The original fonts are the preset with an empty family name. If the list has none, the style
    // is null and the ordinary choice below takes over.
    Ref<ContentStyle> style = originalFonts ? styleForFont_presetIndex("", step) : Ref<ContentStyle>();
    if (!style) {
        // The suffix is part of the key, so each language group remembers a font of its own.
        const std::string key = std::string(FLStyleManagerLastFontKey) + _languageSuffix;
        OBValue stored = defaults->objectForKey(key);
        std::string family = stored.isString() ? stored.stringValue() : std::string();
        // A stored system face name is replaced by the system font's present name and written
        // back, because the presets are searched by that name.
        if (family == kSystemTextFaceName) {
            family = _systemFontName;
            defaults->setObject(OBValue(family), key);
        }
        OBValue older = defaults->objectForKey(FLStyleManagerLastStyleKey);
        // An older summary string is used only without a language suffix and when no family is
        // stored. A family that still has a preset is kept, a few others are mapped to
        // replacements, and the rest give an empty name that leads to the default font. The old
        // key is removed here, so the conversion happens once.
        if (family.empty() && _languageSuffix.empty() && older.isString()) {
            std::string mapped = ContentStyle::fontNameFromSummaryString(older.stringValue()).stringValue();
            if (!styleForFont_presetIndex(mapped, step)) {
                if (mapped == "Verdana") mapped = "Seravek";
                else if (mapped == "Baskerville" || mapped == "Georgia") mapped = "Iowan Old Style";
                else if (mapped == "Cochin") mapped = "Athelas";
                else mapped.clear();
            }
            defaults->removeObjectForKey(FLStyleManagerLastStyleKey);
            if (!mapped.empty()) defaults->setObject(OBValue(mapped), key);
            family = mapped;
        }
        if (family.empty()) family = defaultFontName();
        style = styleForFont_presetIndex(family, step);
        // The stored family may have no preset in this language. The default font is tried next,
        // and if that has no steps either the result is null.
        if (!style) style = styleForFont_presetIndex(defaultFontName(), step);
    }
    if (style) {
        style->setAutoHyphenate(_autoHyphenation);
        style->setOptimizeLegibility(_legibility);
        style->setJustification(_justification);
    }
    return style;
}

void FLStyleManager::storeDefaultStyle(ContentStyle* style) {
    if (!style || style->fontFamily().empty()) return;
    OBUserDefaults::standardUserDefaults()->setObject(OBValue(style->fontFamily()),
                                                      std::string(FLStyleManagerLastFontKey) + _languageSuffix);
}

void FLStyleManager::setStyle(ContentStyle* style) {
    // An equal style ends here, without a write or a notice. That is why the setters change a
    // copy: altering _style in place would make it equal to itself and nobody would be told.
    if (!style || (_style && _style->isEqual(style))) return;
    _style = Ref(style);
    // Storing the family changes the defaults, whose notification must not restyle in the middle of this.
    _settingStyle = true;
    storeDefaultStyle(style);
    _settingStyle = false;
    // Posted last, so an observer that asks the manager for its style gets the new one, and after
    // the flag is cleared, so it may set a style itself.
    notifyStyleChanged();
}

void FLStyleManager::notifyStyleChanged() {
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(
        FLStyleManagerDidChangeStyleNotification, this,
        OBDictionary{{std::string(FLStyleManagerNewStyleUserInfoKey), OBValue(_style)}});
}

void FLStyleManager::setFont(const std::string& family) {
    if (family == font()) return;
    // A family without a preset gives no style, and the current font stays. The size step carries
    // over to the new font and is limited to the steps it has.
    if (Ref<ContentStyle> style = styleForFont_presetIndex(family, _index)) setStyle(style.get());
}

void FLStyleManager::setFontSize(float size) {
    // NaN and infinity are refused before the comparison, as NaN is unequal to everything and
    // would otherwise pass as a new size. _index is not touched, so the next size step goes on
    // from the step and not from this size.
    if (!_style || !std::isfinite(size) || size == _style->fontSize()) return;
    Ref<ContentStyle> style = _style->copy();
    style->setFontSize(size);
    setStyle(style.get());
}

void FLStyleManager::setLineHeight(float lineHeight) {
    if (!_style || !std::isfinite(lineHeight)) return;
    // Limited before comparing, so a request beyond the maximum is no change when the style is
    // already there.
    lineHeight = std::clamp(lineHeight, kMinLineHeight, kMaxLineHeight);
    if (lineHeight == _style->lineHeight()) return;
    Ref<ContentStyle> style = _style->copy();
    style->setLineHeight(lineHeight);
    setStyle(style.get());
}

// The field changes even when there is no style yet, so styles built later carry the switch. With
// a style, the given setter is applied to a copy, which then goes through setStyle.
void FLStyleManager::changeSwitch(bool& field, bool on, void (ContentStyle::*apply)(bool)) {
    if (on == field) return;
    field = on;
    if (!_style) return;
    Ref<ContentStyle> style = _style->copy();
    (style.get()->*apply)(on);
    setStyle(style.get());
}

void FLStyleManager::setJustification(bool on) { changeSwitch(_justification, on, &ContentStyle::setJustification); }

void FLStyleManager::setAutoHyphenation(bool on) { changeSwitch(_autoHyphenation, on, &ContentStyle::setAutoHyphenate); }

void FLStyleManager::setOptimizeLegibility(bool on) { changeSwitch(_legibility, on, &ContentStyle::setOptimizeLegibility); }

// --- Size steps ------------------------------------------------------------------------------

int64_t FLStyleManager::lowestStep() {
    UXScreen* screen = UXScreen::mainScreen();
    // On a phone whose screen scale is below 2 the two smallest steps are left out. With no
    // screen, the range starts at 0.
    return isPhone() && screen && screen->scale() < 2 ? 2 : 0;
}

int64_t FLStyleManager::stepCount() { return int64_t(presetsForFontName(font()).array().size()); }

// The stored step may name a step this font does not have: it counts as the nearest one.
int64_t FLStyleManager::currentStep() {
    // With five steps a stored 7 counts as 4. For a font with two steps and a lowest step of 2,
    // both limits become 1, which keeps the lower from passing the upper; std::clamp is undefined
    // if it does. With no steps the result is 0 for any _index from 0 up.
    return std::clamp<int64_t>(_index, std::min(lowestStep(), stepCount() - 1), std::max<int64_t>(stepCount() - 1, 0));
}

bool FLStyleManager::canIncreaseFontSize() { return stepCount() > 0 && currentStep() < stepCount() - 1; }

bool FLStyleManager::canDecreaseFontSize() { return stepCount() > 0 && currentStep() > lowestStep(); }

void FLStyleManager::changeStep(int64_t step) {
    // Kept and stored even if the font gives no style for it, so the step still applies to the
    // next font chosen.
    _index = step;
    if (Ref<ContentStyle> style = styleForFont_presetIndex(font(), _index)) setStyle(style.get());
    OBUserDefaults::standardUserDefaults()->setInteger(_index, FLStyleManagerLastStyleIndexKey);
}

void FLStyleManager::increaseFontSize() {
    // Counts from currentStep and not from _index, so a stored step beyond the font's last still
    // moves. At the last of five steps, min(4 + 1, 4) stays at 4.
    if (stepCount() > 0) changeStep(std::min(currentStep() + 1, stepCount() - 1));
}

void FLStyleManager::decreaseFontSize() {
    // With five steps and a stored 9, currentStep is 4 and the result 3. The inner min covers
    // fonts with fewer steps than lowestStep: one step and a lowest of 2 give 0.
    if (stepCount() > 0) changeStep(std::max(currentStep() - 1, std::min(lowestStep(), stepCount() - 1)));
}

// --- Font data for others ----------------------------------------------------------------------

OBDictionary FLStyleManager::fontFaceMappings() {
    OBDictionary mappings;
    for (const OBValue& preset : presets()) {
        const std::string family = preset["fontFamily"].stringValue();
        if (family.empty()) continue;
        const std::string normal = preset["postscriptName"].stringValue();
        OBDictionary faces{{"normal", OBValue(normal.empty() ? family : normal)}};
        if (preset["postscriptBoldName"].isString()) faces.set("bold", preset["postscriptBoldName"]);
        mappings.set(family, OBValue(faces));
    }
    // Fonts asked for outside the presets (a family of the device's catalogue) draw under their own names.
    std::lock_guard hold(_lock);
    for (const Ref<FLFont>& font : _fonts) {
        const std::string& family = font->familyName();
        // A family already mapped from the presets keeps that entry, so the names in the preset
        // file win over those of the font object.
        if (family.empty() || mappings.find(family)) continue;
        OBDictionary faces{{"normal", OBValue(font->postscriptName().empty() ? family : font->postscriptName())}};
        if (!font->postscriptBoldName().empty()) faces.set("bold", OBValue(font->postscriptBoldName()));
        mappings.set(family, OBValue(faces));
    }
    return mappings;
}

OBValue FLStyleManager::overrideTOCFontFamily() {
    // Asked before the group test, so Japanese gets this face even where suffixForLanguage gives
    // nothing because engine pagination is off.
    if (isJapanese(_language)) return OBValue(std::string("Hiragino Kaku Gothic ProN"));
    if (shouldDisableFontFallbacksForLanguage(_language)) return {};
    return OBValue(defaultFontName());
}

// --- Language and notifications ------------------------------------------------------------------

std::string FLStyleManager::suffixForLanguage(const std::string& language) {
    // Without engine pagination every language shares the plain presets. The result has no dash;
    // setLanguage adds it through suffixOf.
    if (!ContentViewStyleManager::useEnginePagination() || language.empty()) return {};
    return languageGroup(language);
}

bool FLStyleManager::shouldDisableFontFallbacksForLanguage(const std::string& language) {
    // True when the language has no group: for English always, and for every language while engine
    // pagination is off.
    return suffixForLanguage(language).empty();
}

void FLStyleManager::setLanguage(const std::string& language) {
    _language = language;
    setLanguageSuffix(suffixOf(suffixForLanguage(language)));
}

void FLStyleManager::setLanguageSuffix(const std::string& suffix) {
    // The same suffix is skipped only while its presets are loaded; after a memory warning it
    // loads them and makes the fonts again.
    if (suffix == _languageSuffix && _presetsLoaded) return;
    // Must be set before the fonts are loaded, since presetsLocked builds the file name from it.
    _languageSuffix = suffix;
    updateFontsForLanguage(suffix);
    prewarmFontRegistration();
}

void FLStyleManager::didReceiveMemoryWarning(OBNotification*) {
    std::lock_guard hold(_lock);
    // Drops only what can be read again from the bundle; the next presets() call does so. The font
    // objects stay, as others may be using them and their states.
    _presets.clear();
    _presetsLoaded = false;
}

void FLStyleManager::userDefaultsDidChange(OBNotification* notification) {
    // Handled later on the main queue when it comes from another thread or from the write inside
    // setStyle. By then setStyle has returned and the flag is cleared. The block keeps both the
    // manager and the notification alive until it runs.
    if (!OBThread::isMainThread() || _settingStyle) {
        Ref<FLStyleManager> self(this);
        Ref<OBNotification> held(notification);
        obDispatchAsync(obDispatchGetMainQueue(), [self, held] { self->userDefaultsDidChange(held.get()); });
        return;
    }
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // The setters return at once when nothing differs, so a notice caused by storing a font or a
    // step does not restyle.
    setJustification(defaults->boolForKey(FLFullJustification));
    setAutoHyphenation(defaults->boolForKey(FLAutoHyphenation));
}

void FLStyleManager::fontStateChanged(OBNotification* notification) {
    auto* changed = dynamic_cast<FLFont*>(notification ? notification->object() : nullptr);
    // Only the font in use matters. A notice whose object is missing or is no FLFont is ignored by
    // the same test.
    if (!changed || changed->familyName() != font()) return;
    // The font in use turned out not to be on the device, so the default font takes over at its
    // first step. _index is left alone, but setStyle stores the default family as the last font.
    if (changed->state() == FLFont::StateWillDownload || changed->state() == FLFont::StateFailed)
        if (Ref<ContentStyle> style = styleForFont_presetIndex(defaultFontName(), 0)) setStyle(style.get());
}

void FLStyleManager::obRegister(OBRegistry& r) {
    using C = FLStyleManager;
    // The selector names of the three notification handlers must match those given to the centre
    // in start, as the centre reaches the methods by name. With a null factory, sharedInstance is
    // the way in listed here.
    r.def<C, OBObject>("FLStyleManager")
        .factory(nullptr)
        .classMethod("sharedInstance", +[] { return Ref<FLStyleManager>(FLStyleManager::sharedInstance()); })
        .exposed("style", &C::style)
        .exposed("setStyle:", &C::setStyle)
        .exposed("overrideTOCFontFamily", &C::overrideTOCFontFamily)
        .exposed("fonts", &C::fonts)
        .exposed("font", &C::font)
        .exposed("setFont:", &C::setFont)
        .exposed("increaseFontSize", &C::increaseFontSize)
        .exposed("decreaseFontSize", &C::decreaseFontSize)
        .exposed("canIncreaseFontSize", &C::canIncreaseFontSize)
        .exposed("canDecreaseFontSize", &C::canDecreaseFontSize)
        .exposed("prewarmFontRegistration", &C::prewarmFontRegistration)
        .exposed("setLanguage:", &C::setLanguage)
        .exposed("defaultStyleWithOriginalFonts:", &C::defaultStyleWithOriginalFonts)
        .exposed("didReceiveMemoryWarning:", &C::didReceiveMemoryWarning)
        .exposed("userDefaultsDidChange:", &C::userDefaultsDidChange)
        .exposed("fontStateChanged:", &C::fontStateChanged)
        .property("justification", &C::justification, &C::setJustification)
        .property("autoHyphenation", &C::autoHyphenation, &C::setAutoHyphenation)
        .property("optimizeLegibility", &C::optimizeLegibility, &C::setOptimizeLegibility);
}
