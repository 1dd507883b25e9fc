/*
 * Checks that edits to an attributed string keep its runs split, merged and in step with the text.
 * A helper writes the runs out as one string, so a case in the edit table compares a whole layout
 * at once. Two more tests pin down counting in UTF-16 units and the exception for positions
 * outside the text.
 */
#include "GFAttributedString.h"

#include "platform/core/OBException.h"

#include <gtest/gtest.h>

namespace {

OBDictionary bold() { return OBDictionary{{"weight", OBValue("bold")}}; }

// The string's runs as "text:weight" pieces, for comparing whole layouts of attributes.
std::string runs(const GFAttributedString& s) {
    // A run without attributes shows as "-", and each piece ends in a space, so the expected
    // strings end in one too.
    std::string out;
    s.enumerateAttributes({0, s.length()}, [&](const OBDictionary& a, GFRange r) {
        out += s.attributedSubstring(r)->string() + ":" + (a.empty() ? "-" : a["weight"].stringValue()) + " ";
    });
    return out;
}

TEST(GFAttributedString, EditsKeepRunsInStep) {
    struct Case {
        const char* name;
        std::function<void(GFAttributedString&)> edit;
        const char* runs;
    };
    const Case cases[] = {
        {"set in the middle", [](GFAttributedString& s) { s.setAttributes(bold(), {2, 3}); }, "he:- llo:bold  world:- "},
        {"add then remove", [](GFAttributedString& s) {
             // Bold covers 0 to 5 and is then taken off 0 to 2, which splits the run and leaves
             // "llo" at 2 to 5.
             s.addAttribute("weight", OBValue("bold"), {0, 5});
             s.removeAttribute("weight", {0, 2});
         }, "he:- llo:bold  world:- "},
        {"equal neighbours merge", [](GFAttributedString& s) {
             s.addAttributes(bold(), {0, 3});
             s.addAttributes(bold(), {3, 8});
         }, "hello world:bold "},
        {"a run made equal to both neighbours merges with both", [](GFAttributedString& s) {
             s.setAttributes(bold(), {0, 3});
             s.setAttributes(bold(), {6, 5});
             s.addAttributes(bold(), {3, 3});
         }, "hello world:bold "},
        {"character by character, every other first, then the gaps", [](GFAttributedString& s) {
             // The first loop leaves eleven runs of one character, bold and plain in turn; each
             // step of the second must join its character to the bold on both sides.
             for (int64_t i = 0; i < s.length(); i += 2) s.addAttribute("weight", OBValue("bold"), {i, 1});
             for (int64_t i = 1; i < s.length(); i += 2) s.addAttribute("weight", OBValue("bold"), {i, 1});
         }, "hello world:bold "},
        {"an edit at the start and one at the end merge only there", [](GFAttributedString& s) {
             s.setAttributes(bold(), {4, 3});
             s.addAttributes(bold(), {0, 4});
             s.addAttributes(bold(), {9, 2});
         }, "hello w:bold or:- ld:bold "},
        {"replace takes the first replaced character's attributes", [](GFAttributedString& s) {
             s.setAttributes(bold(), {6, 5});
             s.replaceCharacters({6, 5}, "there");
         }, "hello :- there:bold "},
        {"insert at the end takes the last character's", [](GFAttributedString& s) {
             s.setAttributes(bold(), {6, 5});
             // Index 11 is the length of the text, so this empty range is valid and inserts after
             // the last character.
             s.replaceCharacters({11, 0}, "!");
         }, "hello :- world!:bold "},
        {"append keeps the other's runs", [](GFAttributedString& s) {
             s.appendAttributedString(*GFAttributedString::make("!", bold()));
         }, "hello world:- !:bold "},
    };
    for (const Case& c : cases) {
        Ref<GFAttributedString> s = GFAttributedString::make("hello world");
        c.edit(*s);
        EXPECT_EQ(runs(*s), c.runs) << c.name;
    }
}

TEST(GFAttributedString, LengthsAndRangesCountUTF16Units) {
    // The emoji takes a surrogate pair, so the length is 1 + 2 + 1 = 4. The literal is split
    // before "b" because the hex escape would otherwise swallow that letter.
    Ref<GFAttributedString> s = GFAttributedString::make("a\xF0\x9F\x98\x80" "b", bold());
    EXPECT_EQ(s->length(), 4);
    s->removeAttribute("weight", {3, 1});
    EXPECT_EQ(s->attributedSubstring({1, 2})->string(), "\xF0\x9F\x98\x80");
    GFRange effective;
    EXPECT_EQ(s->attributeAtIndex("weight", 2, &effective).stringValue(), "bold");
    EXPECT_EQ(effective, (GFRange{0, 3}));
    EXPECT_TRUE(s->attributeAtIndex("weight", 3, &effective).isNull());
    EXPECT_EQ(effective, (GFRange{3, 1}));
    EXPECT_TRUE(s->isEqual(s->copy().get()));
}

TEST(GFAttributedString, OutOfBoundsRaisesARangeException) {
    Ref<GFAttributedString> s = GFAttributedString::make("abc");
    // For a length of 3, index 3 is already outside, {2, 2} ends at 4, and {4, 0} fails although
    // it is empty, because it starts past the end.
    const std::function<void()> calls[] = {
        [&] { s->attributesAtIndex(3); },
        [&] { s->setAttributes(bold(), {2, 2}); },
        [&] { s->attributedSubstring({-1, 1}); },
        [&] { s->replaceCharacters({4, 0}, "x"); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const OBException& e) {
            EXPECT_EQ(e.name(), OBRangeException);
        }
    }
}

}  // namespace
