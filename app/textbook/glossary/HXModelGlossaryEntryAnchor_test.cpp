/*
 * Checks that an anchor made from an entry gives back that entry and no content node, first
 * through the C++ maker and then through the registered class method.
 */
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"

#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/model/HXModelContentNode.h"

#include <gtest/gtest.h>

TEST(HXModelGlossaryEntryAnchor, PointsAtItsEntryAndAtNoContentNode) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> entry = book.add("/wall.xhtml", "Cell Wall");
    Ref<HXModelGlossaryEntryAnchor> anchor = HXModelGlossaryEntryAnchor::glossaryEntryAnchorWithGlossaryEntry(entry.get());
    EXPECT_EQ(anchor->glossaryEntry(), Ref<OBObject>(entry));
    EXPECT_FALSE(anchor->contentNode());
    EXPECT_TRUE(obIsKindOfClass(anchor.get(), obClassNamed("HXModelNavigableAnchor")));
    // Link resolvers make it by class name.
    OBClass* cls = obClassNamed("HXModelGlossaryEntryAnchor");
    // The message below goes to this class, so the test stops here if the name finds none.
    ASSERT_TRUE(cls);
    Ref<OBObject> named = obSendBoxed(cls, obSel("glossaryEntryAnchorWithGlossaryEntry:"), {OBValue(Ref<OBObject>(entry))}).object();
    // Checked before the answer is asked for its entry.
    ASSERT_TRUE(obIsKindOfClass(named.get(), cls));
    EXPECT_EQ(obSend<Ref<OBObject>>(named.get(), obSel("glossaryEntry")), Ref<OBObject>(entry));
}
