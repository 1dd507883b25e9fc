/*
 * Exercises the reply store through real property list files under a temporary device root, and
 * the view controller that edits it. One test saves and rereads lists by category and language,
 * another plants a file of a newer version and checks both the returned replies and the rewritten
 * file. The last one saves through a controller subclass and reads the result back with a separate
 * store.
 */
#include "BRCannedRepliesStore.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/bandletreplies/BRCannedRepliesViewController.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Reads the property list directly, bypassing the store, so that checking the file neither filters
// nor rewrites it.
OBValue readFile(const std::string& path) {
    return OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
}

}  // namespace

TEST(BRCannedRepliesStore, KeepsOnePlistPerCategoryAndLanguage) {
    // Declared before the stores, so it is destroyed after them.
    OBTemporaryDeviceRoot root;
    auto first = BRCannedRepliesStore::makeWithCategory(1);
    auto second = BRCannedRepliesStore::makeWithCategory(2);
    EXPECT_TRUE(first->repliesForLanguage(std::nullopt).empty());
    ASSERT_TRUE(first->setReplies_forLanguage({"On my way", "Thanks!"}, std::nullopt));
    // Saving a second language must leave the first list in place, which the reads below confirm.
    ASSERT_TRUE(first->setReplies_forLanguage({"Danke!"}, "de"));
    ASSERT_TRUE(second->setReplies_forLanguage({"Call you later"}, std::nullopt));
    // A new store object for the same category has to find the replies on disk, since it shares no
    // memory with the first.
    EXPECT_EQ(BRCannedRepliesStore::makeWithCategory(1)->repliesForLanguage(std::nullopt),
              (std::vector<std::string>{"On my way", "Thanks!"}));
    EXPECT_EQ(first->repliesForLanguage("de"), std::vector<std::string>{"Danke!"});
    EXPECT_EQ(second->repliesForLanguage(std::nullopt), std::vector<std::string>{"Call you later"});
    EXPECT_NE(first->path(), second->path());
    EXPECT_EQ(readFile(first->path())["Version"].longLongValue(), BRCannedRepliesStoreCurrentVersion);
}

TEST(BRCannedRepliesStore, ANewerStoreIsRewrittenInTheCurrentVersionWhenRead) {
    OBTemporaryDeviceRoot root;
    auto store = BRCannedRepliesStore::makeWithCategory(2);
    // The file is written here without the store, whose own write would otherwise create the
    // folder.
    std::filesystem::create_directories(std::filesystem::path(store->path()).parent_path());
    // The list mixes a dictionary with an extra key, a plain string and a number. The first two
    // yield texts; the 7 is neither a string nor a dictionary and is dropped.
    OBValue newer = OBValue::dictionary(
        {{"Version", int64_t(3)},
         {"Replies", OBValue::dictionary({{"", OBValue(OBArray{OBValue::dictionary({{"Text", "Yes"}, {"Emoji", "👍"}}),
                                                               OBValue("No"), OBValue(int64_t(7))})}})},
         {"Sync", OBValue::dictionary({{"Token", "abc"}})}});
    ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(newer, store->path(),
                                                                                  OBPropertyListBinaryFormat_v1_0, nullptr));
    // This read must come before the file is examined, because it is what triggers the rewrite.
    EXPECT_EQ(store->repliesForLanguage(std::nullopt), (std::vector<std::string>{"Yes", "No"}));
    OBValue rewritten = readFile(store->path());
    EXPECT_EQ(rewritten["Version"].longLongValue(), BRCannedRepliesStoreCurrentVersion);
    EXPECT_TRUE(rewritten["Sync"].isNull());
    // Two of the three entries remain, now both in the current form.
    EXPECT_EQ(rewritten["Replies"][""].count(), 2u);
}

namespace {

// A controller that answers category 1 through the registered "category" method, standing in for
// an app's own subclass.
class TFirstCategoryEditor : public BRCannedRepliesViewController {
    friend class UXViewController;
    int64_t impl_category() { return 1; }

public:
    static void registerOnce() {
        // The initialiser of a function-local static runs once, so repeated calls do not define
        // the class again.
        static bool done = [] {
            OBRegistry::shared()
                .def<TFirstCategoryEditor, BRCannedRepliesViewController>("TFirstCategoryEditor")
                .dispatched("category", &TFirstCategoryEditor::impl_category);
            return true;
        }();
        (void)done;
    }
};

}  // namespace

TEST(BRCannedRepliesViewController, EditsTheStoreOfTheCategoryItsSubclassAnswers) {
    OBTemporaryDeviceRoot root;
    TFirstCategoryEditor::registerOnce();
    auto editor = UXViewController::makeController<TFirstCategoryEditor>();
    EXPECT_EQ(editor->category(), 1);
    ASSERT_TRUE(editor->setReplies({"Be right there"}));
    // Reading through an independent store shows that the editor saved under category 1 and for no
    // particular language.
    EXPECT_EQ(BRCannedRepliesStore::makeWithCategory(1)->repliesForLanguage(std::nullopt),
              std::vector<std::string>{"Be right there"});
    // Without a subclass to answer, the category is 0.
    EXPECT_EQ(BRCannedRepliesViewController::make()->category(), 0);
}
