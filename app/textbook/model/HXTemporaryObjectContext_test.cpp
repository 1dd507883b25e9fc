#include "HXTemporaryObjectContext.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

TEST(HXTemporaryObjectContext, ReachesTheDocumentRootAndIsReusedWhenGivenItself) {
    Ref<RVPObjectContext> document = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(document.get());
    Ref<HXTemporaryObjectContext> temporary = HXTemporaryObjectContext::temporaryContextForDocumentContext(document.get());
    ASSERT_TRUE(temporary);
    EXPECT_TRUE(temporary->isTemporary());
    EXPECT_EQ(temporary->openDocumentContext(), document.get());
    EXPECT_EQ(temporary->documentRoot().get(), root.get());
    EXPECT_EQ(HXTemporaryObjectContext::temporaryContextForDocumentContext(temporary.get()), temporary);
    // Changes made in it count towards the document's, which is how the book knows it is untouched
    // only by its own objects.
    const uint64_t before = document->modificationCount();
    temporary->noteModification();
    EXPECT_EQ(document->modificationCount(), before + 1);
    // By name, as the text imager and the note card ask.
    Ref<HXTemporaryObjectContext> byName = obSend<Ref<HXTemporaryObjectContext>>(
        obClassNamed("HXTemporaryObjectContext"), obSel("temporaryContextForDocumentContext:"), document.get());
    EXPECT_NE(byName, temporary);
    EXPECT_EQ(obSend<RVPObjectContext*>(byName.get(), obSel("documentContext")), document.get());
}

TEST(HXTemporaryObjectContext, WithoutADocumentThereIsNoRoot) {
    Ref<HXTemporaryObjectContext> alone = HXTemporaryObjectContext::context();
    ASSERT_TRUE(alone);
    EXPECT_FALSE(alone->openDocumentContext());
    EXPECT_FALSE(alone->documentRoot());
}
