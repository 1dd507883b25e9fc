/*
 * Checks that the table-of-contents storage keeps its text and names its own rep, while the plain
 * storage's rep and the inherited layout stay as they were.
 */
#include "HXWPTOCStorage.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/frameworks/rvreading/styles/RVSStylesheet.h"

#include <gtest/gtest.h>

TEST(HXWPTOCStorage, IsATextbookStorageShownByTheTableOfContentsRep) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<RVSStylesheet> sheet = RVSStylesheet::makeWithContext_canCullStyles(context.get(), false);
    Ref<HXWPTOCStorage> toc = HXWPTOCStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context.get(), "Chapter 1\nChapter 2", RVWPStorageKindBody, sheet.get());
    EXPECT_EQ(toc->string(), "Chapter 1\nChapter 2");
    // Asked through the runtime, because impl_repClass is private and cannot be called from here.
    EXPECT_EQ(obSend<std::string>(toc.get(), obSel("repClass")), "HXWPTOCRep");
    Ref<HXWPStorage> plain = HXWPStorage::makeWithContext_string_kind_stylesheet_paragraphStyle(
        context.get(), "x", RVWPStorageKindBody, sheet.get());
    EXPECT_EQ(obSend<std::string>(plain.get(), obSel("repClass")), "HXWPRep") << "the plain storage keeps its rep";
    // The subclass registers no layoutClass of its own, so this answer has to come through the
    // base class.
    EXPECT_EQ(obSend<std::string>(toc.get(), obSel("layoutClass")), "HXWPLayout");
}
