/*
 * Checks the CSS lexer by running whole texts through it and comparing the sequence of tokens. A
 * helper collects code and text until the lexer returns 0, and a table of short inputs covers the
 * cases where several rules could match. Two more tests cover the end of the input, the lexer's
 * own copy of the text, and inputs large enough to pass through its buffer in several parts.
 */
#include "app/import/css/PFSCssLexer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A token as the tests write it: its code and, for tokens that carry text, the text.
struct Token {
    // Single characters that belong to no longer token use their own character code, such as '{'
    // or 1 for the byte 0x01. The code 0 is kept for the end.
    int code;
    std::string text;
    bool operator==(const Token&) const = default;
};

// Asks once more after the end, since a caller may call again and must get 0 each time.
std::vector<Token> lex(const std::string& text) {
    PFSCssLexer lexer(text.c_str(), nullptr);
    std::vector<Token> out;
    while (int code = lexer.nextToken()) out.push_back({code, std::string(lexer.text())});
    EXPECT_EQ(lexer.nextToken(), 0) << "the end answers again";
    return out;
}

// GoogleTest finds this by argument-dependent lookup and uses it to print tokens in failure
// messages.
void PrintTo(const Token& t, std::ostream* os) { *os << t.code << " «" << t.text << "»"; }

const int S = PFSTokenS, IDENT = PFSTokenIDENT;

TEST(PFSCssLexer, TokensFollowTheLongestMatchAndTheEarlierRule) {
    // Two rows show the rule in the test's name. In "20100101T1200" the date-time and the
    // dimension both match 13 characters, and the date-time wins; with one more digit the
    // dimension matches 14 and wins by length. White space before '{' gives no token of its own,
    // while before ',' it gives S.
    const struct {
        std::string text;
        std::vector<Token> tokens;
    } cases[] = {
        {"p {", {{IDENT, "p"}, {'{', ""}}},
        {"p\n  {", {{IDENT, "p"}, {'{', ""}}},
        {"p ,q", {{IDENT, "p"}, {S, ""}, {',', ""}, {IDENT, "q"}}},
        {"a|b", {{IDENT, "a|b"}}},
        {"a||b", {{IDENT, "a"}, {'|', ""}, {'|', ""}, {IDENT, "b"}}},
        {"a|=b", {{IDENT, "a"}, {PFSTokenDASHMATCH, ""}, {IDENT, "b"}}},
        {"-a|b", {{IDENT, "-a"}, {'|', ""}, {IDENT, "b"}}},
        {"--a", {{'-', ""}, {IDENT, "-a"}}},
        {"-1", {{'-', ""}, {PFSTokenNUMBER, "1"}}},
        {"1.", {{PFSTokenNUMBER, "1"}, {'.', ""}}},
        {".5em", {{PFSTokenEMS, ".5em"}}},
        {"/* x", {{'/', ""}, {'*', ""}, {S, ""}, {IDENT, "x"}}},
        {"a/* c */b", {{IDENT, "a"}, {IDENT, "b"}}},
        {"'a\"b'", {{PFSTokenSTRING, "'a\"b'"}}},
        {"\"a", {{'"', ""}, {IDENT, "a"}}},
        {"\"a\nb\"", {{'"', ""}, {IDENT, "a"}, {S, ""}, {IDENT, "b"}, {'"', ""}}},
        {"\"a\\\nb\"", {{PFSTokenSTRING, "\"a\\\nb\""}}},
        {"url( 'x' )", {{PFSTokenURI, "url( 'x' )"}}},
        {"URL(a)", {{PFSTokenURI, "URL(a)"}}},
        {"url(a b)", {{PFSTokenFUNCTION, "url("}, {IDENT, "a"}, {S, ""}, {IDENT, "b"}, {')', ""}}},
        {"! important", {{PFSTokenIMPORTANT_SYM, ""}}},
        {"!IMPORTANT", {{PFSTokenIMPORTANT_SYM, ""}}},
        {"!importantx", {{PFSTokenEXCLAMATION_KEYWORD, ""}}},
        {"!ie", {{PFSTokenEXCLAMATION_KEYWORD, ""}}},
        {"!/*c*/important", {{'!', ""}, {IDENT, "important"}}},
        {"U+0-7F", {{PFSTokenUNICODERANGE, "U+0-7F"}}},
        {"U+00??", {{PFSTokenUNICODERANGE, "U+00??"}}},
        {"U+1234567", {{PFSTokenUNICODERANGE, "U+123456"}, {PFSTokenNUMBER, "7"}}},
        {"a\\41 b", {{IDENT, "a\\41 b"}}},
        {"a\\:b", {{IDENT, "a\\:b"}}},
        {"20100101T1200", {{PFSTokenMSO_DATETIME, "20100101T1200"}}},
        {"20100101T12000", {{PFSTokenDIMEN, ""}}},
        {"1e3", {{PFSTokenDIMEN, ""}}},
        {"1ems", {{PFSTokenDIMEN, ""}}},
        {"1px", {{PFSTokenPX, "1px"}}},
        {"2KHz 3s 50%", {{PFSTokenKHZ, "2KHz"}, {S, ""}, {PFSTokenSEC, "3s"}, {S, ""}, {PFSTokenPERCENTAGE, "50%"}}},
        {"@font-face{", {{PFSTokenFONT_FACE_SYM, ""}, {'{', ""}}},
        {"@PAGE", {{PFSTokenPAGE_SYM, ""}}},
        {"@import", {{PFSTokenIMPORT_SYM, ""}}},
        {"@imports", {{PFSTokenATKEYWORD, ""}}},
        {"@1", {{'@', ""}, {PFSTokenNUMBER, "1"}}},
        {"::slot(", {{PFSTokenSLOT_SYM, ""}, {'(', ""}}},
        {"::slots", {{PFSTokenSLOT_SYM, ""}, {IDENT, "s"}}},
        {"::NTH-instance", {{PFSTokenNTHINSTANCE_SYM, ""}}},
        {"-folians-positioned-slots", {{PFSTokenPOSITIONEDSLOTS_SYM, ""}}},
        {"-folians-positioned-slotsx", {{IDENT, "-folians-positioned-slotsx"}}},
        {"#", {{PFSTokenHASH, "#"}}},
        {"#a.b:c", {{PFSTokenHASH, "#a.b:c"}}},
        {"#a\\41", {{PFSTokenHASH, "#a"}, {IDENT, "\\41"}}},
        {"<!-- -->", {{PFSTokenCDO, ""}, {S, ""}, {PFSTokenCDC, ""}}},
        {"a~=b", {{IDENT, "a"}, {PFSTokenINCLUDES, ""}, {IDENT, "b"}}},
        {"rgb(1", {{PFSTokenFUNCTION, "rgb("}, {PFSTokenNUMBER, "1"}}},
        {"\x01\x7f", {{1, ""}, {127, ""}}},
        {"caf\xc3\xa9", {{IDENT, "caf\xc3\xa9"}}},
    };
    for (const auto& c : cases) {
        // Names the input in each failure, as the loop's line is the same for every row.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lex(c.text), c.tokens);
    }
}

