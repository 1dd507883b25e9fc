#pragma once
// The library's series look-ups for the series folder's animation: the books of a series in series order
// (series sort key, then sort title, then asset ID), the few a folder's stack shows, the neighbours of one
// book and how many books come before or after it. Main queue: they read the UI context.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <string>
#include <vector>

class FLLibrary;
class FLLibraryAsset;
class OBPredicate;

// What `countOfBooksInSeriesRelativeToBook` counts.
enum FLSeriesRelation : int32_t {
    FLSeriesRelationBefore = 1,
    FLSeriesRelationAfter = 2,
};

// "predicateForAllBooksWithSeriesID:": every book of the series that is not hidden, store offers included.
Ref<OBPredicate> predicateForAllBooksWithSeriesID(const std::string& seriesID);
// "predicateForLocalBooksWithSeriesID:": the series' books the user has (no store offers; cloud books only
// while the library shows all purchases).
Ref<OBPredicate> predicateForLocalBooksWithSeriesID(const std::string& seriesID);
// "contentPredicateForSeriesID:onlyPurchased:forceCloud:": the series' books, without store offers when only
// purchased, with cloud books when forced or when the library shows all purchases.
Ref<OBPredicate> contentPredicateForSeriesID_onlyPurchased_forceCloud(FLLibrary* library, const std::string& seriesID,
                                                                     bool onlyPurchased, bool forceCloud);
// "seriesStackBooksMaximumCount:basePredicate:forBook:" (of the default library): the first books of the
// predicate in series order, at most the count, the top one (the first) last.
std::vector<Ref<FLLibraryAsset>> seriesStackBooksMaximumCount_basePredicate_forBook(uint64_t count, const Ref<OBPredicate>& base,
                                                                                   FLLibraryAsset* book);
// "adjacentSeriesBooksWithMaxCount:withSmallerSeriesSortKeys:basePredicate:forBook:includeAllBooksInSeries:":
// up to the count of the predicate's books just before the book (smaller) or just after it, in series order;
// none when the book is not among them.
std::vector<Ref<FLLibraryAsset>> adjacentSeriesBooksWithMaxCount_withSmallerSeriesSortKeys_basePredicate_forBook(
    FLLibrary* library, uint64_t count, bool smaller, const Ref<OBPredicate>& base, FLLibraryAsset* book);
// "countOfBooksInSeriesRelativeToBook:includeAllBooksInSeries:relation:": the series' books (all, or the
// user's) before or after the book in series order; 0 when the book is not among them.
uint64_t countOfBooksInSeriesRelativeToBook_includeAllBooksInSeries_relation(FLLibrary* library, FLLibraryAsset* book,
                                                                           bool includeAll, FLSeriesRelation relation);
