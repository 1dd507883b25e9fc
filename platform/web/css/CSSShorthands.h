#pragma once
// Shorthands and aliases as longhands: "margin: 1px 2px" is four margins,
// "-epub-writing-mode" is "-webkit-writing-mode". Names come in lower case.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>


class CSSShorthands {
public:
    // The longhands a declaration sets; empty when the value does not fit the shorthand.
    static std::vector<std::pair<std::string, std::string>> expand(const std::string& name, const std::string& value);
    // The longhands of a shorthand (empty for a longhand).
    static std::vector<std::string> longhandsOf(const std::string& name);
    static std::string canonicalName(const std::string& name);
    // CSS names and keywords fold ASCII case only.
    static std::string asciiLowercase(std::string s);
    // Values split at top-level white space, keeping functions and strings whole.
    static std::vector<std::string> splitWords(const std::string& value);


private:
    CSSShorthands() = delete;
};
