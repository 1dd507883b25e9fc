/*
 * Reads small documents through the whole EPUB variant and checks what lands in the flow body:
 * text, separate storages, inline drawables, links, id anchors, CFI anchors and style sheets. Each
 * test builds an EpubRead from a body fragment, with package entries and head markup where needed,
 * and inspects the result after the constructor has done the read. Paragraph breaks show as ¶ in
 * the expected text.
 */
#include "app/import/epub/PFEIContentDocument.h"

#include "app/import/epub/PFEITesting.h"
#include "app/import/styles/PFXResultArray.h"
#include "platform/frameworks/rvreading/infos/RVDImageInfo.h"
#include "platform/frameworks/rvreading/infos/RVTTableInfo.h"

#include <gtest/gtest.h>

namespace {

using pfeitest::EpubRead;

TEST(PFEIContentDocument, TheTextOfBlocksRunsAndListsReadsIntoTheOneFlowBody) {
    // The section adds no break of its own, and the inline runs join into one paragraph, so four
    // blocks give three breaks.
    EpubRead read("<h1>Title</h1><section><p>A <b>bold</b> <i>word</i>.</p></section><ul><li>one</li><li>two</li></ul>");
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.text(), "Title¶A bold word.¶one¶two");
}

// Skipped elements take their whole content with them: the paragraphs inside the unread objects
// are missing too, while the blocks around a skipped element stay.
TEST(PFEIContentDocument, WhatTheVariantDoesNotReadIsAbsent) {
    struct Case {
        const char* body;
        const char* text;
    } cases[] = {
        {"<p>a</p><svg:svg><svg:title>svg title</svg:title><svg:rect width=\"2\" height=\"2\"/></svg:svg><p>b</p>", "a¶b"},
        {"<dl><dt>term</dt><dd>description</dd></dl><p>after</p>", "after"},
        {"<table><caption>caption</caption><tr><td>cell</td></tr></table>", nullptr},
        {"<p>a</p><object type=\"application/x-other\"><p>inside</p></object>", "a"},
        {"<p>a</p><object type=\"application/x-folians+widget\" data-widget-type=\"review\"><p>inside</p></object>", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EpubRead read(c.body);
        ASSERT_TRUE(read.read);
        // The table case has no expected text, because the table itself is read and attached;
        // there just the absence of its caption counts.
        if (c.text) {
            EXPECT_EQ(read.text(), c.text);
        }
        EXPECT_EQ(read.text().find("caption"), std::string::npos);
    }
}

TEST(PFEIContentDocument, ADivIsAStorageOfItsOwnKeptOutOfTheBody) {
    // The div's text is missing between its neighbours, and no empty paragraph marks where it
    // stood. Its storage is found through the flow body under the div's id.
    EpubRead read("<p>before</p><div id=\"box\"><p>boxed</p></div><p>after</p>");
    ASSERT_TRUE(read.read);
    EXPECT_EQ(read.text(), "before¶after");
    Ref<OBObject> info = read.body()->infoForNodeUniqueID("box");
    auto* storage = dynamic_cast<RVWPStorage*>(info.get());
    ASSERT_TRUE(storage);
    // A separate text box storage, not a range of the body storage.
    EXPECT_NE(storage, read.storage());
    EXPECT_EQ(pfxtest::shownText(storage), "boxed");
    EXPECT_EQ(storage->wpKind(), RVWPStorageKindTextBox);
}

// Follows the placement rules: an image in a paragraph is inline, while one directly in the body
// or in a figure has no block around it and no reference, so it is attached nowhere. A table is
// inline even outside a block.
TEST(PFEIContentDocument, DrawablesAreInlineInBlocksAndTablesOtherwiseNotPlaced) {
    const std::map<std::string, std::string> entries = {{"OPS/a.png", pfeitest::png()}};
    struct Case {
        const char* body;
        size_t attachments;
        bool table;
    } cases[] = {
        {"<p>a<img src=\"a.png\" width=\"20\" height=\"10\"/></p>", 1, false},
        {"<p>a</p><img src=\"a.png\" width=\"20\" height=\"10\"/>", 0, false},
        {"<p>a</p><table><tr><td>cell</td></tr></table>", 1, true},
        {"<figure><img src=\"a.png\" width=\"20\" height=\"10\"/></figure>", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EpubRead read(c.body, entries);
        ASSERT_TRUE(read.read);
        std::vector<Ref<OBObject>> drawables = read.attachedDrawables();
        // Stops the test on a wrong count, since the first element is read below.
        ASSERT_EQ(drawables.size(), c.attachments);
        if (c.attachments) {
            EXPECT_EQ(dynamic_cast<RVTTableInfo*>(drawables[0].get()) != nullptr, c.table);
            // At the end of the body storage.
            EXPECT_EQ(read.storage()->characterAtIndex(read.storage()->length() - 1), RVWPAttachmentCharacter);
        }
    }
}

// The drawable found in the text is the image itself, with the link's URL set on it as its
// hyperlink.
TEST(PFEIContentDocument, ALinkAroundAnImageGivesTheImageItsURL) {
    EpubRead read("<p>See <a href=\"http://example.com/x\"><img src=\"a.png\" width=\"20\" height=\"10\"/></a></p>",
                  {{"OPS/a.png", pfeitest::png()}});
    ASSERT_TRUE(read.read);
    std::vector<Ref<OBObject>> drawables = read.attachedDrawables();
    ASSERT_EQ(drawables.size(), 1u);
    auto* image = dynamic_cast<RVDDrawableInfo*>(drawables[0].get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->hyperlinkURL(), "http://example.com/x");
}

// Ranges count characters in the body storage. With "ab" and "cd" in two runs, the anchors are 0
// to 2 and 2 to 4. In "a b c" the outer run covers all 5 characters although a bold run without an
// id opens and closes inside it. The link starts at 2, after "x ", and covers the 4 characters of
// "link".
TEST(PFEIContentDocument, ElementIdsAnchorTheirTextOneOpenAnchorAtATime) {
    struct Case {
        const char* body;
        const char* id;
        uint64_t location, length;
    } cases[] = {
        // The first run's anchor ends where the second starts.
        {"<p><span id=\"one\">ab</span><span id=\"two\">cd</span></p>", "one", 0, 2},
        {"<p><span id=\"one\">ab</span><span id=\"two\">cd</span></p>", "two", 2, 2},
        // An empty run keeps its zero-length anchor.
        {"<p>ab<span id=\"empty\"></span>cd</p>", "empty", 2, 0},
        // An inner run without an id does not cut the outer run's anchor short.
        {"<p><span id=\"outer\">a <b>b</b> c</span></p>", "outer", 0, 5},
        {"<p>x <a id=\"link\" href=\"#one\">link</a></p>", "link", 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        EpubRead read(c.body);
        ASSERT_TRUE(read.read);
        HXModelStorageAnchor* anchor = read.anchor(c.id);
        // An id that opened no anchor is null here and ends the test before its range is read.
        ASSERT_TRUE(anchor);
        // The anchor names its storage by the node's GUID, the one under which the body start
        // registered the storage.
        EXPECT_EQ(anchor->storageUID(), "{GUID}");
        EXPECT_EQ(anchor->range().location, c.location);
        EXPECT_EQ(anchor->range().length, c.length);
    }
}

// The bold run splits the paragraph into three pieces of text, so this covers text before, inside
// and after a child element.
TEST(PFEIContentDocument, TextRunsRecordCfiAnchorsInTheBody) {
    EpubRead read("<p id=\"p\">one <b>two</b> three</p>");
    ASSERT_TRUE(read.read);
    // Every text run's child index, the first ones too.
    EXPECT_FALSE(read.state->storageAnchorsForCfiFrag().empty());
    EXPECT_FALSE(read.state->textChildOffsetStorageAnchorsForCfiFrag().empty());
    // These anchors point into the body storage, so they carry the same GUID as the id anchors do.
    for (const auto& [frag, anchor] : read.state->storageAnchorsForCfiFrag()) EXPECT_EQ(anchor->storageUID(), "{GUID}") << frag;
    // The paragraph's path and its text runs' name its id.
    EXPECT_EQ(read.state->anchorForCfiFrag().size(), 3u);
    for (const auto& [frag, id] : read.state->anchorForCfiFrag()) EXPECT_EQ(id, "p") << frag;
}

// The sheet is found by its path relative to the document, "s.css" for the entry "OPS/s.css". Its
// fourth margin value, 4pt, becomes the left inset and so the box's x.
TEST(PFEIContentDocument, ALinkedStyleSheetIsRead) {
    // The body box takes the sheet's margin.
    EpubRead linked("<p>a</p>", {{"OPS/s.css", "body { margin: 1pt 2pt 3pt 4pt }"}},
                    "<link rel=\"stylesheet\" type=\"text/css\" href=\"s.css\"/>");
    ASSERT_TRUE(linked.read);
    EXPECT_EQ(linked.page()->modelBodyInfos()[0]->geometry()->position().x, 4);
}

}  // namespace
