/*
 * Defines the strings and numbers that downloads are described with, and declares the tests that
 * sort kinds, phases and network types into families. The string constants are views of literals,
 * so they last as long as the program and can be passed on without copying; making a std::string
 * from one takes an explicit conversion. Nothing ties a string to its group except its prefix, so
 * the compiler does not notice a phase passed where a kind is expected; the test just returns
 * false. A string changed here no longer matches text stored or sent under the old one.
 */
#pragma once
// Tradewell's download vocabulary: kinds, phases, asset types, the property
// names clients use in messages, and the tests on kinds and phases. The
// values are the constants' own names, so they read well where they appear
// as text (in the downloads database, in messages, in logs).

#include "platform/core/OBValue.h"

#include <cstdint>
#include <string_view>

// The persistent id of a row (its "pid"), as a property name.
inline constexpr std::string_view VSSQLEntityPropertyPersistentID = "pid";

// Download kinds.
inline constexpr std::string_view VSDownloadKindAudiobook = "VSDownloadKindAudiobook";
// Media, but neither a podcast nor a video kind.
inline constexpr std::string_view VSDownloadKindCoachedAudio = "VSDownloadKindCoachedAudio";
// Not a media kind: VSDownloadKindIsMediaKind returns false for it, so code that handles media and
// books alike has to ask both tests.
inline constexpr std::string_view VSDownloadKindEBook = "VSDownloadKindEBook";
// In-app content, Kioskly content and documents make up the third-party family; the software and
// media tests reject all three.
inline constexpr std::string_view VSDownloadKindInAppContent = "VSDownloadKindInAppContent";
inline constexpr std::string_view VSDownloadKindKiosklyContent = "VSDownloadKindKiosklyContent";
// Passes both the media and the video test. A chain of checks that asks for media first therefore
// never gets to its video branch for a movie.
inline constexpr std::string_view VSDownloadKindMovie = "VSDownloadKindMovie";
// Media but not video. Its text is a prefix of VSDownloadKindMusicVideo, which does no harm
// because the tests compare whole strings; a prefix match would confuse the two.
inline constexpr std::string_view VSDownloadKindMusic = "VSDownloadKindMusic";
inline constexpr std::string_view VSDownloadKindMusicVideo = "VSDownloadKindMusicVideo";
// Belongs to no family: each of the kind tests declared below returns false for it, and likewise
// for VSDownloadKindOther. Code that branches on families needs a fallback for these two.
inline constexpr std::string_view VSDownloadKindOSUpdate = "VSDownloadKindOSUpdate";
inline constexpr std::string_view VSDownloadKindOther = "VSDownloadKindOther";
// Passes the media and podcast tests but not the video one, which takes VSDownloadKindVideoPodcast
// instead.
inline constexpr std::string_view VSDownloadKindPodcast = "VSDownloadKindPodcast";
// Ringtone and tone are separate values of one family, so a comparison with either constant misses
// the other; VSDownloadKindIsToneKind takes both.
inline constexpr std::string_view VSDownloadKindRingtone = "VSDownloadKindRingtone";
inline constexpr std::string_view VSDownloadKindSoftwareApplication = "VSDownloadKindSoftwareApplication";
inline constexpr std::string_view VSDownloadKindTelevisionEpisode = "VSDownloadKindTelevisionEpisode";
inline constexpr std::string_view VSDownloadKindTone = "VSDownloadKindTone";
// Counts as software beside VSDownloadKindSoftwareApplication, so a true result from
// VSDownloadKindIsSoftwareKind does not prove that the download is an application.
inline constexpr std::string_view VSDownloadKindVPNPlugin = "VSDownloadKindVPNPlugin";
// The one kind that passes three tests: media, podcast and video.
inline constexpr std::string_view VSDownloadKindVideoPodcast = "VSDownloadKindVideoPodcast";
inline constexpr std::string_view VSDownloadKindDocument = "VSDownloadKindDocument";

