/*
 * Reads words from standard input one at a time and prints each beside its stem, so the text is
 * never held whole.
 */
#include "folians-textbook-stem.h"

#include "app/textbook/search/RVLStemmer.h"
#include "platform/core/OBString.h"
#include "tools/support/ToolArguments.h"

#include <iostream>
#include <string>

int foliansTextbookStem(ToolArguments& args) {
    if (!args.atEnd()) ToolArguments::fail("stem takes no arguments: it reads words from standard input");
    Ref<RVLStemmer> stemmer = RVLStemmer::makeWithLocale("en");
    if (!stemmer) ToolArguments::fail("the English stemmer could not be made");
    std::ios::sync_with_stdio(false);
    std::string word;
    while (std::cin >> word) std::cout << word << '\t' << stemmer->stemWord(obLowercaseString(word)) << '\n';
    std::cout.flush();
    // The flush comes first so that a late write error still shows in the stream and becomes
    // status 1.
    return std::cout ? 0 : 1;
}
