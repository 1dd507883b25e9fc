/*
 * Runs the themed dictionary screen in a real window and checks its colours both as drawn pixels
 * and as view properties. The fixture installs a one-word dictionary, so looking up "quire" leads
 * to a definition and "folio" to the page without one. A theme is current from the moment a themed
 * controller is made until it is dismissed, and the tests lean on that order: they check the theme
 * while the screen is up, then that the platform's own white is back. The small delegate counts
 * dismissals.
 */
#include "FLThemedReferenceLibraryViewController.h"

#include "OBObject+FLRLSwizzle.h"

#include "app/mediacore/themes/VXTheme.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/system/PSDevice.h"
#include "platform/system/lookup/PSAsset.h"
#include "platform/system/lookup/PSDictionaryTestFiles.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXContentUnavailableView.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLongDefinitionViewController.h"
#include "platform/ui/UXNoDefinitionViewController.h"
#include "platform/ui/UXShortDefinitionView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <filesystem>
#include <unistd.h>

namespace {

// Counts how often the themed screen reports its dismissal, so that a test can tell one report
// from none or from two.
class TDictionaryWatcher : public OBObject, public FLThemedReferenceLibraryViewControllerDelegate {
public:
    int dismissed = 0;
    void themedReferenceLibraryViewControllerDidDismiss(FLThemedReferenceLibraryViewController*) override { ++dismissed; }
    static Ref<TDictionaryWatcher> make() {
        // The static's initialiser registers the class on the first call, before the first object
        // is made, and later calls skip it, so the name is defined once however many watchers a
        // test makes.
        static bool once = [] {
            OBRegistry::shared()
                .def<TDictionaryWatcher, OBObject>("TDictionaryWatcher")
                .adopts("FLThemedReferenceLibraryViewControllerDelegate")
                .exposed("themedReferenceLibraryViewControllerDidDismiss:", &TDictionaryWatcher::themedReferenceLibraryViewControllerDidDismiss);
            return true;
        }();
        (void)once;
        return adopt(new TDictionaryWatcher());
    }
};

class ThemedDictionaryTest : public UXToolkitTest {
protected:
    Ref<UXWindow> window;
    Ref<UXViewController> root = UXViewController::make();
    void SetUp() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        // One dictionary with one entry keeps the results fixed: "quire" gives a single row, and
        // another term gives none.
        psWriteDictionary(PSAsset::installedPath(PSAssetTypeDictionary) + "/english-1", "English",
                          {{"quire", "Four sheets of paper folded."}}, false);
        const std::string info = PSAsset::localInformationPath(PSAssetTypeDictionary);
        // The path is cut at its last slash to get the parent folder, so "/a/b.plist" would give
        // "/a". The folder has to exist before the file is created in it.
        OBFileManager::defaultManager()->createDirectoryAtPath(info.substr(0, info.rfind('/')), true);
        OBFileManager::defaultManager()->createFileAtPath(
            info, OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>english-1</key><dict/></dict></plist>"));
        window = makeVisibleWindow({320, 480});
        window->setRootViewController(root.get());
    }
    // The brightness (0 to 255) of the screen's pixel in the middle of the first row, as drawn to PNG.
    int drawnRowBrightness(UXReferenceLibraryViewController* screen) {
        // Presented without animation and laid out at once, so the rows exist by the time they are
        // asked for. The screen must not be up already, for this helper presents it and dismisses
        // it itself.
        root->presentViewController_animated_completion(screen, false);
        window->layoutIfNeeded();
        const auto cells = screen->definitionsController()->tableView()->visibleCells();
        EXPECT_FALSE(cells.empty());
        // A failed EXPECT lets the function run on, so this return keeps cells[0] from being read
        // from an empty list.
        if (cells.empty()) return -1;
        // The row is measured in window coordinates while the screen is still up. These points
        // serve as pixel indexes further down, which needs an image with one pixel to a point.
        const GFRect row = cells[0]->convertRect_toView(cells[0]->bounds(), window.get());
        Ref<UXImage> image = UXWindow::screenImage(1);
        // The process number in the name keeps test runs that go on at the same time from writing
        // over each other's picture.
        const std::string png = std::filesystem::temp_directory_path().string() + "/themed-dictionary-" + std::to_string(getpid()) + ".png";
        Ref<OBError> error;
        EXPECT_TRUE(image->gfImage()->writeToFile(png, GFImageFileType::PNG, 0.9, &error));
        Ref<GFImage> drawn = GFImage::makeWithContentsOfFile(png);
        std::filesystem::remove(png);
        // Dismissing here means that each call also takes the screen through its whole showing,
        // which the first test uses to check the delegate and the current theme.
        root->dismissViewControllerAnimated_completion(false);
        window->layoutIfNeeded();
        if (!drawn) return -1;
        // A corner of the row, away from its text.
        const uint32_t argb = drawn->argbAt(size_t(row.origin.x + row.size.width - 4), size_t(row.origin.y + 3));
        // Takes the red byte of the ARGB value, which stands for brightness because the colours
        // compared are greys. Grey 0.2 is 0xFF333333, whose red byte is 0x33, or 51; white gives
        // 255.
        return int((argb >> 16) & 0xff);
    }
};

}  // namespace

