/*
 * Checks how a glossary state is wired to its entry body and that the glossary's classes can be
 * found by name. Both tests build on the fixture's Read, which owns the book and a prepared body,
 * and then make a second state over that same body to examine or to read with. The name checks
 * matter because class lookups by string fail only at run time, not when compiling.
 */
#include "app/import/textbook/PFQWGlossaryState.h"

#include "app/import/textbook/PFQWGlossaryTesting.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

TEST(PFQWGlossaryState, OneDocumentMediaStateWritesTheDefinitionWithTheEntrysParagraphStyle) {
    // The fixture has already done a full read with its own state. It is used here for its
    // populated body, whose stylesheet is looked up below.
    glossarytest::Read read("<p>Text.</p>");
    Ref<PFQWGlossaryState> state = PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
        read.body.get(), read.book.root.get(), PFXArchive::makeWithPath(read.book.folder), "OPS/glossary/cell.xhtml");
    // Asserted rather than expected, since the lines below dereference the state.
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->streamAPI());
    EXPECT_EQ(state->entryBody(), read.body.get());
    EXPECT_EQ(state->hxDocumentRoot(), read.book.root.get());
    EXPECT_FALSE(state->contentNode());
    PFXHtmlDocMediaState* media = state->currentHtmlDocMediaState();
    ASSERT_TRUE(media);
    // Compares pointers, not text: the media state must write into the body's own storage object.
    EXPECT_EQ(media->bodyStorage(), read.body->bodyStorage().get());
    EXPECT_EQ(media->defaultParagraphStyle(),
              read.body->stylesheet()->styleWithIdentifier("glossary-0-paragraphstyle").get());
    EXPECT_EQ(state->drawablePlacementClass(), obClassNamed("PFQWGlossaryDrawablePlacement"));

    EXPECT_FALSE(PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
        nullptr, read.book.root.get(), PFXArchive::makeWithPath(read.book.folder), "OPS/glossary/cell.xhtml"))
        << "no body to fill";
}

TEST(PFQWGlossaryState, TheGlossaryReadersAreKnownByName) {
    struct Case {
        const char* name;
        const char* superclass;
    } cases[] = {
        {"PFQWGlossaryState", "PFXHtmlReaderState"},
        {"PFQWGlossaryDocument", "OBObject"},
        {"PFQWGlossaryHtmlDocument", "PFXHtmlDocument"},
        {"PFQWGlossaryBody", "PFXElementReader"},
        {"PFQWGlossaryDefinitions", "PFXElementReader"},
        {"PFQWGlossaryWidgetTitle", "PFXBlock"},
        {"PFQWGlossaryWidgetDefinition", "PFXElementReader"},
        {"PFQWGlossaryWidgetRelated", "PFXElementReader"},
        {"PFQWGlossaryWidgetIndexLinks", "PFXElementReader"},
        {"PFQWGlossaryObject", "PFXClassMapDelegatingReader"},
        {"PFQWGlossaryDrawablePlacement", "PFXDrawablePlacement"},
    };
    // The superclass is compared by its registered name, so a C++ base that is left out of the
    // registry, such as the storage reader template, does not appear here.
    for (const Case& c : cases) {
        OBClass* cls = obClassNamed(c.name);
        ASSERT_TRUE(cls) << c.name;
        ASSERT_TRUE(cls->superclass()) << c.name;
        EXPECT_EQ(cls->superclass()->name(), c.superclass) << c.name;
    }
    EXPECT_TRUE(obClassNamed("PFQWGlossaryDefinitions")->conformsTo(obProtocolNamed("PFXElementReaderDelegate")));
    for (const char* ivar : {"mDocMediaState", "mEntryBody"})
        EXPECT_TRUE(obClassNamed("PFQWGlossaryState")->ivarNamed(ivar)) << ivar;
    EXPECT_TRUE(obClassNamed("PFQWGlossaryDefinitions")->ivarNamed("mDelegate"));

    // The entry's read reaches the document reader by name.
    glossarytest::Read read("<dl><dt data-glossary=\"term\">Term</dt></dl>", {}, "OPS/none.xhtml");
    // The fixture was told to read "OPS/none.xhtml", which was never written, while its document
    // went to the usual cell path. The header can therefore only be filled by the read sent by
    // name below.
    Ref<PFQWGlossaryState> state = PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
        read.body.get(), read.book.root.get(), PFXArchive::makeWithPath(read.book.folder), "OPS/glossary/cell.xhtml");
    EXPECT_TRUE(obSend<bool>(obClassNamed("PFQWGlossaryDocument"), obSel("readWithState:"), static_cast<OBObject*>(state.get())));
    EXPECT_EQ(read.header(), "Term");
}

}  // namespace
