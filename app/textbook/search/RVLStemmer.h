#pragma once
// Reduces a lowercase English word to its stem, so that a query meets every form of the word the index holds.
// The library's stemmer keeps its result in itself, so stemming is one word at a time under the stemmer's lock:
// the search and the annotation locator may stem for one index on two threads.

#include "platform/core/OBObject.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;
struct sb_stemmer;

class RVLStemmer : public OBObject {
public:
    // "initWithLocale:": the locale is not read; the stemmer is always the English one. None when the stemming
    // library cannot make one.
    static Ref<RVLStemmer> makeWithLocale(const std::string& locale);
    ~RVLStemmer() override;

    // "stemWord:" / "newStemmedWord:": the word's stem; empty (none) for a word that is not UTF-8 or whose stem
    // is empty. When the library cannot allocate the stem, the word itself.
    std::string stemWord(std::string_view word);
    std::string newStemmedWord(std::string_view word) { return stemWord(word); }

    static void obRegister(OBRegistry&);

private:
    RVLStemmer() = default;

    std::mutex _lock;
    sb_stemmer* _stemmer = nullptr;
};
