/*
 * Holds one libstemmer stemmer in a reference-counted object: the factory creates it, the
 * destructor deletes it, and each stemming call uses it under the lock.
 */
#include "app/textbook/search/RVLStemmer.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"

#include <libstemmer.h>

#include <climits>

OB_REGISTERS(RVLStemmer);

Ref<RVLStemmer> RVLStemmer::makeWithLocale(const std::string&) {
    Ref<RVLStemmer> s = adopt(new RVLStemmer());
    s->_stemmer = sb_stemmer_new("english", nullptr);
    // When this returns none, the half-made object is destroyed with a null stemmer, which the
    // destructor allows for.
    return s->_stemmer ? s : nullptr;
}

RVLStemmer::~RVLStemmer() {
    if (_stemmer) sb_stemmer_delete(_stemmer);
}

std::string RVLStemmer::stemWord(std::string_view word) {
    // The size is checked here because the library takes the length as an int.
    if (!_stemmer || word.empty() || word.size() > size_t(INT_MAX) || !obIsValidUTF8(word)) return {};
    std::lock_guard hold(_lock);
    const sb_symbol* stem =
        sb_stemmer_stem(_stemmer, reinterpret_cast<const sb_symbol*>(word.data()), static_cast<int>(word.size()));
    if (!stem) return std::string(word);
    const int length = sb_stemmer_length(_stemmer);
    if (length <= 0) return {};
    // The stem lies in the stemmer's own buffer, which the next call overwrites, so it is copied
    // while the lock is still held.
    return std::string(reinterpret_cast<const char*>(stem), size_t(length));
}

void RVLStemmer::obRegister(OBRegistry& r) {
    using C = RVLStemmer;
    r.def<C, OBObject>("RVLStemmer")
        .classMethod("initWithLocale:", &C::makeWithLocale)
        .exposed("stemWord:", &C::stemWord)
        .exposed("newStemmedWord:", &C::newStemmedWord);
}
