/*
 * Writes small EPUB folders under the test database's root, opens them as book records and asks
 * the plug-in for a view controller, which is the step where a book is accepted or declined and
 * its page size repaired. The checks read the record again afterwards, because the repair changes
 * that record in place. The last test puts the plug-in into a registry behind the flowing one and
 * looks it up by extension and by asset type.
 */
#include "app/reader/picturebook/DXEPubPictureBookPlugin.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/epub/DXEpubPlugin.h"
#include "app/reader/picturebook/FLPictureBookTesting.h"
#include "app/reader/picturebook/FLPictureBookViewController.h"
#include "app/reader/registry/DXPluginRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

class DXEPubPictureBookPluginTest : public UXToolkitTest {
protected:
    bookdbtest::BookDatabase db;
    Ref<DXEPubPictureBookPlugin> plugin = DXEPubPictureBookPlugin::make();
    // A book that fails to open is reported here but still returned as null, so callers assert the
    // result before they use it. The name becomes the folder, so two books in one test need
    // different names.
    Ref<DXBookInfo> book(const picturebooktest::PictureBookShape& shape, const std::string& name = "book") {
        const std::string folder = picturebooktest::writePictureBook(db.root.path() + "/books/" + name, shape);
        Ref<OBError> error;
        Ref<DXBookInfo> record = db.open(folder, &error);
        EXPECT_TRUE(record) << (error ? error->description() : "");
        return record;
    }
    Ref<OBObject> controllerFor(DXBookInfo* record) { return plugin->newViewControllerForDXBookInfo(record); }
};

}  // namespace

TEST_F(DXEPubPictureBookPluginTest, ReadsExactlyTheFixedLayoutBooks) {
    EXPECT_EQ(plugin->associatedAssetType(), "application/ePubPictureBook");
    // The same type is asked for by class and selector name, which covers the runtime registration
    // as well as the C++ override.
    EXPECT_EQ(obSendBoxed(obClassNamed("DXEPubPictureBookPlugin"), obSel("associatedAssetType"), {}).string(),
              "application/ePubPictureBook");
    Ref<DXBookInfo> fixed = book({});
    ASSERT_TRUE(fixed && fixed->isFixedLayout());
    Ref<FLPictureBookViewController> reader = obCast<FLPictureBookViewController>(controllerFor(fixed.get()));
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->assetBookType(), "EPUB-PictureBook");
    EXPECT_EQ(reader->book(), fixed.get());
    // The flowing plug-in declines the same book.
    EXPECT_FALSE(DXEpubPlugin::make()->newViewControllerForDXBookInfo(fixed.get()));
    // A reflowable book is declined here.
    const std::string flowing = bookdbtest::writeBook(db.root.path() + "/books/flowing",
                                                      {{"OEBPS/content.opf", bookdbtest::packageDocument(
                                                                                 "<dc:identifier id=\"uid\">flow</dc:identifier>"
                                                                                 "<dc:title>F</dc:title><dc:language>en</dc:language>")}});
    Ref<DXBookInfo> reflowable = db.open(flowing);
    ASSERT_TRUE(reflowable);
    // The metadata written above has an identifier, a title and a language but nothing about a
    // layout, so the plug-in must answer null.
    EXPECT_FALSE(controllerFor(reflowable.get()));
}

TEST_F(DXEPubPictureBookPluginTest, APageSizeThatCannotBeAPageIsWorkedOutAgain) {
    Ref<DXBookInfo> record = book({});
    ASSERT_TRUE(record);
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // The side left intact in a pair already has the value the book's documents give, so 600 × 800
    // is the expected result for all of them.
    struct Case {
        OBValue width, height;
    } cases[] = {{OBValue(int64_t(0)), OBValue(int64_t(800))}, {OBValue(-600.0), OBValue(800.0)}, {OBValue(nan), OBValue(800.0)},
                 {OBValue(600.0), OBValue(inf)},                {OBValue(20000.0), OBValue(800.0)}, {OBValue(0.4), OBValue(800.0)}};
    for (const Case& c : cases) {
        // Both sides are set again in each round, so a repair from the round before cannot hide a
        // failure.
        record->setFixedLayoutWidth(c.width);
        record->setFixedLayoutHeight(c.height);
        ASSERT_TRUE(controllerFor(record.get()));
        EXPECT_EQ(record->fixedLayoutWidth().longLongValue(), 600) << c.width.description() << " × " << c.height.description();
        EXPECT_EQ(record->fixedLayoutHeight().longLongValue(), 800) << c.width.description() << " × " << c.height.description();
        EXPECT_FALSE(db.context->hasChanges());  // saved
    }
    // A size within the bounds is kept as the book gives it.
    record->setFixedLayoutWidth(OBValue(16384.0));
    // The width sits exactly on kMaximumPageSide, so this also shows that the bound itself is
    // allowed.
    record->setFixedLayoutHeight(OBValue(12.0));
    ASSERT_TRUE(controllerFor(record.get()));
    EXPECT_EQ(record->fixedLayoutWidth().longLongValue(), 16384);
    // Without any viewport in the book the default page.
    picturebooktest::PictureBookShape bare;
    bare.identifier = "no-viewport";
    bare.width = bare.height = 0;
    Ref<DXBookInfo> plain = book(bare, "bare");
    ASSERT_TRUE(plain);
    // Only the width is made unusable, yet both sides are expected to come out as the default
    // pair.
    plain->setFixedLayoutWidth(OBValue(int64_t(0)));
    ASSERT_TRUE(controllerFor(plain.get()));
    EXPECT_EQ(plain->fixedLayoutWidth().longLongValue(), 1024);
    EXPECT_EQ(plain->fixedLayoutHeight().longLongValue(), 768);
}

TEST_F(DXEPubPictureBookPluginTest, ComesAfterTheFlowingPluginInTheEpubAggregation) {
    Ref<DXPluginRegistry> registry = DXPluginRegistry::make();
    // The flowing plug-in goes in ahead of this one, so that this one is asked after it has
    // declined a book.
    registry->registerAssetEnginePlugin(DXEpubPlugin::make().get());
    registry->registerAssetEnginePlugin(plugin.get());
    EXPECT_TRUE(registry->pluginForExtension("epub"));
    EXPECT_TRUE(registry->pluginForAssetType("application/ePubPictureBook"));
}
