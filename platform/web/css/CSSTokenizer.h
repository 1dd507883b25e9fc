#pragma once
// Cuts style sheet text into tokens after the CSS syntax's tokenizer: input is
// preprocessed (CR, CRLF and FF become LF, NUL becomes U+FFFD) and every token
// keeps its place in that text, so rules and values can quote their source.
#include <cstdint>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>


enum class CSSTokenType : uint8_t {
    Ident, Function, AtKeyword, Hash, String, BadString, URL, BadURL, Delim, Number, Percentage, Dimension,
    Whitespace, CDO, CDC, Colon, Semicolon, Comma, LeftBracket, RightBracket, LeftParen, RightParen,
    LeftBrace, RightBrace, EndOfFile
};

struct CSSToken {
    CSSTokenType type = CSSTokenType::EndOfFile;
    std::string value;   // name, string contents, URL, delimiter, or a number's source text
    double number = 0;
    bool isInteger = false;
    bool isID = false;   // a hash that could start an identifier
    bool unterminated = false;  // a string or URL the input ended inside
    std::string unit;    // a dimension's unit
    size_t begin = 0, end = 0;  // offsets in the preprocessed text
};

class CSSTokenizer {
public:
    // Sheets are bounded by the document's own size bound before they get here.
    static std::string preprocess(std::string_view text);
    // Every token of preprocessed text, ending with one EndOfFile.
    static std::vector<CSSToken> tokenize(const std::string& preprocessed);


private:
    CSSTokenizer() = delete;
};
