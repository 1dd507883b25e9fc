/*
 * Checks what an aside leaves in each layout: its text shows in the paginated body as blocks of
 * its own, while the flow body reads as if the aside were absent. A last read checks where the
 * aside's id points.
 */
#include "app/import/textbook/PFQWAside.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"

#include <gtest/gtest.h>

namespace {

// At depth 2 this gives two opening tags, one paragraph and two closing tags.
std::string nestedAsides(size_t depth) {
    std::string out;
    for (size_t i = 0; i < depth; ++i) out += "<aside>";
    out += "<p>deep</p>";
    for (size_t i = 0; i < depth; ++i) out += "</aside>";
    return out;
}

// Whatever an aside is, its content is the paginated layout's alone.
TEST(PFQWAside, AnAsidesContentReachesThePaginatedBodyOnly) {
    // Depth 50 still shows the innermost text; at 100000 that text is dropped, yet the paragraph
    // after the asides must still be read.
    struct Case {
        const char* name;
        std::string aside;
        const char* paginated;
    } cases[] = {
        {"a footnote", "<aside type=\"footnote\" id=\"n\"><p>note</p></aside>", "a¶note¶b"},
        {"an aside of no type", "<aside><p>side</p></aside>", "a¶side¶b"},
        {"asides in asides", nestedAsides(50), "a¶deep¶b"},
        {"asides nested past the reader's bound", nestedAsides(100000), "a¶b"},
    };
    for (const Case& c : cases) {
        pfqwtest::ContentRead read("<p>a</p>" + c.aside + "<p>b</p>");
        EXPECT_EQ(pfxtest::shownText(read.paginated()), c.paginated) << c.name;
        EXPECT_EQ(pfxtest::shownText(read.flow()), "a¶b") << c.name;
    }
    pfqwtest::ContentRead note("<p>a</p><aside type=\"footnote\" id=\"n\"><p>note</p></aside>");
    // Asserted first because at() throws on a missing key. Location 1 lies right behind the "a" at
    // 0, ahead of the note's text.
    ASSERT_TRUE(note.state->storageAnchorsForAnchorID().count("n")) << "the aside's id names its start";
    EXPECT_EQ(note.state->storageAnchorsForAnchorID().at("n")->range().location, 1u);
}

}  // namespace
