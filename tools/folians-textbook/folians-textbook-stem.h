#pragma once
// "stem": words from standard input (separated by white space), each printed as "word<TAB>stem" through the
// search index's English stemmer, the word lowercased first as the index does. A word with no stem (not UTF-8)
// prints an empty stem.

class ToolArguments;

int foliansTextbookStem(ToolArguments& args);
