#pragma once
// The one keeper of the reader's text style for reflowable books: the font
// presets of the open book's language group (from the "FontPresets…" lists),
// the chosen font and size step, line height and the three switches
// (justification, hyphenation, legibility). It keeps the choices in the user
// defaults, makes ContentStyle values from a font and a step, and posts
// FLStyleManagerDidChangeStyleNotification on every change of the style.

#include "ContentStyle.h"
#include "FLFont.h"

#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class OBBundle;
class OBDispatchGroup;
class OBNotification;

inline constexpr std::string_view FLFullJustification = "FLFullJustification";
inline constexpr std::string_view FLAutoHyphenation = "FLAutoHyphenation";
inline constexpr std::string_view FLOptimizeLegibility = "FLOptimizeLegibility";
inline constexpr std::string_view FLStyleManagerLastStyleIndexKey = "FLStyleManagerLastIndexStyle";
inline constexpr std::string_view FLStyleManagerLastFontKey = "FLStyleManagerLastFont";
inline constexpr std::string_view FLStyleManagerLastStyleKey = "FLStyleManagerLastStyle";
inline constexpr std::string_view FLStyleManagerDidChangeStyleNotification = "FLStyleManagerDidChangeStyleNotification";
inline constexpr std::string_view FLStyleManagerNewStyleUserInfoKey = "FLStyleManagerNewStyleUserInfoKey";

class FLStyleManager : public OBObject {
public:
    // The size step a first start uses, and a stored step that cannot be one.
    static constexpr int64_t kDefaultStep = 3;
    // Line heights a caller may set, as multiples of the font size.
    static constexpr float kMinLineHeight = 0.8f, kMaxLineHeight = 3.0f;
    // The system text face some older stored choices name; it stands for the system font.
    static constexpr std::string_view kSystemTextFaceName = ".SFUIText";

    static FLStyleManager* sharedInstance();
    // A manager of its own over the presets of a bundle (the library's own unless given): tests, tools.
    static Ref<FLStyleManager> make(OBBundle* bundle = nullptr);
    ~FLStyleManager() override;
    // Writes the switch defaults that are absent and registers the step default.
    static void initialize();

    ContentStyle* style() const noexcept { return _style.get(); }
    void setStyle(ContentStyle* style);
    bool justification() const noexcept { return _justification; }
    bool autoHyphenation() const noexcept { return _autoHyphenation; }
    bool optimizeLegibility() const noexcept { return _legibility; }
    void setJustification(bool on);
    void setAutoHyphenation(bool on);
    void setOptimizeLegibility(bool on);
    int64_t index() const noexcept { return _index; }
    const std::string& language() const noexcept { return _language; }
    const std::string& languageSuffix() const noexcept { return _languageSuffix; }
    const std::string& systemFontName() const noexcept { return _systemFontName; }
    void setSystemFontName(std::string name) { _systemFontName = std::move(name); }
    bool addedPresetFonts() const noexcept { return _addedPresetFonts; }
    void setAddedPresetFonts(bool added) { _addedPresetFonts = added; }

    // The presets of the language group, loaded on first use (under the manager's lock).
    OBArray presets();
    static std::string presetsFileNameForLanguageSuffix(const std::string& suffix);
    // The size steps of the family's first preset; none (null) when no preset has it.
    OBValue presetsForFontName(const std::string& family);
    // The first step at least that size; the last when none is; -1 without steps.
    int64_t indexOfPresetWithSize_font(float size, const std::string& family);
    // A style of the family at a step (past the end: the last), with the manager's switches; null
    // when the family has no preset.
    Ref<ContentStyle> styleForFont_presetIndex(const std::string& family, int64_t step);
    Ref<ContentStyle> defaultStyleWithOriginalFonts(bool originalFonts);
    void storeDefaultStyle(ContentStyle* style);
    std::string defaultFontName();
    OBValue overrideTOCFontFamily();
    OBDictionary fontFaceMappings();

    // --- Fonts ------------------------------------------------------------------------------
    Ref<FLFont> fontWithDescription_completion(const OBValue& preset, std::function<void()> completion);
    void loadFonts();
    void prewarmFontRegistration();
    void waitForFontRegistrationToComplete();
    std::vector<Ref<FLFont>> fonts();
    void verifySelectedFont() { fonts(); }
    void registerAllFonts() { validatePresetFonts(); }
    void validatePresetFonts();
    void updateFontsForLanguage(const std::string& suffix);

    // --- The current style's values -----------------------------------------------------------
    std::string font() const { return _style ? _style->fontFamily() : std::string(); }
    void setFont(const std::string& family);
    float fontSize() const { return _style ? _style->fontSize() : 0; }
    void setFontSize(float size);
    float lineHeight() const { return _style ? _style->lineHeight() : 0; }
    // Clamped to kMinLineHeight…kMaxLineHeight; a value that is no number changes nothing.
    void setLineHeight(float lineHeight);
    bool canIncreaseFontSize();
    bool canDecreaseFontSize();
    void increaseFontSize();
    void decreaseFontSize();
    // The lowest step: 2 on a phone whose screen has fewer than two pixels a point, else 0.
    static int64_t lowestStep();

    void notifyStyleChanged();
    void setLanguage(const std::string& language);
    void setLanguageSuffix(const std::string& suffix);
    void didReceiveMemoryWarning(OBNotification*);
    void userDefaultsDidChange(OBNotification*);
    void fontStateChanged(OBNotification* notification);

    // The language group of a language: "ja", "zh_tw", … or "" for the base presets.
    static std::string suffixForLanguage(const std::string& language);
    static bool shouldDisableFontFallbacksForLanguage(const std::string& language);

    static void obRegister(OBRegistry&);

private:
    explicit FLStyleManager(OBBundle* bundle);
    void start();
    OBArray presetsLocked();
    void loadFontsLocked();
    OBValue presetForFamily(const std::string& family);
    void changeStep(int64_t step);
    // Keeps a switch and gives the style a copy with it changed; an unchanged switch does nothing.
    void changeSwitch(bool& field, bool on, void (ContentStyle::*apply)(bool));
    int64_t stepCount();
    int64_t currentStep();

    OBBundle* _bundle;
    std::recursive_mutex _lock;
    Ref<ContentStyle> _style;
    bool _autoHyphenation = true;
    bool _justification = false;
    bool _legibility = false;
    OBArray _presets;
    bool _presetsLoaded = false;
    int64_t _index = kDefaultStep;
    std::string _language;
    std::string _languageSuffix;
    std::vector<Ref<FLFont>> _fonts;
    bool _validatedFonts = false;
    bool _addedPresetFonts = false;
    std::string _systemFontName;
    Ref<OBDispatchGroup> _presetFontsGroup;
    bool _settingStyle = false;
};
