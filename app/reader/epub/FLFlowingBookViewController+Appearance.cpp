// The flowing-book reader's side of the appearance popover: the stored style and
// its theme, the cross-fade of a theme change and the styles that wait for it,
// automatic night mode, the language code of Chinese books and their script
// switch.

#include "FLFlowingBookViewController.h"

#include "FLHTMLContentViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/DXBookInfo.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/shell/appearance/FLAppearanceViewController.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"

#include <algorithm>

namespace {
// Accepts exactly the two letters, in either case. A longer code such as "zh-Hant" already names
// its script and is not plain.
bool isPlainChinese(const std::string& language) {
    return language.size() == 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'z' &&
           std::tolower(static_cast<unsigned char>(language[1])) == 'h';
}

// Stored as {"dominantScript", "languageMap": {script: [language, …]}}.
OBValue storedOrthography(const FLHTMLContentViewController::Orthography& o) {
    OBDictionary map;
    for (const auto& [script, languages] : o.languageMap) {
        OBArray list;
        for (const std::string& language : languages) list.push_back(OBValue(language));
        map.set(script, OBValue(std::move(list)));
    }
    return OBValue(OBDictionary{{"dominantScript", OBValue(o.dominantScript)}, {"languageMap", OBValue(std::move(map))}});
}

// Reads back what storedOrthography writes. Null or a value of another shape gives an empty
// orthography, so callers need no check of their own.
FLHTMLContentViewController::Orthography orthographyOf(const OBValue& stored) {
    FLHTMLContentViewController::Orthography o;
    if (!stored.isDictionary()) return o;
    o.dominantScript = stored["dominantScript"].string();
    const OBValue& map = stored["languageMap"];
    if (!map.isDictionary()) return o;
    for (const auto& [script, languages] : map.dictionary()) {
        // The script is entered even when its languages are not a list, because codeOf goes by the
        // presence of a script.
        std::vector<std::string>& list = o.languageMap[script];
        if (languages.isArray())
            for (const OBValue& language : languages.array()) list.push_back(language.string());
    }
    return o;
}

// The book's code for the popover from its orthography, or empty.
std::string codeOf(const OBValue& stored) {
    // The two Chinese scripts are looked for first, whatever the dominant script: "Hans" and
    // "Hant" together give "zh_BOTH". Otherwise the first language of the dominant script is the
    // code, so "Latn" with "en" gives "en", while "und" or an empty list gives nothing.
    const FLHTMLContentViewController::Orthography o = orthographyOf(stored);
    const bool hans = o.languageMap.count("Hans") != 0, hant = o.languageMap.count("Hant") != 0;
    if (hans && hant) return "zh_BOTH";
    if (hans) return "zh_HANS";
    if (hant) return "zh_HANT";
    auto dominant = o.languageMap.find(o.dominantScript);
    if (dominant != o.languageMap.end() && !dominant->second.empty() && dominant->second.front() != "und")
        return dominant->second.front();
    return {};
}
}  // namespace

// Stores the style and brings an open popover into line, without touching the theme. A style out
// of range or equal to the stored one changes nothing.
void FLFlowingBookViewController::setAppearanceStyle(int64_t style) {
    if (style < StyleWhite || style > StyleNight || style == appearanceStyle()) return;
    OBUserDefaults::standardUserDefaults()->setInteger(style, FLDefaultAppearanceStyleKey);
    // Remembers the last style other than night, which automatic night mode goes back to when the
    // light returns or the mode is turned off.
    if (style != StyleNight) _styleBeforeAutoNight = style;
    if (auto* appearance = dynamic_cast<FLAppearanceViewController*>(_appearanceViewController.get());
        appearance && appearance->appearanceStyle() != style) {
        appearance->setAppearanceStyle(style);
        appearance->enableAutoNightModeSwitch();
    }
}

// The style is stored even when the theme is missing or already set; in those cases there is no
// fade and the pending style stays as it was.
void FLFlowingBookViewController::impl_applyAppearanceStyle(int64_t style) {
    setAppearanceStyle(style);
    Ref<VXTheme> next = themeForStyle(style);
    if (!next || theme() == next.get()) return;
    // The fade is set up while the old theme is still in place, and the theme changes after it.
    addCrossFadeTransitionWithColor(next->contentBackgroundColor().get());
    setTheme(next.get());
    _pendingAppearanceStyle = StyleNone;
}

void FLFlowingBookViewController::applyQueuedAppearanceStyle() {
    if (!_queuedAppearanceStyle || _themeChangeTransitionView) return;
    const int64_t style = *_queuedAppearanceStyle;
    // Cleared before the style is applied, so a style queued during that call is not wiped out.
    _queuedAppearanceStyle.reset();
    applyAppearanceStyle(style);
}

// At most one style waits, as a later choice replaces an earlier one. The stored style is the one
// now fading in, because it is saved before the fade starts.
void FLFlowingBookViewController::appearanceViewController_didChangeTheme(OBObject*, int64_t style) {
    if (!_themeChangeTransitionView) return applyAppearanceStyle(style);
    // A change while the last one fades waits for it; choosing the stored style again cancels the wait.
    if (style == appearanceStyle()) _queuedAppearanceStyle.reset();
    else _queuedAppearanceStyle = style;
}