TEST_F(ThemedDictionaryTest, NightDrawsTheDictionaryDarkAndThePlainScreenComesBackAfter) {
    Ref<VXTheme> night = VXTheme::themeWithIdentifier("VXThemePageNight");
    ASSERT_TRUE(night && night->dictionaryBackgroundColor());
    // An empty term yields no controller, and the next check makes sure that the refused call left
    // no current theme behind.
    EXPECT_FALSE(FLThemedReferenceLibraryViewController::initWithTerm_theme("", night.get()));
    EXPECT_EQ(FLThemedReferenceLibraryViewController::currentTheme(), nullptr);
    Ref<TDictionaryWatcher> watcher = TDictionaryWatcher::make();
    {
        // The inner block drops the themed controller at its end, so the checks after it run with
        // no themed screen alive.
        Ref<FLThemedReferenceLibraryViewController> themed = FLThemedReferenceLibraryViewController::initWithTerm_theme("quire", night.get());
        ASSERT_TRUE(themed);
        themed->setDelegate(watcher.get());
        EXPECT_EQ(FLThemedReferenceLibraryViewController::currentTheme(), night.get());
        EXPECT_TRUE(UXReferenceLibraryViewController::_backgroundColor()->isEqual(night->dictionaryBackgroundColor().get()));
        EXPECT_LT(drawnRowBrightness(themed.get()), 80);  // grey 0.2 of the night dictionary
        // The helper has just dismissed the screen, so the delegate has heard of it once. The
        // theme is gone as well, although this block still holds the controller: dismissal ends
        // it, not only destruction.
        EXPECT_EQ(watcher->dismissed, 1);
        EXPECT_EQ(FLThemedReferenceLibraryViewController::currentTheme(), nullptr);
        const auto cells = themed->definitionsController()->tableView()->visibleCells();
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells[0]->selectionStyle(), UXTableViewCellSelectionStyleNone);
    }
    // With no themed dictionary showing the platform's colours hold again, the hooks installed once.
    EXPECT_TRUE(FLThemedReferenceLibraryViewController::flrl_UXReferenceLibraryViewController_swizzle());
    EXPECT_TRUE(UXReferenceLibraryViewController::_backgroundColor()->isEqual(UXColor::whiteColor().get()));
    // A plain screen goes through the same hooks with no theme current, and its white row reads
    // close to 255.
    EXPECT_GT(drawnRowBrightness(UXReferenceLibraryViewController::initWithTerm("quire").get()), 240);
}

TEST_F(ThemedDictionaryTest, EveryInnerPageOfAThemedDictionaryTakesTheTheme) {
    Ref<VXTheme> night = VXTheme::themeWithIdentifier("VXThemePageNight");
    ASSERT_TRUE(night);
    const Ref<UXColor> bg = night->dictionaryBackgroundColor(), fg = night->dictionaryForegroundColor();
    Ref<FLThemedReferenceLibraryViewController> themed = FLThemedReferenceLibraryViewController::initWithTerm_theme("quire", night.get());
    root->presentViewController_animated_completion(themed.get(), false);
    window->layoutIfNeeded();
    UXTableView* table = themed->definitionsController()->tableView();
    EXPECT_TRUE(table->backgroundColor()->isEqual(bg.get()));
    // The count must be one before the row is taken by index; ASSERT stops the test here
    // otherwise.
    ASSERT_EQ(table->visibleCells().size(), 1u);
    UXTableViewCell* row = table->visibleCells()[0].get();
    // The summary view is looked for by its registered class name, the same name under which the
    // hook finds the class.
    auto* summary = dynamic_cast<UXShortDefinitionView*>(flrlFirstSubviewOfClass(row, obClassNamed("_UXShortDefinitionView")));
    ASSERT_TRUE(summary);
    EXPECT_TRUE(summary->definitionTextView()->backgroundColor()->isEqual(bg.get()));
    EXPECT_TRUE(summary->definitionTextView()->textColor()->isEqual(fg.get()));

    const GFRect frame = row->convertRect_toView(row->bounds(), window.get());
    // A tap in the middle of the row opens the whole definition, so the page is reached the way a
    // reader reaches it and its view loads through the hook.
    UXTouchDriver::driverForWindow(window.get())->tap({frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2});
    // Gives the tap and the push that follows it time to run before the top controller is read.
    OBTestPump::runFor(1);
    auto* whole = dynamic_cast<UXLongDefinitionViewController*>(themed->baseNavigationController()->topViewController());
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->definitionTextView()->text(), "Four sheets of paper folded.");
    EXPECT_TRUE(whole->definitionTextView()->backgroundColor()->isEqual(bg.get()));
    EXPECT_TRUE(whole->definitionTextView()->textColor()->isEqual(fg.get()));
    // The first screen has to go before the root can present the second one.
    root->dismissViewControllerAnimated_completion(false);
    window->layoutIfNeeded();

    // The dictionary has no entry for "folio", so this controller shows its no-definition page,
    // the remaining inner screen that takes the theme here.
    Ref<FLThemedReferenceLibraryViewController> none = FLThemedReferenceLibraryViewController::initWithTerm_theme("folio", night.get());
    root->presentViewController_animated_completion(none.get(), false);
    window->layoutIfNeeded();
    auto* page = dynamic_cast<UXNoDefinitionViewController*>(none->noDefinitionController());
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->contentUnavailableView()->backgroundColor()->isEqual(bg.get()));
    EXPECT_TRUE(page->contentUnavailableView()->titleLabel()->textColor()->isEqual(fg.get()));
    root->dismissViewControllerAnimated_completion(false);
    window->layoutIfNeeded();
}
