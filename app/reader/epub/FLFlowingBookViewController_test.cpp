#include "FLFlowingBookViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookweb/ContentStyle.h"
#include "app/reader/bookweb/ContentViewStyleManager.h"
#include "app/reader/bookweb/FLStyleManager.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

namespace {

class FlowingReaderTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    void TearDown() override {
        for (std::string_view key : {FLEpubLayoutKey, FLDefaultAppearanceStyleKey, FLStyleBeforeAutoNightKey})
            defaults->removeObjectForKey(key);
        UXToolkitTest::TearDown();
    }
};

}  // namespace

TEST_F(FlowingReaderTest, TheStoredLayoutAndNightMemoryStartTheReader) {
    Ref<DXBookInfo> f1 = db.openFixture("F1-reflowable");
    Ref<DXBookInfo> japanese = db.openFixture("F5-japanese-rtl");
    ASSERT_NE(f1.get(), nullptr);
    ASSERT_NE(japanese.get(), nullptr);
    struct Case {
        OBValue storedLayout;
        DXBookInfo* book;
        uint64_t layout;
    };
    const Case cases[] = {
        {{}, f1.get(), 1},
        {OBValue(int64_t(0)), f1.get(), 1},
        {OBValue(int64_t(1)), f1.get(), 1},
        {OBValue(int64_t(7)), f1.get(), 1},
        {OBValue(int64_t(3)), f1.get(), 2},        // a stored scroll layout follows the book's own direction
        {OBValue(int64_t(2)), japanese.get(), 3},  // a right-to-left Japanese book scrolls sideways
    };
    for (const Case& c : cases) {
        defaults->setObject(c.storedLayout, FLEpubLayoutKey);
        Ref<FLFlowingBookViewController> reader = FLFlowingBookViewController::makeWithBook(c.book);
        EXPECT_EQ(reader->layout(), c.layout) << c.storedLayout.description();
        EXPECT_TRUE(reader->bypassRepagination());
        EXPECT_EQ(reader->pendingAppearanceStyle(), FLFlowingBookViewController::StyleNone);
        EXPECT_EQ(reader->sizeAfterLastLayout().width, -1);
    }
    // Night stored: the memory of the style before it comes from its own default.
    defaults->setInteger(3, FLDefaultAppearanceStyleKey);
    defaults->setInteger(1, FLStyleBeforeAutoNightKey);
    Ref<FLFlowingBookViewController> night = FLFlowingBookViewController::makeWithBook(f1.get());
    EXPECT_EQ(night->styleBeforeAutoNight(), 1);
    ASSERT_NE(night->theme(), nullptr);
    EXPECT_EQ(night->theme()->identifier(), "VXThemePageNight");
    defaults->setInteger(2, FLDefaultAppearanceStyleKey);
    EXPECT_EQ(FLFlowingBookViewController::makeWithBook(f1.get())->styleBeforeAutoNight(), 2);
    EXPECT_EQ(FLFlowingBookViewController::themeMap().size(), 4u);
    EXPECT_GE(ContentViewStyleManager::registeredThemes().size(), 4u);
}

TEST_F(FlowingReaderTest, SettingTheBookTakesTheStyleManagersDefaultStyle) {
    Ref<DXBookInfo> japanese = db.openFixture("F5-japanese-rtl");
    Ref<FLFlowingBookViewController> reader = FLFlowingBookViewController::makeWithBook(japanese.get());
    FLStyleManager* styles = FLStyleManager::sharedInstance();
    EXPECT_EQ(styles->languageSuffix(), "-ja");
    ASSERT_NE(reader->style(), nullptr);
    EXPECT_TRUE(reader->style()->isEqual(styles->style()));
    EXPECT_EQ(reader->layoutDirection(), 1);
    EXPECT_EQ(reader->assetBookType(), "EPUB-Reflowable");
    EXPECT_TRUE(reader->canBecomeFirstResponder());
}
