#include "FLStyleManager.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

// Each test starts from a first start of the app on the device it names.
class StyleManagerTest : public UXToolkitTest {
protected:
    PSDeviceModel saved = PSDevice::currentDevice()->model();
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    std::vector<Ref<ContentStyle>> posted;
    Ref<OBObject> observer;

    void SetUp() override {
        for (std::string_view key : {FLFullJustification, FLAutoHyphenation, FLOptimizeLegibility,
                                     FLStyleManagerLastStyleIndexKey, FLStyleManagerLastStyleKey})
            defaults->removeObjectForKey(key);
        for (const char* suffix : {"", "-ja"}) defaults->removeObjectForKey(std::string(FLStyleManagerLastFontKey) + suffix);
    }
    void TearDown() override {
        if (observer) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
        posted.clear();
        PSDevice::currentDevice()->setModel(saved);
        UXToolkitTest::TearDown();
    }
    void onDevice(PSDeviceIdiom idiom, double scale) {
        PSDeviceModel m = saved;
        m.idiom = idiom;
        m.scale = scale;
        PSDevice::currentDevice()->setModel(m);
    }
    Ref<FLStyleManager> manager(const std::string& language) {
        Ref<FLStyleManager> m = FLStyleManager::make();
        m->setLanguage(language);
        m->prewarmFontRegistration();
        m->waitForFontRegistrationToComplete();
        listen(m.get());
        return m;
    }
    // Hears the manager's posts (and no earlier manager's).
    void listen(FLStyleManager* m) {
        if (observer) OBNotificationCenter::defaultCenter()->removeObserver(observer.get());
        posted.clear();
        observer = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
            FLStyleManagerDidChangeStyleNotification, m, nullptr, [this](OBNotification* n) {
                posted.push_back(n->userInfo()[FLStyleManagerNewStyleUserInfoKey].objectAs<ContentStyle>());
            });
    }
};

}  // namespace

TEST_F(StyleManagerTest, AFirstStartWritesTheSwitchesForItsDevice) {
    struct Case {
        PSDeviceIdiom idiom;
        bool justification;
    };
    for (const Case& c : {Case{PSDeviceIdiomPad, true}, Case{PSDeviceIdiomPhone, false}}) {
        SetUp();
        onDevice(c.idiom, 2);
        Ref<FLStyleManager> m = manager("en");
        EXPECT_EQ(m->justification(), c.justification);
        EXPECT_TRUE(m->autoHyphenation());
        EXPECT_FALSE(m->optimizeLegibility());
        EXPECT_EQ(m->index(), 3);
        EXPECT_EQ(defaults->objectForKey(FLFullJustification).boolValue(), c.justification);
    }
}

TEST_F(StyleManagerTest, PresetsComeFromTheBooksLanguageGroup) {
    struct Case {
        std::string language, suffix;
        bool fallbacksDisabled;
        std::string tocFont;  // "-" for none
    };
    const Case cases[] = {
        {"en", "", true, "-"},
        {"", "", true, "-"},
        {"ja", "-ja", false, "Hiragino Kaku Gothic ProN"},
        {"ja-JP", "-ja", false, "Hiragino Kaku Gothic ProN"},
        {"zh-Hant", "-zh_tw", false, "DejaVu Sans"},
        {"zh-HK", "-zh_hk", false, "DejaVu Sans"},
        {"zh", "-zh_cn", false, "DejaVu Sans"},
        {"ko", "-ko", false, "DejaVu Sans"},
        {"he", "-he", false, "DejaVu Sans"},
        {"jav", "", true, "-"},
    };
    for (const Case& c : cases) {
        Ref<FLStyleManager> m = manager(c.language);
        EXPECT_EQ(m->languageSuffix(), c.suffix) << c.language;
        EXPECT_EQ(FLStyleManager::shouldDisableFontFallbacksForLanguage(c.language), c.fallbacksDisabled) << c.language;
        EXPECT_FALSE(m->presets().empty()) << c.language;
        OBValue toc = m->overrideTOCFontFamily();
        EXPECT_EQ(toc.isNull() ? std::string("-") : toc.stringValue(), c.tocFont) << c.language;
    }
    // The system preset names the system face; the book's own fonts are a preset of the empty family.
    Ref<FLStyleManager> en = manager("en");
    EXPECT_EQ(en->systemFontName(), "DejaVuSans");
    EXPECT_FALSE(en->presetsForFontName("").isNull());
    EXPECT_FALSE(en->presetsForFontName("DejaVuSans").isNull());
    EXPECT_TRUE(en->presetsForFontName("Comic Sans").isNull());
    // The installed serif outranks the rest on this machine; the missing CJK faces give way.
    EXPECT_EQ(en->defaultFontName(), "DejaVu Serif");
    EXPECT_EQ(manager("ja")->defaultFontName(), "DejaVu Sans");
    OBDictionary faces = en->fontFaceMappings();
    EXPECT_EQ(faces["DejaVu Serif"]["normal"].stringValue(), "DejaVuSerif");
    EXPECT_EQ(faces["DejaVu Serif"]["bold"].stringValue(), "DejaVuSerif-Bold");
    EXPECT_TRUE(faces[""].isNull());
}

