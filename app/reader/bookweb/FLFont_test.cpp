/*
 * Drives reader fonts through their states against a temporary device root and a clock moved by
 * hand, so downloads advance only when a test pumps them. Most tests add a font to a catalogue,
 * let the font object check its state, attach a FontWatch and compare what was observed with the
 * states passed through. Where the watch is attached matters: before the check it records the
 * check's own change as well, after it only what the download does. The remaining tests cover
 * display names, fonts registered from bundle files and the substitute face for text a font cannot
 * draw.
 */
#include "FLFont.h"

#include "platform/system/lookup/PSFontAssetTesting.h"
#include "UXFont+FLEffectiveFont.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFFont.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXFont.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// What a font went through: its states and progress as observed, and the notifications posted.
struct FontWatch {
    std::vector<int64_t> states;
    std::vector<float> progress;
    int changed = 0, failed = 0;
    Ref<OBKeyValueObservation> stateObservation, progressObservation;
    Ref<OBObject> changedToken, failedToken;

    // The callbacks capture this and the bare font pointer, so a watch must stay where it was
    // built and the font must outlive it. The centre is asked for notices of this font alone,
    // which keeps other fonts in the same test out of the counts.
    explicit FontWatch(FLFont* font) {
        stateObservation = obObserve(font, "state", 0, [this, font](OBObject*, const OBDictionary&) { states.push_back(font->state()); });
        progressObservation =
            obObserve(font, "downloadProgress", 0, [this, font](OBObject*, const OBDictionary&) { progress.push_back(font->downloadProgress()); });
        OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
        changedToken = center->addObserverForName_object_queue_usingBlock(FLFontStateChangedNotification, font, nullptr,
                                                                          [this](OBNotification*) { ++changed; });
        failedToken = center->addObserverForName_object_queue_usingBlock(FLFontDownloadFailedNotification, font, nullptr,
                                                                         [this](OBNotification*) { ++failed; });
    }
    // The blocks given to the centre point into this object, so they are removed before its
    // counters go away.
    ~FontWatch() {
        OBNotificationCenter::defaultCenter()->removeObserver(changedToken.get());
        OBNotificationCenter::defaultCenter()->removeObserver(failedToken.get());
    }
};

class FLFontTest : public testing::Test {
protected:
    OBTemporaryDeviceRoot root;
    OBManualClockScope clock;

    // Gives a font that knows its family name and nothing else; its state is not looked up until
    // the test asks for a check.
    static Ref<FLFont> fontOf(const std::string& family) {
        Ref<FLFont> font = FLFont::make();
        font->setFamilyName(family);
        return font;
    }
    // Runs the dispatch clock until the font's download ends (no longer state 3).
    static void finishDownload(FLFont* font) {
        // The limit of 40 steps makes a download that never ends fail the test's next expectation
        // instead of hanging. The drain afterwards runs work still queued, such as notices that
        // follow the last state.
        for (int i = 0; i < 40 && font->state() == FLFont::StateDownloading; ++i) OBTestPump::runFor(PSAsset::kStepInterval);
        OBTestPump::drain();
    }
};