// Download phases; a download without a state row is waiting.
inline constexpr std::string_view VSDownloadPhaseWaiting = "VSDownloadPhaseWaiting";
// While this phase or the waiting one lasts, VSDownloadPhaseIsPausable is true; for the other
// phases it is false.
inline constexpr std::string_view VSDownloadPhaseDownloading = "VSDownloadPhaseDownloading";
// Processing, data restore and installing pass neither phase test: such a download may not be
// paused, yet it is not over either.
inline constexpr std::string_view VSDownloadPhaseProcessing = "VSDownloadPhaseProcessing";
inline constexpr std::string_view VSDownloadPhaseDataRestore = "VSDownloadPhaseDataRestore";
inline constexpr std::string_view VSDownloadPhaseInstalling = "VSDownloadPhaseInstalling";
inline constexpr std::string_view VSDownloadPhaseFinished = "VSDownloadPhaseFinished";
// Not a finished phase for VSDownloadPhaseIsFinishedPhase. Code that waits for a download to end
// has to check for failure as well, or it goes on waiting after one.
inline constexpr std::string_view VSDownloadPhaseFailed = "VSDownloadPhaseFailed";
// Neither pausable nor finished: a download that is already paused fails the pause test, and it
// still counts as unfinished.
inline constexpr std::string_view VSDownloadPhasePaused = "VSDownloadPhasePaused";
// Counts as finished, so a true result from VSDownloadPhaseIsFinishedPhase does not mean that the
// content arrived. Compare with VSDownloadPhaseFinished where that matters.
inline constexpr std::string_view VSDownloadPhaseCanceled = "VSDownloadPhaseCanceled";

// Asset types.
inline constexpr std::string_view VSDownloadAssetTypeMedia = "VSDownloadAssetTypeMedia";
// A value of its own beside VSDownloadAssetTypeMedia; a comparison with the media type does not
// cover delta packages.
inline constexpr std::string_view VSDownloadAssetTypeDeltaPackage = "VSDownloadAssetTypeDeltaPackage";
inline constexpr std::string_view VSDownloadAssetTypeArtwork = "VSDownloadAssetTypeArtwork";
inline constexpr std::string_view VSDownloadAssetTypeXMLFeed = "VSDownloadAssetTypeXMLFeed";
inline constexpr std::string_view VSDownloadAssetTypeTransitMapsData = "VSDownloadAssetTypeTransitMapsData";
// Differs from VSDownloadAssetTypeArtwork, and no test here groups the two, so code that means
// both has to name both.
inline constexpr std::string_view VSDownloadAssetTypeKiosklyArtwork = "VSDownloadAssetTypeKiosklyArtwork";
inline constexpr std::string_view VSDownloadAssetTypeODRManifest = "VSDownloadAssetTypeODRManifest";

// External (client-reported, in memory only) properties.
inline constexpr std::string_view VSDownloadExternalPropertyBytesDownloaded = "VSDownloadExternalPropertyBytesDownloaded";
inline constexpr std::string_view VSDownloadExternalPropertyBytesUploaded = "VSDownloadExternalPropertyBytesUploaded";
// The Asset in the key keeps this counter apart from the download's own, so both can sit in one
// dictionary without one replacing the other.
inline constexpr std::string_view VSDownloadAssetExternalPropertyBytesDownloaded = "VSDownloadAssetExternalPropertyBytesDownloaded";
inline constexpr std::string_view VSDownloadAssetExternalPropertyBytesUploaded = "VSDownloadAssetExternalPropertyBytesUploaded";
// Not the same key as VSDownloadAssetPropertyBytesTotal, which belongs to the asset properties; a
// value stored under one is not found under the other.
inline constexpr std::string_view VSDownloadExternalPropertyBytesTotal = "VSDownloadExternalPropertyBytesTotal";
inline constexpr std::string_view VSDownloadExternalPropertyEstimatedTimeRemaining = "VSDownloadExternalPropertyEstimatedTimeRemaining";
inline constexpr std::string_view VSDownloadExternalPropertyPercentComplete = "VSDownloadExternalPropertyPercentComplete";
inline constexpr std::string_view VSDownloadExternalPropertyPolicy = "VSDownloadExternalPropertyPolicy";
inline constexpr std::string_view VSDownloadExternalPropertyDownloadSizeLimit = "VSDownloadExternalPropertyDownloadSizeLimit";

