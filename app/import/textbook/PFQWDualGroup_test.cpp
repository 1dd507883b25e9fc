/*
 * Reads content documents with elements nested to a chosen depth and checks the text shown in both
 * the paginated and the flow layout. The text after the nested part must be there in each case, so
 * a cut in one branch must not end the read.
 */
#include "app/import/textbook/PFQWDualGroup.h"

#include "app/import/reader/PFXHtmlTesting.h"
#include "app/import/textbook/PFQWContentTesting.h"
#include "platform/frameworks/rvreading/infos/RVDGroupInfo.h"
#include "platform/frameworks/rvreading/storage/RVWPDrawableAttachment.h"

#include <gtest/gtest.h>

namespace {

// Repeats the opening tag depth times, then the inside, then as many closing tags, so the markup
// is balanced; a depth of 0 gives the inside alone.
std::string nested(const std::string& open, const std::string& close, size_t depth, const std::string& inside) {
    std::string out;
    for (size_t i = 0; i < depth; ++i) out += open;
    out += inside;
    for (size_t i = 0; i < depth; ++i) out += close;
    return out;
}

// Nesting past the reader's bound is skipped, the read goes on; nesting within it is read whole.
TEST(PFQWDualGroup, HostileNestingIsSkippedAndTheReadGoesOn) {
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    struct Case {
        const char* name;
        std::string body;
        const char* text;  // both layouts
        bool drawing;      // the drawing is in the text (the groups the cut emptied give none)
    } cases[] = {
        {"a g 100,000 deep", "<p>a</p>" + svg + nested("<g>", "</g>", 100000, "<rect width=\"2\" height=\"2\"/>") +
                                 "</svg><p>b</p>",
         "a¶b", false},
        {"a g deep within the bound", "<p>a</p>" + svg + nested("<g>", "</g>", 150, "<rect width=\"2\" height=\"2\"/>") +
                                          "</svg><p>b</p>",
         "a\uFFFC¶b", true},
        {"a div 100,000 deep", "<p>a</p>" + nested("<div>", "</div>", 100000, "<p>deep</p>") + "<p>b</p>", "a¶¶b", false},
    };
    // Both layouts are held to the same text. In the 150-deep case that text is "a", the
    // attachment character, a paragraph break and "b", so the drawing's attachment is looked up at
    // index 1, right after "a". The other cases stop after the text check, as they have no
    // attachment to look up.
    for (const Case& c : cases) {
        pfqwtest::ContentRead read(c.body);
        for (RVWPStorage* storage : {read.paginated(), read.flow()}) {
            EXPECT_EQ(pfxtest::shownText(storage), c.text) << c.name;
            if (!c.drawing) continue;
            auto* attachment = dynamic_cast<RVWPDrawableAttachment*>(storage->attachmentAtCharIndex(1).get());
            EXPECT_TRUE(attachment && attachment->drawable()) << c.name;
        }
    }
}

}  // namespace
