#pragma once
// A stem of the search index and the word forms that reduce to it.

#include "app/textbook/search/HXModelSearchIndexInflection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HXModelSearchIndexTerm {
public:
    // "initWithStem:".
    explicit HXModelSearchIndexTerm(std::string stem) : _stem(std::move(stem)) {}

    const std::string& stem() const noexcept { return _stem; }
    const std::vector<std::unique_ptr<HXModelSearchIndexInflection>>& inflections() const noexcept { return _inflections; }

    // "addInflection:": a new word form at the end; it stays where it is while the term lives.
    HXModelSearchIndexInflection& addInflection(std::string inflection) {
        return *_inflections.emplace_back(std::make_unique<HXModelSearchIndexInflection>(std::move(inflection)));
    }

    // "p_inflection:matchesWord:": the same text, or the text beginning with the word and a space (the first word of
    // a glossary term of several words).
    static bool inflectionMatchesWord(std::string_view inflection, std::string_view word) {
        return inflection == word ||
               (inflection.size() > word.size() && inflection.substr(0, word.size()) == word && inflection[word.size()] == ' ');
    }

    // "enumerateOccurrencesWithBlock:": every record of every word form, in order.
    template <class F>
    void enumerateOccurrences(F&& f) const {
        for (const auto& inflection : _inflections)
            for (const HXSearchOccurrence& o : inflection->occurrences()) f(*inflection, o);
    }
    // "enumerateOccurrencesOfWord:withBlock:": the records of the first word form that matches the word.
    template <class F>
    void enumerateOccurrencesOfWord(std::string_view word, F&& f) const {
        for (const auto& inflection : _inflections) {
            if (!inflectionMatchesWord(inflection->inflection(), word)) continue;
            for (const HXSearchOccurrence& o : inflection->occurrences()) f(*inflection, o);
            return;
        }
    }
    // "containsOccurrenceOfWord:".
    bool containsOccurrenceOfWord(std::string_view word) const {
        for (const auto& inflection : _inflections)
            if (inflection->occurrenceCount() > 0 && inflectionMatchesWord(inflection->inflection(), word)) return true;
        return false;
    }

private:
    std::string _stem;
    std::vector<std::unique_ptr<HXModelSearchIndexInflection>> _inflections;
};