// Download properties: the names clients use in messages.
inline constexpr std::string_view VSDownloadPropertyArtistName = "VSDownloadPropertyArtistName";
inline constexpr std::string_view VSDownloadPropertyArtworkIsPrerendered = "VSDownloadPropertyArtworkIsPrerendered";
inline constexpr std::string_view VSDownloadPropertyArtworkTemplateName = "VSDownloadPropertyArtworkTemplateName";
inline constexpr std::string_view VSDownloadPropertyAutoUpdateTime = "VSDownloadPropertyAutoUpdateTime";
inline constexpr std::string_view VSDownloadPropertyAutomaticType = "VSDownloadPropertyAutomaticType";
inline constexpr std::string_view VSDownloadPropertyBetaExternalVersionIdentifier = "VSDownloadPropertyBetaExternalVersionIdentifier";
inline constexpr std::string_view VSDownloadPropertyBundleIdentifier = "VSDownloadPropertyBundleIdentifier";
inline constexpr std::string_view VSDownloadPropertyBundleVersion = "VSDownloadPropertyBundleVersion";
inline constexpr std::string_view VSDownloadPropertyCanCancel = "VSDownloadPropertyCanCancel";
inline constexpr std::string_view VSDownloadPropertyCanPause = "VSDownloadPropertyCanPause";
inline constexpr std::string_view VSDownloadPropertyCanPrioritize = "VSDownloadPropertyCanPrioritize";
inline constexpr std::string_view VSDownloadPropertyCastwayContentType = "VSDownloadPropertyCastwayContentType";
inline constexpr std::string_view VSDownloadPropertyClientAuditTokenData = "VSDownloadPropertyClientAuditTokenData";
// A different key from VSDownloadPropertyBundleIdentifier; take care which one is meant, as both
// hold an identifier of the same form.
inline constexpr std::string_view VSDownloadPropertyClientBundleIdentifier = "VSDownloadPropertyClientBundleIdentifier";
inline constexpr std::string_view VSDownloadPropertyCollectionArtistName = "VSDownloadPropertyCollectionArtistName";
inline constexpr std::string_view VSDownloadPropertyCollectionName = "VSDownloadPropertyCollectionName";
inline constexpr std::string_view VSDownloadPropertyComposerName = "VSDownloadPropertyComposerName";
inline constexpr std::string_view VSDownloadPropertyDivertedJobID = "VSDownloadPropertyDivertedJobID";
inline constexpr std::string_view VSDownloadPropertyDocumentTargetIdentifier = "VSDownloadPropertyDocumentTargetIdentifier";
inline constexpr std::string_view VSDownloadPropertyDownloadPermalink = "VSDownloadPropertyDownloadPermalink";
inline constexpr std::string_view VSDownloadPropertyDownloadPhase = "VSDownloadPropertyDownloadPhase";
// Counted in milliseconds, unlike the dates, which read as seconds: 86400 here is 86.4 seconds,
// while 86400.0 in VSDownloadPropertyPurchaseDate is a whole day.
inline constexpr std::string_view VSDownloadPropertyDurationInMilliseconds = "VSDownloadPropertyDurationInMilliseconds";
inline constexpr std::string_view VSDownloadPropertyEnableExtensions = "VSDownloadPropertyEnableExtensions";
inline constexpr std::string_view VSDownloadPropertyEncodedErrorData = "VSDownloadPropertyEncodedErrorData";
inline constexpr std::string_view VSDownloadPropertyEpisodeIdentifier = "VSDownloadPropertyEpisodeIdentifier";
inline constexpr std::string_view VSDownloadPropertyEpisodeSortIdentifier = "VSDownloadPropertyEpisodeSortIdentifier";
inline constexpr std::string_view VSDownloadPropertyGenre = "VSDownloadPropertyGenre";
inline constexpr std::string_view VSDownloadPropertyHLSPlaylistURL = "VSDownloadPropertyHLSPlaylistURL";
inline constexpr std::string_view VSDownloadPropertyHandlerID = "VSDownloadPropertyHandlerID";
inline constexpr std::string_view VSDownloadPropertyHasMessagesExtension = "VSDownloadPropertyHasMessagesExtension";
inline constexpr std::string_view VSDownloadPropertyIndexInCollection = "VSDownloadPropertyIndexInCollection";
inline constexpr std::string_view VSDownloadPropertyIndexInCollectionGroup = "VSDownloadPropertyIndexInCollectionGroup";
// Comes out of newDownloadProperties as a boolean even where the metadata holds the integer 1. The
// conversion is visible to readers, since OBValue's isBool is expected to be true for it.
inline constexpr std::string_view VSDownloadPropertyIsCompilation = "VSDownloadPropertyIsCompilation";
inline constexpr std::string_view VSDownloadPropertyIsContentRestricted = "VSDownloadPropertyIsContentRestricted";
inline constexpr std::string_view VSDownloadPropertyIsDeviceBasedLotwise = "VSDownloadPropertyIsDeviceBasedLotwise";
inline constexpr std::string_view VSDownloadPropertyIsDiverted = "VSDownloadPropertyIsDiverted";
inline constexpr std::string_view VSDownloadPropertyIsExplicit = "VSDownloadPropertyIsExplicit";
inline constexpr std::string_view VSDownloadPropertyIsHighDefinition = "VSDownloadPropertyIsHighDefinition";
inline constexpr std::string_view VSDownloadPropertyIsInStoreQueue = "VSDownloadPropertyIsInStoreQueue";
inline constexpr std::string_view VSDownloadPropertyIsPrivate = "VSDownloadPropertyIsPrivate";
inline constexpr std::string_view VSDownloadPropertyIsPurchase = "VSDownloadPropertyIsPurchase";
inline constexpr std::string_view VSDownloadPropertyIsRedownload = "VSDownloadPropertyIsRedownload";
inline constexpr std::string_view VSDownloadPropertyIsRestore = "VSDownloadPropertyIsRestore";
inline constexpr std::string_view VSDownloadPropertyIsSample = "VSDownloadPropertyIsSample";
inline constexpr std::string_view VSDownloadPropertyIsSharedResource = "VSDownloadPropertyIsSharedResource";
inline constexpr std::string_view VSDownloadPropertyIsStoreDownload = "VSDownloadPropertyIsStoreDownload";
inline constexpr std::string_view VSDownloadPropertyIsTVTemplate = "VSDownloadPropertyIsTVTemplate";
// Carries one of the kind strings above, and so is the value to hand to the kind tests. In the
// properties made from metadata it comes ahead of the purchase date, title, item identifier and
// compilation flag, wherever the metadata had it.
inline constexpr std::string_view VSDownloadPropertyKind = "VSDownloadPropertyKind";
inline constexpr std::string_view VSDownloadPropertyLaunchProhibited = "VSDownloadPropertyLaunchProhibited";
inline constexpr std::string_view VSDownloadPropertyLibraryItemIdentifier = "VSDownloadPropertyLibraryItemIdentifier";
inline constexpr std::string_view VSDownloadPropertyLoadingPriority = "VSDownloadPropertyLoadingPriority";
inline constexpr std::string_view VSDownloadPropertyLongDescription = "VSDownloadPropertyLongDescription";
inline constexpr std::string_view VSDownloadPropertyLongSeasonDescription = "VSDownloadPropertyLongSeasonDescription";
inline constexpr std::string_view VSDownloadPropertyMessagesArtworkURL = "VSDownloadPropertyMessagesArtworkURL";
inline constexpr std::string_view VSDownloadPropertyNetworkName = "VSDownloadPropertyNetworkName";
inline constexpr std::string_view VSDownloadPropertyNumberOfCollectionsInGroup = "VSDownloadPropertyNumberOfCollectionsInGroup";
inline constexpr std::string_view VSDownloadPropertyNumberOfItemsInCollection = "VSDownloadPropertyNumberOfItemsInCollection";
inline constexpr std::string_view VSDownloadPropertyPageProgressionDirection = "VSDownloadPropertyPageProgressionDirection";
inline constexpr std::string_view VSDownloadPropertyPodcastEpisodeGUID = "VSDownloadPropertyPodcastEpisodeGUID";
inline constexpr std::string_view VSDownloadPropertyPodcastFeedURL = "VSDownloadPropertyPodcastFeedURL";
inline constexpr std::string_view VSDownloadPropertyPodcastType = "VSDownloadPropertyPodcastType";
inline constexpr std::string_view VSDownloadPropertyPreferredAssetFlavor = "VSDownloadPropertyPreferredAssetFlavor";
inline constexpr std::string_view VSDownloadPropertyPriority = "VSDownloadPropertyPriority";
// Reads as a double of seconds since the reference date: a date made with 86400 gives 86400.0, one
// day after it.
inline constexpr std::string_view VSDownloadPropertyPurchaseDate = "VSDownloadPropertyPurchaseDate";
inline constexpr std::string_view VSDownloadPropertyQuenbyTransferType = "VSDownloadPropertyQuenbyTransferType";
inline constexpr std::string_view VSDownloadPropertyRateLimit = "VSDownloadPropertyRateLimit";
inline constexpr std::string_view VSDownloadPropertyReason = "VSDownloadPropertyReason";
inline constexpr std::string_view VSDownloadPropertyReferrerAppName = "VSDownloadPropertyReferrerAppName";
inline constexpr std::string_view VSDownloadPropertyReferrerURL = "VSDownloadPropertyReferrerURL";
// Metadata whose release date is not a date, such as the text "not a date", gives no property at
// all. Readers have to expect the key to be absent.
inline constexpr std::string_view VSDownloadPropertyReleaseDate = "VSDownloadPropertyReleaseDate";
inline constexpr std::string_view VSDownloadPropertyReleaseYear = "VSDownloadPropertyReleaseYear";
inline constexpr std::string_view VSDownloadPropertySeasonNumber = "VSDownloadPropertySeasonNumber";
inline constexpr std::string_view VSDownloadPropertySeriesName = "VSDownloadPropertySeriesName";
inline constexpr std::string_view VSDownloadPropertyShortDescription = "VSDownloadPropertyShortDescription";
inline constexpr std::string_view VSDownloadPropertyShouldCancelIfDuplicate = "VSDownloadPropertyShouldCancelIfDuplicate";
inline constexpr std::string_view VSDownloadPropertyShouldCancelOnFailure = "VSDownloadPropertyShouldCancelOnFailure";
inline constexpr std::string_view VSDownloadPropertyShouldSuppressErrorDialogs = "VSDownloadPropertyShouldSuppressErrorDialogs";
inline constexpr std::string_view VSDownloadPropertySoftwareType = "VSDownloadPropertySoftwareType";
inline constexpr std::string_view VSDownloadPropertyStoreAccountIdentifier = "VSDownloadPropertyStoreAccountIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreAccountOrivaneID = "VSDownloadPropertyStoreAccountOrivaneID";
// An artist identifier of 0 in the metadata gives no property, because 0 stands for no identifier.
// Absence of the key, not a stored 0, is what marks an unknown artist there.
inline constexpr std::string_view VSDownloadPropertyStoreArtistIdentifier = "VSDownloadPropertyStoreArtistIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreCancelURL = "VSDownloadPropertyStoreCancelURL";
inline constexpr std::string_view VSDownloadPropertyStoreCohort = "VSDownloadPropertyStoreCohort";
inline constexpr std::string_view VSDownloadPropertyStoreCollectionIdentifier = "VSDownloadPropertyStoreCollectionIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreComposerIdentifier = "VSDownloadPropertyStoreComposerIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreDownloadKey = "VSDownloadPropertyStoreDownloadKey";
inline constexpr std::string_view VSDownloadPropertyStoreFrontIdentifier = "VSDownloadPropertyStoreFrontIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreGenreIdentifier = "VSDownloadPropertyStoreGenreIdentifier";
// Made an integer on the way from metadata to properties, even if the metadata has it as text:
// "417" becomes 417. Readers can compare it as a number.
inline constexpr std::string_view VSDownloadPropertyStoreItemIdentifier = "VSDownloadPropertyStoreItemIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreMatchStatus = "VSDownloadPropertyStoreMatchStatus";
inline constexpr std::string_view VSDownloadPropertyStorePreorderIdentifier = "VSDownloadPropertyStorePreorderIdentifier";
inline constexpr std::string_view VSDownloadPropertyStorePublicationVersion = "VSDownloadPropertyStorePublicationVersion";
inline constexpr std::string_view VSDownloadPropertyStoreRedownloadParameters = "VSDownloadPropertyStoreRedownloadParameters";
inline constexpr std::string_view VSDownloadPropertyStoreRedownloadStatus = "VSDownloadPropertyStoreRedownloadStatus";
inline constexpr std::string_view VSDownloadPropertyStoreSoftwareVersionIdentifier = "VSDownloadPropertyStoreSoftwareVersionIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreTalevoIdentifier = "VSDownloadPropertyStoreTalevoIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreTransactionIdentifier = "VSDownloadPropertyStoreTransactionIdentifier";
inline constexpr std::string_view VSDownloadPropertyStoreURL = "VSDownloadPropertyStoreURL";
inline constexpr std::string_view VSDownloadPropertyStoreXID = "VSDownloadPropertyStoreXID";
inline constexpr std::string_view VSDownloadPropertyThumbnailImageKiosklyBindingEdge = "VSDownloadPropertyThumbnailImageKiosklyBindingEdge";
inline constexpr std::string_view VSDownloadPropertyThumbnailImageKiosklyBindingType = "VSDownloadPropertyThumbnailImageKiosklyBindingType";
inline constexpr std::string_view VSDownloadPropertyThumbnailImageURL = "VSDownloadPropertyThumbnailImageURL";
// The asset properties have a timeout key of their own, VSDownloadAssetPropertyTimeoutInterval;
// writing this one leaves that one unset.
inline constexpr std::string_view VSDownloadPropertyTimeoutInterval = "VSDownloadPropertyTimeoutInterval";
// Metadata text passes through unchanged: "A Title" stays "A Title".
inline constexpr std::string_view VSDownloadPropertyTitle = "VSDownloadPropertyTitle";
inline constexpr std::string_view VSDownloadPropertyVariantIdentifier = "VSDownloadPropertyVariantIdentifier";