TEST(PFSCssLexer, TheTextEndsAtItsFirstNulAndIsCopied) {
    // The length is passed because the NUL is inside the text; the plain constructor would stop
    // after "p{}".
    const std::string withNul("p{}\0q{}", 7);
    std::string owned = withNul;
    PFSCssLexer lexer(owned.c_str(), nullptr);
    // Overwrites the buffer before the first token is read, so a lexer that still pointed into it
    // would return the wrong text.
    owned.assign(owned.size(), 'x');  // the caller's buffer may change or go
    EXPECT_EQ(lexer.nextToken(), IDENT);
    EXPECT_EQ(lexer.text(), "p");
    EXPECT_EQ(lexer.nextToken(), '{');
    EXPECT_EQ(lexer.nextToken(), '}');
    EXPECT_EQ(lexer.nextToken(), 0);
}

TEST(PFSCssLexer, ALongSheetIsReadThroughTheBufferWhole) {
    // Tokens that straddle the scanner's refills keep their text.
    std::string text;
    // Makes 5000 rules, 107780 characters in all, each with its own number in the class name and
    // in the length.
    for (int i = 0; i < 5000; ++i) text += ".c" + std::to_string(i) + "{margin:" + std::to_string(i) + "px}\n";
    int classes = 0, lengths = 0;
    for (const Token& t : lex(text)) {
        // The first letter separates the class names from "margin", which is an identifier too.
        // The counter is also the next number expected, so a token that is lost, split or repeated
        // shows up at once.
        if (t.code == IDENT && t.text[0] == 'c') {
            EXPECT_EQ(t.text, "c" + std::to_string(classes++));
        } else if (t.code == PFSTokenPX) {
            EXPECT_EQ(t.text, std::to_string(lengths++) + "px");
        }
    }
    EXPECT_EQ(classes, 5000);
    EXPECT_EQ(lengths, 5000);
    // Tokens longer than the scanner's first buffer grow it.
    const std::string name(5000, 'n'), quoted = "'" + std::string(20000, 'q') + "'";
    EXPECT_EQ(lex(name + " " + quoted), (std::vector<Token>{{IDENT, name}, {S, ""}, {PFSTokenSTRING, quoted}}));
}

}  // namespace