TEST_F(StyleManagerTest, SizeStepsStopAtThePresetsEndsAndPostOnlyOnAChange) {
    struct Case {
        PSDeviceIdiom idiom;
        double scale;
        int64_t lowest;
    };
    for (const Case& c : {Case{PSDeviceIdiomPhone, 1, 2}, Case{PSDeviceIdiomPhone, 2, 0}, Case{PSDeviceIdiomPad, 1, 0}}) {
        SetUp();
        posted.clear();
        onDevice(c.idiom, c.scale);
        Ref<FLStyleManager> m = manager("en");
        m->setStyle(m->defaultStyleWithOriginalFonts(false).get());
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(m->font(), "DejaVu Serif");
        while (m->canDecreaseFontSize()) m->decreaseFontSize();
        EXPECT_EQ(m->index(), c.lowest);
        const size_t count = m->presetsForFontName(m->font()).array().size();
        while (m->canIncreaseFontSize()) m->increaseFontSize();
        EXPECT_EQ(m->index(), int64_t(count) - 1);
        const size_t notes = posted.size();
        m->increaseFontSize();  // at the last step it stays
        EXPECT_EQ(m->index(), int64_t(count) - 1);
        EXPECT_EQ(posted.size(), notes);
        EXPECT_EQ(defaults->integerForKey(FLStyleManagerLastStyleIndexKey), int64_t(count) - 1);
    }
    // Setting the current size posts nothing; a new one posts once with the new style, the step kept.
    SetUp();
    Ref<FLStyleManager> m = manager("en");
    m->setStyle(m->styleForFont_presetIndex("DejaVu Sans", 3).get());
    posted.clear();
    m->setFontSize(m->fontSize());
    EXPECT_TRUE(posted.empty());
    m->setFontSize(19);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->fontSize(), 19);
    EXPECT_EQ(m->index(), 3);
    m->setLineHeight(40);  // clamped
    EXPECT_EQ(m->lineHeight(), FLStyleManager::kMaxLineHeight);
    m->setJustification(!m->justification());
    EXPECT_EQ(posted.back()->justification(), m->justification());
    EXPECT_EQ(posted.size(), 3u);
}

// The stored step changed under the manager (the defaults were reset, another screen stored one): the
// default style shown is the stored step's, and the next size step goes on from it.
TEST_F(StyleManagerTest, SizeStepsGoOnFromTheDefaultStylesStoredStep) {
    onDevice(PSDeviceIdiomPad, 2);
    Ref<FLStyleManager> m = manager("en");
    m->setStyle(m->defaultStyleWithOriginalFonts(false).get());
    while (m->canIncreaseFontSize()) m->increaseFontSize();
    defaults->removeObjectForKey(FLStyleManagerLastStyleIndexKey);
    Ref<ContentStyle> shown = m->defaultStyleWithOriginalFonts(false);
    m->setStyle(shown.get());
    EXPECT_EQ(m->index(), FLStyleManager::kDefaultStep);
    m->increaseFontSize();
    m->decreaseFontSize();
    EXPECT_EQ(m->fontSize(), shown->fontSize()) << "a step up and down comes back to the size shown";
    m->increaseFontSize();
    EXPECT_EQ(m->fontSize(), m->styleForFont_presetIndex(m->font(), FLStyleManager::kDefaultStep + 1)->fontSize());
}

