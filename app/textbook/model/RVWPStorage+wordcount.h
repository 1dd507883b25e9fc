#pragma once
// The engine's text storage counts words: the word tokens of a range of its
// text (the word tokenizer, no locale). Unlike the textbook storage's own
// word count it takes the range as given, only cut to the text.

#include "platform/core/OBRange.h"

#include <cstdint>

class RVWPStorage;

// "wordCountOfRange:": 0 when the tokenizer cannot be made.
uint32_t wordCountOfRange(RVWPStorage* storage, OBRange range);