// Download asset properties.
inline constexpr std::string_view VSDownloadAssetPropertyAllowedRetryCount = "VSDownloadAssetPropertyAllowedRetryCount";
inline constexpr std::string_view VSDownloadAssetPropertyBytesTotal = "VSDownloadAssetPropertyBytesTotal";
inline constexpr std::string_view VSDownloadAssetPropertyDestinationURL = "VSDownloadAssetPropertyDestinationURL";
inline constexpr std::string_view VSDownloadAssetPropertyDownloadToken = "VSDownloadAssetPropertyDownloadToken";
inline constexpr std::string_view VSDownloadAssetPropertyExpectedDiskSpace = "VSDownloadAssetPropertyExpectedDiskSpace";
inline constexpr std::string_view VSDownloadAssetPropertyFileProtectionType = "VSDownloadAssetPropertyFileProtectionType";
inline constexpr std::string_view VSDownloadAssetPropertyHTTPBodyData = "VSDownloadAssetPropertyHTTPBodyData";
inline constexpr std::string_view VSDownloadAssetPropertyHTTPBodyDataFilePath = "VSDownloadAssetPropertyHTTPBodyDataFilePath";
inline constexpr std::string_view VSDownloadAssetPropertyHTTPHeaderData = "VSDownloadAssetPropertyHTTPHeaderData";
inline constexpr std::string_view VSDownloadAssetPropertyHTTPMethod = "VSDownloadAssetPropertyHTTPMethod";
inline constexpr std::string_view VSDownloadAssetPropertyHashType = "VSDownloadAssetPropertyHashType";
inline constexpr std::string_view VSDownloadAssetPropertyHashes = "VSDownloadAssetPropertyHashes";
inline constexpr std::string_view VSDownloadAssetPropertyInitialODRSize = "VSDownloadAssetPropertyInitialODRSize";
inline constexpr std::string_view VSDownloadAssetPropertyIsDiscretionary = "VSDownloadAssetPropertyIsDiscretionary";
inline constexpr std::string_view VSDownloadAssetPropertyIsExternal = "VSDownloadAssetPropertyIsExternal";
inline constexpr std::string_view VSDownloadAssetPropertyIsLocalCacheServer = "VSDownloadAssetPropertyIsLocalCacheServer";
inline constexpr std::string_view VSDownloadAssetPropertyIsZipStreamable = "VSDownloadAssetPropertyIsZipStreamable";
inline constexpr std::string_view VSDownloadAssetPropertyLocalPath = "VSDownloadAssetPropertyLocalPath";
inline constexpr std::string_view VSDownloadAssetPropertyNumberOfBytesToHash = "VSDownloadAssetPropertyNumberOfBytesToHash";
inline constexpr std::string_view VSDownloadAssetPropertyPathExtension = "VSDownloadAssetPropertyPathExtension";
inline constexpr std::string_view VSDownloadAssetPropertyProcessingTypes = "VSDownloadAssetPropertyProcessingTypes";
inline constexpr std::string_view VSDownloadAssetPropertyRequestParameterData = "VSDownloadAssetPropertyRequestParameterData";
inline constexpr std::string_view VSDownloadAssetPropertyStoreFlavor = "VSDownloadAssetPropertyStoreFlavor";
inline constexpr std::string_view VSDownloadAssetPropertyTimeoutInterval = "VSDownloadAssetPropertyTimeoutInterval";
// Goes with the asset types above, not with the download kinds. The two sets of strings share no
// value, so the kind tests return false for any of the asset types.
inline constexpr std::string_view VSDownloadAssetPropertyType = "VSDownloadAssetPropertyType";
inline constexpr std::string_view VSDownloadAssetPropertyURL = "VSDownloadAssetPropertyURL";
inline constexpr std::string_view VSDownloadAssetPropertyVideoDimensions = "VSDownloadAssetPropertyVideoDimensions";

