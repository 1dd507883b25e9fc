/*
 * Checks the contents and change counts of a single board, then the sharing and removal of boards
 * by name. The first test uses a unique name and so starts from a count of 0; the second uses a
 * fixed name and removes it again.
 */
#include "platform/ui/UXPasteboard.h"

#include "platform/core/OBURL.h"
#include "platform/ui/UXTesting.h"

TEST(UXPasteboard, ItemsTypesAndChangeCounts) {
    Ref<UXPasteboard> board = UXPasteboard::pasteboardWithUniqueName();
    EXPECT_EQ(board->changeCount(), 0);
    // Two strings make two items but one change.
    board->setStrings({"one", "two"});
    EXPECT_EQ(board->numberOfItems(), 2);
    EXPECT_EQ(board->string(), "one");
    EXPECT_EQ(board->changeCount(), 1);
    board->addItems({OBDictionary{{std::string(UXPasteboardTypeURL), OBValue("https://example.org/a")}}});
    EXPECT_EQ(board->changeCount(), 2);
    // The URL is in the third item, so this passes only because every item is searched.
    EXPECT_TRUE(board->containsPasteboardTypes({std::string(UXPasteboardTypeURL)}));
    EXPECT_EQ(board->strings(), (std::vector<std::string>{"one", "two"}));
    // Replaces all three items, which is why the URL is the only type left below.
    board->setURL(OBURL::URLWithString("https://example.org/b").get());
    EXPECT_EQ(board->URL()->absoluteString(), "https://example.org/b");
    EXPECT_EQ(board->pasteboardTypes(), std::vector<std::string>{std::string(UXPasteboardTypeURL)});
}

TEST(UXPasteboard, NamedBoardsAreSharedInTheProcessUntilRemoved) {
    EXPECT_FALSE(UXPasteboard::pasteboardWithName_create("com.example.notes", false));
    Ref<UXPasteboard> a = UXPasteboard::pasteboardWithName_create("com.example.notes", true);
    a->setString("kept");
    EXPECT_EQ(UXPasteboard::pasteboardWithName_create("com.example.notes", false)->string(), "kept");
    UXPasteboard::removePasteboardWithName("com.example.notes");
    EXPECT_FALSE(UXPasteboard::pasteboardWithName_create("com.example.notes", false));
    // This call also creates the general board if need be; the last check looks it up with create
    // false and relies on that.
    EXPECT_EQ(UXPasteboard::generalPasteboard()->name(), UXPasteboardNameGeneral);
    UXPasteboard::removePasteboardWithName(UXPasteboardNameGeneral);
    EXPECT_EQ(UXPasteboard::pasteboardWithName_create(UXPasteboardNameGeneral, false).get(), UXPasteboard::generalPasteboard());
}
