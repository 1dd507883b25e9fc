#include "platform/ui/UXReferenceLibraryViewController.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/PSDevice.h"
#include "platform/system/lookup/PSAsset.h"
#include "platform/system/lookup/PSDictionaryTestFiles.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLookupViewController.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTesting.h"

namespace {

// Installs a dictionary asset on the device, as the asset service leaves it.
void installDictionary(const std::string& id, const std::string& name, std::vector<std::pair<std::string, std::string>> entries) {
    psWriteDictionary(PSAsset::installedPath(PSAssetTypeDictionary) + "/" + id, name, entries, false);
    std::string info = PSAsset::localInformationPath(PSAssetTypeDictionary);
    OBFileManager::defaultManager()->createDirectoryAtPath(info.substr(0, info.rfind('/')), true);
    OBFileManager::defaultManager()->createFileAtPath(
        info, OBData::fromString("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>" + id + "</key><dict/></dict></plist>"));
}

class UXReferenceLibraryViewControllerTest : public UXToolkitTest {
protected:
    void SetUp() override {
        PSDevice::currentDevice()->setModel(PSDeviceModel::phone());
        installDictionary("english-1", "English", {{"quire", "Four sheets of paper folded."}, {"Quire", "A choir."}});
        window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
        root = UXViewController::make();
        window->setRootViewController(root.get());
    }
    // The texts of the rows the screen shows.
    static std::vector<std::string> rows(UXReferenceLibraryViewController* screen) {
        std::vector<std::string> out;
        for (const auto& cell : screen->definitionsController()->tableView()->visibleCells())
            out.push_back(cell->textLabel()->text() + ": " + cell->detailTextLabel()->text());
        return out;
    }
    Ref<UXWindow> window;
    Ref<UXViewController> root;
};

}  // namespace

TEST_F(UXReferenceLibraryViewControllerTest, ATermShowsEveryDefinitionOfTheInstalledDictionaries) {
    EXPECT_TRUE(UXReferenceLibraryViewController::dictionaryHasDefinitionForTerm("QUIRE"));
    EXPECT_FALSE(obSend<bool>(obClassOf<UXReferenceLibraryViewController>(), obSel("dictionaryHasDefinitionForTerm:"),
                              std::string("folio")));
    EXPECT_FALSE(UXReferenceLibraryViewController::initWithTerm(""));
    Ref<UXReferenceLibraryViewController> screen = UXReferenceLibraryViewController::initWithTerm("quire");
    root->presentViewController_animated_completion(screen.get(), false);
    window->layoutIfNeeded();
    EXPECT_EQ(rows(screen.get()), (std::vector<std::string>{"English: Four sheets of paper folded.", "English: A choir."}));
    EXPECT_EQ(screen->baseNavigationController()->topViewController()->title(), "quire");
    EXPECT_EQ(obValueForKey(screen.get(), "_multiDefViewController").objectAs<UXViewController>().get(),
              screen->definitionsController());

    Ref<UXReferenceLibraryViewController> none = UXReferenceLibraryViewController::initWithTerm("folio");
    none->loadViewIfNeeded();
    none->view()->layoutIfNeeded();
    none->definitionsController()->tableView()->layoutIfNeeded();
    EXPECT_EQ(rows(none.get()), std::vector<std::string>{"No definition found: "});
}

TEST_F(UXReferenceLibraryViewControllerTest, AReplacedClassHookColoursTheScreen) {
    OBClass* side = obClassOf<UXReferenceLibraryViewController>()->metaclass();
    OBSel background = obSel("_backgroundColor");
    const OBImp* original = side->replaceMethod(
        background, obImpFromClosure(std::function<Ref<UXColor>(OBObject*)>([](OBObject*) { return UXColor::blackColor(); })));
    Ref<UXReferenceLibraryViewController> screen = UXReferenceLibraryViewController::initWithTerm("quire");
    root->presentViewController_animated_completion(screen.get(), false);
    window->layoutIfNeeded();
    side->replaceMethod(background, original);
    EXPECT_TRUE(screen->view()->backgroundColor()->isEqual(UXColor::blackColor().get()));
    ASSERT_FALSE(screen->definitionsController()->tableView()->visibleCells().empty());
    EXPECT_TRUE(screen->definitionsController()->tableView()->visibleCells()[0]->backgroundColor()->isEqual(UXColor::blackColor().get()));
    EXPECT_TRUE(UXReferenceLibraryViewController::_backgroundColor()->isEqual(UXColor::whiteColor().get()));
}

TEST_F(UXReferenceLibraryViewControllerTest, TheLookUpSheetDefinesTheRangeOfItsStringInItsStyle) {
    struct Case {
        OBRange range;
        std::string term;
    } cases[] = {{{3, 5}, "quire"}, {{3, 50}, "quire of"}, {OBInvalidRange, "\u00e9 quire of"}, {{0, 0}, "\u00e9 quire of"}};
    for (const auto& c : cases) {
        auto sheet = UXLookupViewController::initWithString_range(" \u00e9 quire of ", c.range);
        EXPECT_EQ(sheet->term(), c.term) << c.range.location;
    }
    // A range counted in UTF-16 units: the accented letter is one.
    auto sheet = UXLookupViewController::initWithString_range("\u00e9 quire", {2, 5});
    EXPECT_EQ(sheet->term(), "quire");
    sheet->setStyle(UXLookupViewControllerStyleDark);
    root->presentViewController_animated_completion(sheet.get(), false);
    window->layoutIfNeeded();
    EXPECT_EQ(rows(sheet.get()).size(), 2u);
    UXTableViewCell* cell = sheet->definitionsController()->tableView()->visibleCells()[0].get();
    EXPECT_TRUE(cell->textLabel()->textColor()->isEqual(UXColor::whiteColor().get()));
    obSend<void>(sheet.get(), obSel("setStyle:"), int64_t(UXLookupViewControllerStyleLight));
    cell = sheet->definitionsController()->tableView()->visibleCells()[0].get();
    EXPECT_TRUE(cell->textLabel()->textColor()->isEqual(UXColor::blackColor().get()));
}