// Network types of download-policy rules: the cellular generations, then Wi-Fi.
inline constexpr int64_t VSNetworkType2G = 1;
// The upper end of the cellular range, itself included. The numbers between 1 and 8 have no
// constants here but still count as cellular, so type 4 passes the test although nothing names it.
inline constexpr int64_t VSNetworkType9G = 8;
// Lies well outside 1 to 8, so a range check is enough to tell cellular from Wi-Fi. Being the
// largest of the named types, it comes last in a rule's ordered set.
inline constexpr int64_t VSNetworkTypeWiFi = 1000;
// VSDownloadPolicyRule passes this function by name to std::any_of over a set of int64_t. An
// overload with the same name would make that call ambiguous.
bool VSNetworkTypeIsCellularType(int64_t networkType);
// A size limit that forbids downloading on a network, and one that allows any size.
inline constexpr int64_t VSDownloadSizeLimitDisabled = -1;
// Also the limit a new VSDownloadPolicyRule starts with, so a rule allows any size until it is
// given a limit. Both special values have to be tested before a size is compared with the limit:
// taken as plain numbers, 0 would refuse a 5-byte download that it is meant to allow.
inline constexpr int64_t VSDownloadSizeLimitNone = 0;

// A software type, not a download kind: the kind tests return false for it. The kind with a
// similar name is VSDownloadKindKiosklyContent.
inline constexpr std::string_view VSDownloadSoftwareTypeKioskly = "VSDownloadSoftwareTypeKioskly";
// An artwork kind, separate again from the asset type VSDownloadAssetTypeKiosklyArtwork; the two
// strings differ and do not stand in for each other.
inline constexpr std::string_view VSItemArtworkKindKiosklyIcon = "VSItemArtworkKindKiosklyIcon";