TEST_F(FLFontTest, InstalledAndCatalogueFamiliesAndTheDownloadOfOne) {
    Ref<FLFont> installed = fontOf("DejaVu Serif");
    installed->checkStateSynchronously(true);
    EXPECT_EQ(installed->state(), FLFont::StateAvailable);

    const auto asset = psfonttest::addCatalogueFont("Folians Catalogue Serif", {{"Regular.ttf", "DejaVuSerif.ttf"}, {"Bold.ttf", "DejaVuSerif-Bold.ttf"}});
    Ref<FLFont> font = fontOf(asset.family);
    // Attached before the check, so the move to StateWillDownload is the first of the three
    // changes expected below.
    FontWatch watch(font.get());
    font->checkStateSynchronously(true);
    EXPECT_EQ(font->state(), FLFont::StateWillDownload) << "in the catalogue, not on the device";
    EXPECT_FALSE(font->isInstalled());

    font->download();
    EXPECT_EQ(font->state(), FLFont::StateDownloading);
    finishDownload(font.get());
    EXPECT_EQ(font->state(), FLFont::StateAvailable);
    EXPECT_TRUE(font->isInstalled()) << "the installed files are the process's fonts";
    // The whole sequence is compared, so a repeated or an extra state fails as well as a missing
    // one.
    EXPECT_EQ(watch.states, (std::vector<int64_t>{FLFont::StateWillDownload, FLFont::StateDownloading, FLFont::StateAvailable}));
    ASSERT_GE(watch.progress.size(), 2u);
    // Progress may repeat a value but not fall. With two files the first report lies strictly
    // between 0 and 1, and the last is exactly 1.
    EXPECT_TRUE(std::is_sorted(watch.progress.begin(), watch.progress.end()));
    EXPECT_GT(watch.progress.front(), 0.0f);
    EXPECT_LT(watch.progress.front(), 1.0f) << "two files: half way after the first";
    EXPECT_EQ(watch.progress.back(), 1.0f);
    EXPECT_EQ(watch.changed, 3);
    EXPECT_EQ(watch.failed, 0);
    // The family's own bold face.
    EXPECT_EQ(font->postscriptBoldName(), GFFont::makeWithFamily(asset.family, 1, true)->name());
    EXPECT_NE(font->postscriptBoldName().find("Bold"), std::string::npos) << font->postscriptBoldName();

    // Another font object of the family (a new process finding the installed asset) is installed too.
    Ref<FLFont> again = fontOf(asset.family);
    again->checkStateSynchronously(true);
    EXPECT_EQ(again->state(), FLFont::StateAvailable);
}

TEST_F(FLFontTest, ACancelledDownloadIsDownloadableAgainAndInstallsNothing) {
    const auto asset = psfonttest::addCatalogueFont("Folians Cancelled Serif", {{"Regular.ttf", "DejaVuSerif.ttf"}, {"Bold.ttf", "DejaVuSerif-Bold.ttf"}});
    Ref<FLFont> font = fontOf(asset.family);
    font->checkStateSynchronously(true);
    FontWatch watch(font.get());
    font->download();
    // One and a half steps stop between the first copy and the second, so the cancel meets a
    // download that is partly done.
    OBTestPump::runFor(PSAsset::kStepInterval * 1.5);  // the first file copied
    font->cancelDownload();
    EXPECT_EQ(font->state(), FLFont::StateWillDownload) << "at once";
    EXPECT_FALSE(font->continueDownloading());
    // Four more steps give the cancelled download time to go on if it were still running; the
    // state and the folder are checked again after that.
    OBTestPump::runFor(PSAsset::kStepInterval * 4);
    EXPECT_EQ(font->state(), FLFont::StateWillDownload);
    EXPECT_FALSE(font->isInstalled());
    // The installed asset would lie under its identifier, so the absence of that path shows that
    // the one copied file was not installed.
    EXPECT_FALSE(std::filesystem::exists(PSAsset::installedPath(PSAssetTypeFont) + "/" + asset.identifier));
    // A cancel is not a failure, so no failure notice is expected.
    EXPECT_EQ(watch.failed, 0);

    // Asked again, it downloads.
    font->download();
    finishDownload(font.get());
    EXPECT_EQ(font->state(), FLFont::StateAvailable);
}

