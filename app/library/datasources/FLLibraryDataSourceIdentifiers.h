/*
 * Holds two lists of constants, string identifiers and numeric ranks, in which a source's pair
 * shares the stem of its names. The lists do not match one to one: Template has an identifier but
 * no rank here, and Performance a rank but no identifier. Being inline constexpr, they can be
 * included anywhere without a separate definition.
 */
#pragma once
// The sources' identifiers, which every record carries and the library stores
// with each book (persisted: never change one), and the ranks the shell sets.

#include <cstdint>
#include <string_view>

// Views of string literals, which live as long as the program; code that needs a std::string, such
// as setIdentifier(), has to build one from them explicitly.
inline constexpr std::string_view kFLLibraryDataSourcePlistImportingIdentifier = "com.orivane.folians.plist.importing";
inline constexpr std::string_view kFLLibraryDataSourceVSDownloadIdentifier = "com.orivane.folians.progress.vsdownload";
// The text cannot be derived from the constant's name: this one ends in "syncferry", and the
// MediaLibrary one in "audiobooks".
inline constexpr std::string_view kFLLibraryDataSourceYFAssetIdentifier = "com.orivane.folians.progress.syncferry";
inline constexpr std::string_view kFLLibraryDataSourceProofingIdentifier = "com.orivane.folians.progress.proofing";
inline constexpr std::string_view kFLLibraryDataSourceMediaLibraryIdentifier = "com.orivane.folians.datasource.audiobooks";
inline constexpr std::string_view kFLLibraryDataSourcePlistManagedBooksIdentifier = "com.orivane.folians.plist.managed";
inline constexpr std::string_view kFLLibraryDataSourcePlistUntetheredBooksIdentifier = "com.orivane.folians.plist.untethered";
inline constexpr std::string_view kFLLibraryDataSourcePlistSyncedIdentifier = "com.orivane.folians.plist.MelodexSynced";
inline constexpr std::string_view kFLLibraryDataSourcePlistProofingIdentifier = "com.orivane.folians.plist.proofing";
inline constexpr std::string_view kFLLibraryDataSourceTolanoPurchasesIdentifier = "com.orivane.folians.datasource.tolano.purchases";
inline constexpr std::string_view kFLLibraryDataSourceUbiquityIdentifier = "com.orivane.folians.datasource.ubiquity";
// This identifier and the next spell "Folians" with a capital F, unlike the others. String
// comparison is case-sensitive, so the spelling has to stay as it is to match stored values.
inline constexpr std::string_view kFLLibraryDataSourcePlistSampleIdentifier = "com.orivane.Folians.plist.sample";
inline constexpr std::string_view kFLLibraryDataSourcePlistStashedSampleIdentifier = "com.orivane.Folians.plist.sample.stashed";
inline constexpr std::string_view kFLLibraryDataSourceTolanoPreordersIdentifier = "com.orivane.folians.datasource.tolano.preorders";
inline constexpr std::string_view kFLLibraryDataSourceSeriesIdentifier = "com.orivane.folians.FLLibraryDataSourceSeries";
inline constexpr std::string_view kFLLibraryDataSourceMelodexUIdentifier = "com.orivane.folians.datasource.melodexu";
inline constexpr std::string_view kFLLibraryDataSourceTemplateIdentifier = "com.orivane.folians.FLLibraryDataSourceTemplate";

// The ranks rise in the order listed, here in steps of ten from 200 to 280, so a new source can be
// placed between two others without renumbering them.
inline constexpr int64_t kFLLibraryDataSourcePlistImportingRank = 200;
inline constexpr int64_t kFLLibraryDataSourceVSDownloadRank = 210;
inline constexpr int64_t kFLLibraryDataSourceYFAssetRank = 220;
inline constexpr int64_t kFLLibraryDataSourceProofingRank = 230;
inline constexpr int64_t kFLLibraryDataSourceMediaLibraryRank = 240;
inline constexpr int64_t kFLLibraryDataSourcePlistManagedBooksRank = 250;
inline constexpr int64_t kFLLibraryDataSourcePlistUntetheredBooksRank = 260;
inline constexpr int64_t kFLLibraryDataSourcePlistSyncedRank = 270;
inline constexpr int64_t kFLLibraryDataSourcePlistProofingRank = 280;
// After the gap from 280 the steps get narrower: between the samples' 390 and 392, for example,
// just 391 is free.
inline constexpr int64_t kFLLibraryDataSourceTolanoPurchasesRank = 380;
inline constexpr int64_t kFLLibraryDataSourceUbiquityRank = 385;
inline constexpr int64_t kFLLibraryDataSourcePlistSampleRank = 390;
inline constexpr int64_t kFLLibraryDataSourcePlistStashedSampleRank = 392;
inline constexpr int64_t kFLLibraryDataSourceTolanoPreordersRank = 395;
inline constexpr int64_t kFLLibraryDataSourcePerformanceRank = 398;
inline constexpr int64_t kFLLibraryDataSourceSeriesRank = 400;
inline constexpr int64_t kFLLibraryDataSourceMelodexURank = 405;