// Each kind test checks against a fixed list in its definition. A new kind constant joins no
// family by itself; it has to be added to the lists it belongs in, and until then the tests return
// false for it.
bool VSDownloadKindIsSoftwareKind(std::string_view kind);
// The widest family, with eight kinds. It contains all the podcast and video kinds, so the
// narrower tests refine a true result here, and a false one rules them out too.
bool VSDownloadKindIsMediaKind(std::string_view kind);
// Takes audio and video podcasts alike; VSDownloadKindIsVideoKind tells them apart.
bool VSDownloadKindIsPodcastKind(std::string_view kind);
bool VSDownloadKindIsEBookKind(std::string_view kind);
// Tones are not media, so a check for media alone passes them over.
bool VSDownloadKindIsToneKind(std::string_view kind);
// Overlaps the podcast family in VSDownloadKindVideoPodcast, so the order of checks decides which
// branch a video podcast takes.
bool VSDownloadKindIsVideoKind(std::string_view kind);
// Shares no kind with the other families, so its place in a chain of checks does not matter.
bool VSDownloadKindIsThirdPartyKind(std::string_view kind);
// Finished and canceled: the phases a download ends in without failing.
bool VSDownloadPhaseIsFinishedPhase(std::string_view phase);
// Waiting and downloading: the phases a pause may stop.
bool VSDownloadPhaseIsPausable(std::string_view phase);

// A stored identifier (a number, or a decimal string) as an unsigned 64-bit one; 0 for none.
uint64_t VSGetItemIdentifierFromValue(const OBValue& value);

// The debug switch that hands software downloads to the application-store daemon:
// "ShouldUseGallimartd" in the store's preference domain, off unless set.
bool VSDebugShouldUseGallimartd();
// The store-services debug level: "DebugLevel" in the store's preference domain, 0 unless set.
int64_t VSDebugLevel();
