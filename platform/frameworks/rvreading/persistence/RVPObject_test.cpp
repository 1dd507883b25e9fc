/*
 * Checks how persistent objects, their contexts and the document root hang together, then copies
 * data between contexts. The first test puts one object in the document's context and one in a
 * temporary context, counts their changes, and drops the document to see what survives.
 */
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include "platform/frameworks/rvreading/persistence/RVKDocumentRoot.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvreading/persistence/RWADocument.h"

#include <gtest/gtest.h>

TEST(RVPObject, TemporaryContextsRetainTheirDocumentsAndCountModifications) {
    Ref<RWADocument> document = RWADocument::make();
    RVPObjectContext* documentContext = document->context();
    Ref<RVPObjectContext> temporary = RVPObjectContext::makeTemporaryWithDocumentContext(documentContext);
    Ref<RVPObjectContext> nested = RVPObjectContext::makeTemporaryWithDocumentContext(temporary.get());
    EXPECT_TRUE(temporary->isTemporary());
    EXPECT_EQ(nested->documentContext(), documentContext);  // never a chain of temporaries

    auto inDocument = RVPObject::makeWithContext(documentContext);
    auto inTemporary = RVPObject::makeWithContext(temporary.get());
    EXPECT_EQ(inDocument->documentRoot().get(), document->documentRoot().get());
    // The temporary context has no root of its own and asks the document's context for it.
    EXPECT_EQ(inTemporary->documentRoot().get(), document->documentRoot().get());

    // Making the document may already have counted changes, so the check below is relative.
    const uint64_t before = documentContext->modificationCount();
    inDocument->willModify();
    inTemporary->willModify();
    inTemporary->willModify();
    EXPECT_EQ(inTemporary->modificationCount(), 2u);
    EXPECT_EQ(temporary->modificationCount(), 2u);
    // One change made in the document and two passed up from the temporary context make 3.
    EXPECT_EQ(documentContext->modificationCount(), before + 3);

    // The temporary context keeps the document's context alive after the document goes.
    Weak<RVPObjectContext> watch{documentContext};
    document = nullptr;
    // This object also holds the document's context, so it must go before the next check can show
    // that the temporary context keeps it alive.
    inDocument = nullptr;
    EXPECT_TRUE(watch.lock());
    EXPECT_EQ(inTemporary->documentRoot(), nullptr);  // the root went with its document
}

TEST(RVPObject, DataCopiesIntoAnotherContext) {
    auto context = RVPObjectContext::make();
    // Built over context, so the two are different contexts of one document.
    auto other = RVPObjectContext::makeTemporaryWithDocumentContext(context.get());
    auto data = RVPData::makeWithData_filename_context(OBData::fromString("png"), "figure.png", context.get());
    Ref<RVPData> copy = obCast<RVPData>(data->copyWithContext(other.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), data.get());
    // A separate object with equal bytes and name, although its context differs.
    EXPECT_TRUE(copy->isEqual(data.get()));
    EXPECT_EQ(copy->context(), other.get());
    EXPECT_EQ(copy->filename(), "figure.png");
}
