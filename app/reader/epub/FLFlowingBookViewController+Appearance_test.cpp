/*
 * Feeds the reader light readings and checks whether a change of appearance is applied, queued or
 * ignored. The light tests show a book, switch the automatic night mode on and call the reader's
 * light-level update themselves, then read the result from theme() and queuedAppearanceStyle(). A
 * running fade and a running page curl are the two states in which a change has to wait in the
 * queue. Two further tests check the language code the reader reports to the appearance controls
 * for Chinese books.
 */
#include "FLFlowingBookViewController.h"

#include "FLEpubReaderTesting.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/pageturning/FLPageTurningViewController.h"
#include "app/reader/shell/navigation/FLPageCurlManager.h"
#include "app/reader/shell/services/FLLightLevelController.h"
#include "platform/system/PSAmbientLightSensor.h"

#include <gtest/gtest.h>

namespace {

// A device without a light sensor.
class TNoLightSensor : public PSAmbientLightSensor {
public:
    bool isAvailable() const override { return false; }
    // The handler is dropped, so no reading can ever arrive through this sensor.
    void startReadings(ReadingHandler) override {}
    void stopReadings() override {}
    bool isReading() const override { return false; }
};

class AppearanceReaderTest : public epubreadertest::ReaderFixture {
protected:
    // Read when the fixture is constructed, before SetUp and before a test switches the mode. The
    // mode is static to VXTheme and would outlast the test, so TearDown writes this value back.
    const bool autoNight = VXTheme::isAutoNightModeEnabled();
    void SetUp() override {
        epubreadertest::ReaderFixture::SetUp();
        // Stored before a test shows its book, so that the reader opens in a known style.
        defaults->setInteger(FLFlowingBookViewController::StyleWhite, FLDefaultAppearanceStyleKey);
    }
    void TearDown() override {
        VXTheme::setAutoNightModeEnabled(autoNight);
        epubreadertest::ReaderFixture::TearDown();
    }
    VXTheme* themeOf(int64_t style) { return FLFlowingBookViewController::themeForStyle(style).get(); }
};

TEST_F(AppearanceReaderTest, WithoutASensorTheLightChangesNothing) {
    show(writeBook("appearance-no-sensor", "").get());
    // With the mode on, the missing sensor is the one reason left for the theme to stay white.
    VXTheme::setAutoNightModeEnabled(true);
    Ref<FLLightLevelController> blind = FLLightLevelController::makeWithSensor(std::make_shared<TNoLightSensor>());
    ASSERT_FALSE(blind->sensorAvailable());
    reader->updateAppearanceFromLightLevelController(blind.get());
    EXPECT_EQ(reader->theme(), themeOf(FLFlowingBookViewController::StyleWhite));
    EXPECT_FALSE(reader->queuedAppearanceStyle());
}

TEST_F(AppearanceReaderTest, ALightChangeDuringAFadeWaitsAndALaterOneReplacesIt) {
    show(writeBook("appearance-light-fade", "").get());
    auto feed = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> light = FLLightLevelController::makeWithSensor(feed);
    VXTheme::setAutoNightModeEnabled(true);
    reader->setLightLevelController(light.get());
    // This starts the fade the test needs; the assertion on the transition view proves it runs
    // before any light is fed.
    reader->applyAppearanceStyle(FLFlowingBookViewController::StyleSepia);
    ASSERT_NE(reader->themeChangeTransitionView(), nullptr);
    light->addObserver_changeHandler(window.get(), [](FLLightLevelController*) {});  // it measures while observed
    feed->feedLux(1);
    OBTestPump::drain();
    reader->updateAppearanceFromLightLevelController(light.get());
    EXPECT_EQ(reader->queuedAppearanceStyle(), std::optional<int64_t>(FLFlowingBookViewController::StyleNight));
    EXPECT_EQ(reader->theme(), themeOf(FLFlowingBookViewController::StyleSepia)) << "not under the fade";
    // Brighter light asks for the day style again, by now the sepia applied above and not the
    // white from SetUp. The queue holds one style, so night is overwritten and never shown.
    feed->feedLux(100);
    OBTestPump::drain();
    reader->updateAppearanceFromLightLevelController(light.get());
    EXPECT_EQ(reader->queuedAppearanceStyle(), std::optional<int64_t>(FLFlowingBookViewController::StyleSepia))
        << "the later light replaces the waiting style";
    OBTestPump::runFor(1.5);
    OBTestPump::runFor(0.5);
    EXPECT_FALSE(reader->queuedAppearanceStyle());
    EXPECT_EQ(reader->theme(), themeOf(FLFlowingBookViewController::StyleSepia));
    light->removeObserver(window.get());
}

TEST_F(AppearanceReaderTest, OnlyPlainChineseAsksThePagesForItsScripts) {
    // Both tags name more than the bare language, so they come back unchanged.
    for (const std::string language : {"zh-TW", "zh-Hant"}) {
        epubreadertest::BookShape shape;
        shape.language = language;
        show(writeBook("appearance-" + language, shape).get());
        EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr), language) << "a tagged language is the book's own";
        window->setRootViewController(nullptr);
    }
}

TEST_F(AppearanceReaderTest, ALightChangeWhilePagesCurlWaitsForTheNextPlace) {
    show(writeBook("appearance-light-curl", "").get(), {320, 480});
    auto feed = PSAmbientLightTestFeed::make();
    Ref<FLLightLevelController> light = FLLightLevelController::makeWithSensor(feed);
    VXTheme::setAutoNightModeEnabled(true);
    reader->setLightLevelController(light.get());
    light->addObserver_changeHandler(window.get(), [](FLLightLevelController*) {});  // it measures while observed
    // The turn has to be animated, since the curl it queues is what holds the style back.
    ASSERT_TRUE(reader->turnPages_animated(1, true));
    ASSERT_GT(reader->navigationController()->pageCurlManager()->numberOfQueuedCurls(), 0);
    feed->feedLux(1);
    OBTestPump::drain();
    reader->updateAppearanceFromLightLevelController(light.get());
    EXPECT_EQ(reader->queuedAppearanceStyle(), std::optional<int64_t>(FLFlowingBookViewController::StyleNight));
    EXPECT_EQ(reader->theme(), themeOf(FLFlowingBookViewController::StyleWhite)) << "not under the curl";
    // The change of place releases the queue within this call; no time is pumped before the
    // checks.
    reader->didChangeLocation();
    EXPECT_FALSE(reader->queuedAppearanceStyle());
    EXPECT_EQ(reader->theme(), themeOf(FLFlowingBookViewController::StyleNight)) << "at the next place";
    light->removeObserver(window.get());
}

TEST_F(AppearanceReaderTest, PlainChineseInAnyCaseAsksItsScriptsAndTheDirectoryAnswersFromTheBook) {
    epubreadertest::BookShape shape;
    shape.language = "ZH";
    show(writeBook("appearance-ZH", shape).get());
    // A result of 0 from rfind means the code starts with zh_; the script after it is left open.
    EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr).rfind("zh_", 0), 0u) << "capitals are Chinese too";
    reader->book()->setOrthography(OBValue(OBDictionary{{"dominantScript", OBValue("Hant")},
                                                        {"languageMap", OBValue(OBDictionary{{"Hant", OBValue(OBArray{OBValue("zh")})}})}}));
    // Section 1 is the directory, where the script comes from the orthography set above: Hant
    // gives zh_HANT.
    reader->setSection_animated(1, false);
    EXPECT_EQ(reader->languageCodeForAppearanceViewController(nullptr), "zh_HANT") << "the directory has no text to read";
}

}  // namespace