TEST_F(StyleManagerTest, StoredChoicesAreReadBackWithinThePresets) {
    struct Case {
        OBValue storedStep;
        OBValue lastFont;       // under the last-font key of the base group
        OBValue olderSummary;   // the older stored style
        std::string family;     // of the default style
        float size;             // of the default style
        std::string storedFont; // under the last-font key afterwards; "-" for none
    };
    const Case cases[] = {
        {OBValue(int64_t(3)), {}, {}, "DejaVu Serif", 18, "-"},
        {OBValue(int64_t(99)), {}, {}, "DejaVu Serif", 48, "-"},                   // past the end: the last step
        {OBValue(int64_t(-4)), {}, {}, "DejaVu Serif", 12, "-"},                   // below: the lowest
        {OBValue(int64_t(3)), OBValue("DejaVu Sans"), {}, "DejaVu Sans", 18, "DejaVu Sans"},
        {OBValue(int64_t(3)), OBValue(".SFUIText"), {}, "DejaVuSans", 18, "DejaVuSans"},  // the system face
        {OBValue(int64_t(3)), {}, OBValue("Georgia;1.2;1;1;0"), "DejaVu Serif", 18, "Iowan Old Style"},
        {OBValue(int64_t(3)), {}, OBValue("DejaVu Sans;1.2;1;1;0"), "DejaVu Sans", 18, "DejaVu Sans"},
        {OBValue(int64_t(3)), {}, OBValue("Comic Sans;1.2;1;1;0"), "DejaVu Serif", 18, "-"},
    };
    onDevice(PSDeviceIdiomPad, 2);
    for (const Case& c : cases) {
        SetUp();
        defaults->setObject(c.storedStep, FLStyleManagerLastStyleIndexKey);
        defaults->setObject(c.lastFont, FLStyleManagerLastFontKey);
        defaults->setObject(c.olderSummary, FLStyleManagerLastStyleKey);
        Ref<FLStyleManager> m = manager("en");
        Ref<ContentStyle> style = m->defaultStyleWithOriginalFonts(false);
        ASSERT_NE(style.get(), nullptr);
        EXPECT_EQ(style->fontFamily(), c.family) << c.lastFont.description() << c.olderSummary.description();
        EXPECT_EQ(style->fontSize(), c.size) << c.storedStep.description();
        OBValue stored = defaults->objectForKey(FLStyleManagerLastFontKey);
        EXPECT_EQ(stored.isString() ? stored.stringValue() : std::string("-"), c.storedFont);
        EXPECT_TRUE(defaults->objectForKey(FLStyleManagerLastStyleKey).isNull());
        EXPECT_TRUE(style->autoHyphenate());
    }
    // A book without the global style keeps its own fonts.
    EXPECT_EQ(manager("en")->defaultStyleWithOriginalFonts(true)->fontFamily(), "");
}

TEST_F(StyleManagerTest, AFontThatFailsWhileCurrentFallsBackToTheDefaultAtTheFirstStep) {
    Ref<FLStyleManager> m = manager("ja");
    OBTestPump::drain();  // the first checks' answers
    Ref<FLFont> failed;
    for (const Ref<FLFont>& f : m->fonts())
        if (f->familyName() == "Noto Serif CJK JP") failed = f;
    ASSERT_NE(failed.get(), nullptr);
    EXPECT_EQ(failed->state(), FLFont::StateFailed);
    m->setStyle(m->styleForFont_presetIndex("Noto Serif CJK JP", 5).get());
    ASSERT_EQ(m->font(), "Noto Serif CJK JP");
    OBNotificationCenter::defaultCenter()->postNotificationName_object(FLFontStateChangedNotification, failed.get());
    EXPECT_EQ(m->font(), "DejaVu Sans");
    EXPECT_EQ(m->fontSize(), 12);
}

TEST(FLFont, AFamilyIsAvailableWhenInstalledAndFailsOtherwiseAtOnce) {
    struct Case {
        std::string family;
        int64_t state;
        bool installed;
    };
    const Case cases[] = {{"DejaVu Serif", FLFont::StateAvailable, true},
                          {"No Such Family", FLFont::StateFailed, false},
                          {"", FLFont::StateUnknown, false}};  // the book's own fonts: nothing to look for
    for (const Case& c : cases) {
        Ref<FLFont> font = FLFont::make();
        font->setFamilyName(c.family);
        int completions = 0;
        font->checkStateSynchronously_completion(false, [&] { ++completions; });
        EXPECT_EQ(completions, 1) << c.family;
        EXPECT_EQ(font->state(), c.state) << c.family;
        EXPECT_EQ(font->isInstalled(), c.installed) << c.family;
    }
}