TEST_F(FLFontTest, ADownloadAskedForWhileACancelledOneWindsDownBeginsAfterItNotBesideIt) {
    const auto asset = psfonttest::addCatalogueFont("Folians Rewound Serif", {{"Regular.ttf", "DejaVuSerif.ttf"}, {"Bold.ttf", "DejaVuSerif-Bold.ttf"}});
    Ref<FLFont> font = fontOf(asset.family);
    font->checkStateSynchronously(true);
    FontWatch watch(font.get());
    // The downloads under way, each copying into a staging folder of its own.
    auto copies = [] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(PSAsset::installedPath(PSAssetTypeFont)))
            n += entry.path().extension() == ".download";
        return n;
    };
    font->download();
    OBTestPump::runFor(PSAsset::kStepInterval * 1.5);  // the first file copied
    font->cancelDownload();
    font->download();  // before the cancelled one's next step
    // The state already shows the second request, while the single staging folder still counted
    // below is the cancelled one's.
    EXPECT_EQ(font->state(), FLFont::StateDownloading);
    EXPECT_EQ(copies(), 1u) << "a second copy began beside the one winding down";
    finishDownload(font.get());
    EXPECT_EQ(font->state(), FLFont::StateAvailable);
    EXPECT_TRUE(font->isInstalled());
    // Neither the cancelled download nor the finished one may leave its staging folder behind.
    EXPECT_EQ(copies(), 0u);
    EXPECT_EQ(watch.failed, 0);
    EXPECT_EQ(watch.states.back(), FLFont::StateAvailable);
}

TEST_F(FLFontTest, FailedDownloadsPostBothNotices) {
    struct Case {
        const char* what;
        std::function<psfonttest::CatalogueFont()> make;
    } cases[] = {
        {"a file that is no font",
         [] { return psfonttest::addCatalogueFont("Folians Broken Serif", {{"Regular.ttf", ""}}); }},
        {"a catalogue file that is a link",
         [] {
             // The asset is made without files, then gets a link to a real font and a property
             // list that names it. The target is a good font, so the link itself is the one thing
             // left to refuse.
             auto asset = psfonttest::addCatalogueFont("Folians Linked Serif", {});
             std::filesystem::create_symlink(std::string(psfonttest::kDejaVu) + "DejaVuSerif.ttf", asset.folder + "/Regular.ttf");
             OBPropertyListSerialization::writePropertyList_toFile_format_error(
                 OBValue(OBDictionary{{"Attributes", OBValue(OBDictionary{{"FontFamily", OBValue(asset.family)}})},
                                      {"Files", OBValue(OBArray{OBValue("Regular.ttf")})}}),
                 asset.folder + "/Info.plist", OBPropertyListXMLFormat_v1_0, nullptr);
             return asset;
         }},
    };
    for (const Case& c : cases) {
        const auto asset = c.make();
        Ref<FLFont> font = fontOf(asset.family);
        font->checkStateSynchronously(true);
        // The catalogue lists both assets as downloadable; the fault is found only during the
        // download. An assert is used because the counts below mean nothing from another starting
        // state.
        ASSERT_EQ(font->state(), FLFont::StateWillDownload) << c.what;
        // Without this drain the notice of the check could arrive after the watch is attached and
        // make the changed count 3 instead of 2.
        OBTestPump::drain();  // the check's own notice
        FontWatch watch(font.get());
        font->download();
        finishDownload(font.get());
        EXPECT_EQ(font->state(), FLFont::StateFailed) << c.what;
        EXPECT_FALSE(font->isInstalled()) << c.what;
        EXPECT_EQ(watch.failed, 1) << c.what;
        EXPECT_EQ(watch.changed, 2) << c.what << ": downloading, then failed";
    }
    // Neither installed nor in the catalogue: failed at once.
    Ref<FLFont> unknown = fontOf(psfonttest::uniqueFamily("No Such Family"));
    unknown->checkStateSynchronously(true);
    EXPECT_EQ(unknown->state(), FLFont::StateFailed);
}