void FLFlowingBookViewController::appearanceViewController_didChangeAutoNightMode(OBObject*, bool on) {
    // Read before the setting is overwritten, so that the light handling is started or stopped
    // only on a real change.
    const bool wasOn = VXTheme::isAutoNightModeEnabled();
    VXTheme::setAutoNightModeEnabled(on);
    if (!on) {
        if (wasOn) disableAutoNightMode();
        applyAppearanceStyle(_styleBeforeAutoNight);
    } else if (!wasOn) {
        enableAutoNightMode();
    }
}

// Low light asks for night, and other levels for the last style that was not night. A pending
// style, the mode being off or a missing sensor leaves the appearance alone.
void FLFlowingBookViewController::impl_updateAppearanceFromLightLevelController(FLLightLevelController* light) {
    if (_pendingAppearanceStyle != StyleNone || !VXTheme::isAutoNightModeEnabled() || !light || !light->sensorAvailable())
        return;
    const int64_t style = light->currentLightLevel() == FLLightLevelLow ? int64_t(StyleNight) : _styleBeforeAutoNight;
    FLPageCurlManager* curls = _navigationController ? _navigationController->pageCurlManager() : nullptr;
    // Page curls hold the change back as well as a running fade; the style then waits in the same
    // single place as a choice from the popover.
    if (!_themeChangeTransitionView && (!curls || curls->numberOfQueuedCurls() == 0)) applyAppearanceStyle(style);
    else _queuedAppearanceStyle = style;
}

// A code other than plain Chinese is returned unchanged. For plain Chinese the script comes from
// the book's stored orthography, after the text of the primary page has been checked if its
// document has none yet.
std::string FLFlowingBookViewController::languageCodeForAppearanceViewController(OBObject* appearance) {
    DXBookInfo* book = this->book();
    if (!book) return {};
    const std::string language = book->bookLanguage();
    if (!isPlainChinese(language)) return language;
    auto* primary = dynamic_cast<FLHTMLContentViewController*>(_primaryContentController.get());
    Ref<FLDocument> document = primary ? primary->document() : nullptr;
    // Nothing is left to find out when there is no HTML page, no document, or a document that was
    // checked before.
    bool known = !primary || !document || !document->orthography().isNull();
    if (!known) {
        // The completion may run during the call or after this method has returned, so both flags
        // are shared and outlive the method. The popover is held weakly, so a late result does not
        // keep it alive.
        auto returned = std::make_shared<bool>(false), ranInside = std::make_shared<bool>(false);
        Ref<DXBookInfo> keepBook(book);
        Weak<OBObject> popover(appearance);
        primary->checkOrthographyForTextContentWithCompletion(
            [keepBook, document, returned, ranInside, popover](const FLHTMLContentViewController::Orthography& found) {
                if (!*returned) *ranInside = true;
                // Merged before the popover is told, so that asking again finds the document's
                // orthography and gets a final answer.
                mergeOrthography(keepBook.get(), document.get(), found);
                if (*returned)
                    if (Ref<OBObject> target = popover.lock())
                        if (auto* a = dynamic_cast<FLAppearanceViewController*>(target.get())) a->contentLanguageCodeMayHaveChanged();
            });
        *returned = true;
        known = *ranInside;
    }
    // Read after the check, so a result that arrived during the call already counts.
    const std::string code = codeOf(book->orthography());
    if (known) return code.empty() ? language : code;
    // While the check is running, a Chinese script code from earlier documents is good enough to
    // return. Anything else, such as "en" or an empty code, becomes "zh_PENDING".
    return code.rfind("zh_", 0) == 0 ? code : "zh_PENDING";
}

// Stores the result on the document and adds it to what the book has gathered from others. If
// either object has no managed object context, neither is changed, which matters for a completion
// that arrives late.
void FLFlowingBookViewController::mergeOrthography(DXBookInfo* book, FLDocument* document,
                                                   const FLHTMLContentViewController::Orthography& found) {
    if (!book || !document || !book->managedObjectContext() || !document->managedObjectContext()) return;
    document->setOrthography(storedOrthography(found));
    FLHTMLContentViewController::Orthography merged = orthographyOf(book->orthography());
    // A book with nothing stored, or with the undetermined script "Zyyy" as its dominant one,
    // takes the new result whole. Otherwise its dominant script stays and only scripts and
    // languages are added: "Hans" in the book and "Hant" found make codeOf answer "zh_BOTH".
    if (book->orthography().isNull() || merged.dominantScript == "Zyyy") {
        book->setOrthography(storedOrthography(found));
        return;
    }
    bool added = false;
    for (const auto& [script, languages] : found.languageMap) {
        // Tested before the next line, which creates the entry; a new script with no languages
        // would otherwise go unnoticed.
        if (!merged.languageMap.count(script)) added = true;
        std::vector<std::string>& list = merged.languageMap[script];
        for (const std::string& language : languages)
            if (std::find(list.begin(), list.end(), language) == list.end()) {
                list.push_back(language);
                added = true;
            }
    }
    // A result that adds nothing leaves the book unwritten.
    if (added) book->setOrthography(storedOrthography(merged));
}

// Switches the script on both pages of a spread. A missing second page or one that is not HTML
// fails the cast and is passed over.
void FLFlowingBookViewController::translateContentForScript(int64_t script) {
    for (FLContentViewController* shown : {_primaryContentController.get(), _secondaryContentController.get()})
        if (auto* html = dynamic_cast<FLHTMLContentViewController*>(shown)) html->transliterateTextContentToScript(int32_t(script));
}
