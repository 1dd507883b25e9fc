/*
 * Checks which drawables of a glossary entry land in the text and which float, first through whole
 * documents and then on the placement class alone. The document tests supply small pictures by
 * path, read the entry and look at the body's storages and its floating infos. The last test calls
 * mapNonChildResults_withState directly, with a state built by hand, so that it controls both the
 * mode and the infos passed in.
 */
#include "app/import/textbook/PFQWGlossaryDrawablePlacement.h"

#include "app/import/textbook/PFQWGlossaryTesting.h"
#include "app/textbook/model/HXImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"

#include <gtest/gtest.h>

namespace {

using glossarytest::inlineDrawables;
using glossarytest::Read;

std::string definition(const std::string& content) { return "<dl><dd data-glossary=\"definition\">" + content + "</dd></dl>"; }

TEST(PFQWGlossaryDrawablePlacement, ADrawableInABlockIsInlineAndOneDirectlyInTheDefinitionFloats) {
    // bad.png exists but holds plain text, which sets the undecodable case apart from the missing
    // one.
    const std::map<std::string, std::string> pictures = {{"OPS/glossary/pics/a.png", glossarytest::png()},
                                                         {"OPS/glossary/pics/b.png", glossarytest::png({8, 8})},
                                                         {"OPS/glossary/pics/bad.png", "not a picture"}};
    const std::string table = "<table><tr><td>x</td></tr></table>";
    struct Case {
        const char* name;
        std::string body;
        // The figure case expects 0 and 2, so a figure does not act as a block around its image;
        // the group case expects 0 and 1, because its two images belong to the one floating group.
        size_t inlined, floating;
    } cases[] = {
        {"an image in a p is inline", definition("<p>See <img src=\"pics/a.png\"/> here.</p>"), 1, 0},
        {"in a term too", "<dl><dt data-glossary=\"term\">Cell <img src=\"pics/a.png\"/></dt></dl>", 1, 0},
        {"an image directly in the definition floats", definition("<p>Text.</p><img src=\"pics/a.png\"/>"), 0, 1},
        {"floating ones in document order",
         definition("<img src=\"pics/a.png\"/><p>Text.</p><figure><img src=\"pics/b.png\"/></figure>"), 0, 2},
        {"a table directly in the definition is inline", definition(table), 1, 0},
        {"unless it is positioned absolutely",
         definition("<table style=\"position: absolute\"><tr><td>x</td></tr></table>"), 0, 1},
        {"another position keeps it inline",
         definition("<table style=\"position: relative\"><tr><td>x</td></tr></table>"), 1, 0},
        {"a picture that does not decode is left out",
         definition("<p><img src=\"pics/bad.png\"/></p><img src=\"pics/bad.png\"/>"), 0, 0},
        {"as is one that is missing or outside the package",
         definition("<p><img src=\"pics/none.png\"/></p><img src=\"../../../outside.png\"/>"), 0, 0},
        {"an image inside a group is the group's", definition("<object type=\"application/x-folians+group\">"
                                                              "<img src=\"pics/a.png\"/><img src=\"pics/b.png\"/></object>"), 0, 1},
    };
    for (const Case& c : cases) {
        Read read(c.body, pictures);
        // Constructing Read has already read the entry, so it is read again once this file exists.
        // The outside picture is a real PNG, so its absence comes from its path and not its data.
        textbookfixture::writeFile(read.book.temp->path() + "/outside.png", glossarytest::png());
        ASSERT_TRUE(read.readEntry("OPS/glossary/cell.xhtml")) << c.name;
        // The header is counted too, since the image in a term is stored there and not in the body
        // storage.
        const size_t inlined = inlineDrawables(read.body->bodyStorage().get()) + inlineDrawables(read.body->headerInfo().get());
        EXPECT_EQ(inlined, c.inlined) << c.name;
        EXPECT_EQ(read.body->bodyFloatingInfos().size(), c.floating) << c.name;
    }
}

TEST(PFQWGlossaryDrawablePlacement, FloatingInfosAreTheDrawablesInTheirOrder) {
    // The two widths, 20 and 8, tell the pictures apart, so their order can be checked without
    // names.
    Read read(definition("<img src=\"pics/a.png\"/><img src=\"pics/b.png\"/>"),
              {{"OPS/glossary/pics/a.png", glossarytest::png({20, 10})}, {"OPS/glossary/pics/b.png", glossarytest::png({8, 8})}});
    ASSERT_TRUE(read.answer);
    const std::vector<Ref<OBObject>> infos = read.body->bodyFloatingInfos();
    ASSERT_EQ(infos.size(), 2u);
    auto* first = dynamic_cast<HXImageInfo*>(infos[0].get());
    auto* second = dynamic_cast<HXImageInfo*>(infos[1].get());
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->geometry()->size().width, 20);
    EXPECT_EQ(second->geometry()->size().width, 8);
    EXPECT_EQ(read.definition(), "") << "a floating drawable leaves no character in the text";
}

TEST(PFQWGlossaryDrawablePlacement, OnlyDrawableInfosFloat) {
    glossarytest::Read read(definition("<p>Text.</p>"));
    Ref<PFQWGlossaryState> state = PFQWGlossaryState::makeWithEntryBody_documentRoot_archive_documentEntryUri(
        read.body.get(), read.book.root.get(), PFXArchive::makeWithPath(read.book.folder), "OPS/glossary/cell.xhtml");
    Ref<PFQWGlossaryDrawablePlacement> placement = PFQWGlossaryDrawablePlacement::makeWithDrawable(nullptr);
    placement->setMode(PFXDrawablePlacement::kModeFloating);
    Ref<RVDGroupInfo> group = RVDGroupInfo::makeWithContext_geometry(read.book.context.get(), RVDInfoGeometry::make());
    // The plain object fails the drawable-info test and is dropped, leaving the group as the one
    // entry.
    placement->mapNonChildResults_withState({adopt(new OBObject()), group}, state.get());
    ASSERT_EQ(read.body->bodyFloatingInfos().size(), 1u);
    EXPECT_EQ(read.body->bodyFloatingInfos()[0], Ref<OBObject>(group));
    // In child mode the method returns before adding anything, so offering the same group again
    // leaves the count at 1.
    placement->setMode(PFXDrawablePlacement::kModeChild);
    placement->mapNonChildResults_withState({group}, state.get());
    EXPECT_EQ(read.body->bodyFloatingInfos().size(), 1u) << "a child of an enclosing drawable is not the entry's";
}

}  // namespace