TEST_F(FLFontTest, TheDisplayNameIsTheFamilyUntilTheLocalizedNameArrives) {
    const auto asset = psfonttest::addCatalogueFont("Folians Named Serif", {{"Regular.ttf", "DejaVuSerif.ttf"}},
                                                    OBDictionary{{"en", OBValue("Named Serif")}});
    Ref<FLFont> font = fontOf(asset.family);
    font->checkStateSynchronously(true);  // the catalogue is known
    int heard = 0;
    // The observer is in place before the name is first read, so the later change cannot pass
    // unheard.
    Ref<OBKeyValueObservation> o = obObserve(font.get(), "displayName", 0, [&](OBObject*, const OBDictionary&) { ++heard; });
    // The localized name arrives later, while the pump runs; until then the family name stands in
    // for it.
    EXPECT_EQ(font->displayName(), asset.family);
    ASSERT_TRUE(OBTestPump::runUntil([&] { return heard > 0; }));
    EXPECT_EQ(font->displayName(), "Named Serif");
    EXPECT_EQ(font->localizedName(), "Named Serif");
    font->setDisplayName("Given");
    EXPECT_EQ(font->displayName(), "Given") << "a display name given wins";

    // On the device: fontconfig's family of the matched face.
    Ref<FLFont> installed = fontOf("DejaVu Sans");
    installed->setPostscriptName("DejaVuSans-Bold");
    // The first read is empty here too, and the name is waited for; no state check is needed for
    // it.
    EXPECT_EQ(installed->localizedName(), "");
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !installed->localizedName().empty(); }));
    EXPECT_EQ(installed->displayName(), "DejaVu Sans");
}

TEST_F(FLFontTest, BundleFilesRegisterOnceAndUnregister) {
    const std::string folder = root.makeFolder("/work/bundle");
    const std::string family = psfonttest::uniqueFamily("Folians Bundle Serif");
    // The face is renamed to a unique family, so isInstalled below can be true only through the
    // registered file and not through the device's own copy.
    ASSERT_TRUE(psfonttest::renameFace(std::string(psfonttest::kDejaVu) + "DejaVuSerif.ttf", folder + "/ReaderFont-Regular.ttf", family));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // fonts are registered.
    std::ofstream(folder + "/ReaderFont-Broken.ttf") << "no font here";
    std::filesystem::create_symlink(std::string(psfonttest::kDejaVu) + "DejaVuSans.ttf", folder + "/ReaderFont-Link.ttf");
    std::ofstream(folder + "/Other.ttf") << "left out by its prefix";
    Ref<OBBundle> before(OBBundle::mainBundle());
    // The main bundle is shared by the whole process and is put back by hand. Keep fatal asserts
    // out of the lines up to the restore, as they return early and would leave the test folder in
    // place for later tests.
    OBBundle::setMainBundle(OBBundle::bundleWithPath(folder));
    Ref<FLFont> font = fontOf(family);
    font->setFileNamePrefix("ReaderFont");
    font->setFileExtension("ttf");
    font->registerFiles();
    // The second call must add nothing: the list compared below holds one path, not two.
    font->registerFiles();
    OBBundle::setMainBundle(before);
    EXPECT_EQ(font->registeredFiles(), std::vector<std::string>{folder + "/ReaderFont-Regular.ttf"}) << "no link, no broken file";
    EXPECT_TRUE(font->isInstalled());
    font->unregisterFiles();
    EXPECT_TRUE(font->registeredFiles().empty());
    EXPECT_FALSE(font->isInstalled());
    EXPECT_TRUE(GFFont::isInstalled("DejaVu Serif")) << "the device's own fonts stay";
}

TEST(FLEffectiveFont, TextTheFontCannotDrawIsShownInTheSubstitute) {
    Ref<UXFont> serif = UXFont::fontWithName_size("DejaVu Serif", 20);
    ASSERT_TRUE(serif);
    // When the font can draw the text, the very same object comes back, not an equal copy; empty
    // text counts as drawable.
    EXPECT_EQ(flEffectiveFontForText(serif.get(), "Serif").get(), serif.get());
    EXPECT_EQ(flEffectiveFontForText(serif.get(), "").get(), serif.get());
    Ref<UXFont> japanese = flEffectiveFontForText(serif.get(), "日本語");
    ASSERT_TRUE(japanese);
    EXPECT_NE(japanese->fontName(), serif->fontName());
    // The substitute changes the face but keeps the size asked for.
    EXPECT_EQ(japanese->pointSize(), 20);
}

}  // namespace
