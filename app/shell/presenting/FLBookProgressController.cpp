/*
 * Produces the short localized line that tells how far a library asset has been read or heard. A
 * single shared controller is made by the pre-warm call and holds the annotation provider weakly;
 * requests made before that return without calling their completion. A request answers at once for
 * samples and for books, whose progress is fetched from the annotation store. Audiobooks are
 * answered when the library delivers the asset, from the time remaining and the playback rate. The
 * functions near the top adapt runtime objects and blocks to these C++ calls.
 */
#include "FLBookProgressController.h"

#include "app/reader/audiobook/DXAudiobookFakeAsset.h"
#include "app/reader/audiobook/DXAudiobookHelper.h"
#include "app/reader/registry/DXAsset.h"
#include "platform/media/OBMediaQuery.h"
#include "app/reader/audiobook/DXAudiobookPlaybackRateController.h"
#include "platform/core/OBBlock.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBError.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBNumberFormatter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset+Services.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotation.h"
#include "platform/frameworks/vxcommoncore/base/DXAnnotationProvider.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <optional>

OB_REGISTERS(FLBookProgressController);

namespace {

// Made once and never destroyed: workers may still ask for progress lines while the process exits.
std::atomic<FLBookProgressController*>& sharedSlot() {
    // Built on first use, so it does not depend on the order in which static objects of different
    // files are set up.
    static std::atomic<FLBookProgressController*> shared{nullptr};
    return shared;
}

// A stored progress value: a number, or text holding one; none for anything else or a non-number.
std::optional<double> progressValue(const OBValue& value) {
    std::optional<double> number;
    if (value.isString()) {
        const std::string& text = value.string();
        char* end = nullptr;
        // Reads a leading number and ignores what follows: "0.5x" gives 0.5. Text without one
        // leaves the end pointer at the start and counts as no value.
        const double parsed = std::strtod(text.c_str(), &end);
        if (end != text.c_str()) number = parsed;
    } else if (value.isNumber()) {
        number = value.doubleValue();
    }
    // Also stops "nan" and "inf", which strtod accepts as numbers. What is left is clamped, so 1.2
    // becomes 1 and -0.3 becomes 0.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return std::clamp(*number, 0.0, 1.0);
}

std::string localizedProgressText(const char* key) {
    return OBBundle::localizedStringForClass(obClassOf<FLBookProgressController>(), key, "");
}

Ref<OBLog> progressLog() { return OBLog::logWithSubsystem_category("com.orivane.folians", "BookProgress"); }

std::string decimal(int64_t n) {
    return OBNumberFormatter::localizedStringFromNumber_numberStyle(OBValue(n), OBNumberFormatterDecimalStyle);
}

// Beyond any book: keeps the whole-second arithmetic in range.
constexpr double kMaximumSecondsLeft = 1e12;

// The delivered asset as an audiobook of the media library: the media library's own asset, or a reader
// asset naming its album by an audiobook URL; none for anything else.
Ref<OBObject> audiobookAsset(Ref<OBObject> asset) {
    // A reader asset is swapped for one made from its URL; other objects go on unchanged. Whether
    // it is an audiobook is then decided by the query finding items, not by its type.
    if (auto* reader = dynamic_cast<DXAsset*>(asset.get()))
        asset = reader->url() ? Ref<OBObject>(DXAudiobookFakeAsset::makeWithURL(reader->url())) : nullptr;
    Ref<OBMediaQuery> query = DXAudiobookHelper::mediaQueryFromAsset(asset.get());
    return query && !query->items().empty() ? asset : nullptr;
}

void preWarmFromRuntime(Ref<OBObject> provider) {
    FLBookProgressController::preWarmWithAnnotationProvider(dynamic_cast<DXAnnotationProvider*>(provider.get()));
}

// A missing block, or one with another signature, becomes an empty completion, which makes the
// request end early. Otherwise the lambda holds the block, keeping it alive until a late delivery.
FLBookProgressCompletion completionFromBlock(const Ref<OBBlock>& block) {
    if (!block || !block->function<void(std::string)>()) return {};
    return [block](std::string text) { block->invoke<void, std::string>(std::move(text)); };
}

// The cast turns an object of another class into null, which the request answers with an empty
// text.
void progressFromRuntime(Ref<OBObject> asset, Ref<OBBlock> block) {
    FLBookProgressController::progressStringForLibraryAsset_completion(dynamic_cast<FLLibraryAsset*>(asset.get()),
                                                                       completionFromBlock(block));
}

void progressInContextFromRuntime(Ref<OBObject> asset, Ref<OBObject> moc, Ref<OBBlock> block) {
    FLBookProgressController::progressStringForLibraryAsset_annotationMOC_completion(
        dynamic_cast<FLLibraryAsset*>(asset.get()), dynamic_cast<OBManagedObjectContext*>(moc.get()), completionFromBlock(block));
}

}  // namespace

// The first call decides the provider; later calls change nothing, even with a different one.
void FLBookProgressController::preWarmWithAnnotationProvider(DXAnnotationProvider* provider) {
    static std::once_flag once;
    std::call_once(once, [provider] {
        Ref<FLBookProgressController> shared = adopt(new FLBookProgressController());
        shared->_annotationProvider = Weak<DXAnnotationProvider>(provider);
        // The provider is set before the pointer is published. The release here pairs with the
        // acquire in sharedController(), so a thread that sees the controller also sees its
        // provider.
        sharedSlot().store(shared.leak(), std::memory_order_release);
    });
}

FLBookProgressController* FLBookProgressController::sharedController() { return sharedSlot().load(std::memory_order_acquire); }

// Returns a strong reference for the caller to hold while using it, or null once the provider is
// gone.
Ref<DXAnnotationProvider> FLBookProgressController::annotationProvider() const { return _annotationProvider.lock(); }

void FLBookProgressController::progressStringForLibraryAsset_completion(FLLibraryAsset* asset, FLBookProgressCompletion completion) {
    FLBookProgressController* shared = sharedController();
    if (!shared) return;
    Ref<DXAnnotationProvider> provider = shared->annotationProvider();
    // A new context for this request. The local reference keeps it alive through the call below,
    // where the fetch is done before returning. Without a provider the context is null and the
    // progress counts as 0.
    Ref<OBManagedObjectContext> moc = provider ? provider->newManagedObjectContext() : nullptr;
    shared->_progressStringForLibraryAsset_annotationMOC_completion(asset, moc.get(), std::move(completion));
}

void FLBookProgressController::progressStringForLibraryAsset_annotationMOC_completion(FLLibraryAsset* asset,
                                                                                     OBManagedObjectContext* moc,
                                                                                     FLBookProgressCompletion completion) {
    if (FLBookProgressController* shared = sharedController())
        shared->_progressStringForLibraryAsset_annotationMOC_completion(asset, moc, std::move(completion));
}

void FLBookProgressController::_progressStringForLibraryAsset_annotationMOC_completion(FLLibraryAsset* asset,
                                                                                      OBManagedObjectContext* moc,
                                                                                      FLBookProgressCompletion completion) {
    // Checked first, so no fetch or library request is made for an answer nobody takes.
    if (!completion) return;
    if (!asset) return completion(std::string());
    // Read now and copied into the lambda below, which therefore does not need the raw asset
    // pointer after this method has returned.
    const bool isNew = asset->valueForKey(kFLLibraryAssetIsNewKey).boolValue();
    // Comes before the other cases, so a sample is called a sample even when it is new or an
    // audiobook.
    if (asset->isSample()) {
        completion(localizedProgressText("BOOK_PROGRESS_SAMPLE"));
        return;
    }
    if (asset->contentType() == FLAssetContentTypeAudiobook) {
        Ref<FLLibrary> library = FLLibrary::defaultLibrary();
        if (!library) {
            completion(std::string());
            return;
        }
        // The error is not looked at: a delivery that leads to no media items ends in an empty
        // text. The playback rate is read inside, so it is the one set at delivery.
        library->assetForLibraryAsset_completion(asset, [isNew, completion](Ref<OBObject> delivered, Ref<OBError>) {
            // No album to ask: no time left to tell (never "finished").
            Ref<OBObject> audiobook = audiobookAsset(std::move(delivered));
            if (!audiobook) return completion(std::string());
            double duration = 0;
            const double remaining = DXAudiobookHelper::timeRemainingInAsset_outDuration(audiobook.get(), &duration);
            completion(audiobookProgressString(isNew, remaining, duration, playbackRate()));
        });
        return;
    }
    completion(bookProgressString(isNew, _progressForAssetID_moc(asset->assetID(), moc)));
}

std::string FLBookProgressController::bookProgressString(bool isNew, double x) {
    if (isNew) return localizedProgressText("BOOK_PROGRESS_NEW");
    // Written as a negation so that NaN, which fails both comparisons, is caught too. DBL_MAX from
    // the fetch also ends here, as an empty text.
    if (!(x >= 0 && x <= 1)) return std::string();
    // Covers values up to about 0.015, so 0.014 still reads as started and 0.02 is shown as 2
    // percent.
    if (x < 0.01 || std::fabs(x - 0.01) <= 0.005) return localizedProgressText("BOOK_PROGRESS_STARTED");
    // 0.996 counts as finished, while 0.99 is shown as 99 percent. Without this, rounding to whole
    // percents would show 100 for a book not quite at its end.
    if (std::fabs(x - 1) <= 0.005) return localizedProgressText("BOOK_PROGRESS_FINISHED");
    Ref<OBNumberFormatter> percent = OBNumberFormatter::make();
    percent->setNumberStyle(OBNumberFormatterPercentStyle);
    percent->setMaximumFractionDigits(0);
    return obStringWithFormat(localizedProgressText("BOOK_PROGRESS_BOOK"), percent->stringFromNumber(OBValue(x)));
}

std::string FLBookProgressController::audiobookProgressString(bool isNew, double remaining, double duration, double rate) {
    // Bad input is replaced before the arithmetic: NaN, infinite or negative time left becomes 0,
    // and a rate that is not finite becomes 1.
    if (!std::isfinite(remaining) || remaining < 0) remaining = 0;
    if (!std::isfinite(duration)) duration = 0;
    if (!std::isfinite(rate)) rate = 1;
    // Listening time at the current rate: 5400 seconds at 1.5 are 3600. A rate of 0 or less leaves
    // the time undivided. Rounding to whole seconds keeps a small fraction from adding a minute
    // below: 60.4 becomes 60, so 1 minute and not 2. The cap keeps the later cast to an integer in
    // range.
    const double seconds = std::round(std::min(std::fabs(rate > 0 ? remaining / rate : remaining), kMaximumSecondsLeft));
    if (isNew) return localizedProgressText("BOOK_PROGRESS_NEW");
    // The share already heard, independent of the rate: 9950 of 10000 seconds left is 0.005, so
    // started. The floor of 1 avoids dividing by zero; with both times 0 the share is 1 and the
    // text becomes finished.
    if (1 - remaining / std::max(duration, 1.0) <= 0.01) return localizedProgressText("BOOK_PROGRESS_STARTED");
    // Rounds up, so 61 seconds are 2 minutes and one second is still a minute. Finished is thus
    // reached only when no whole second is left.
    const auto totalMinutes = static_cast<int64_t>(std::ceil(seconds / 60));
    const int64_t hours = totalMinutes / 60;
    // 7260 seconds are 121 minutes, which split into 2 hours and 1 minute; 120 minutes leave 0
    // here and get the text with hours alone.
    const int64_t minutes = totalMinutes - 60 * hours;
    if (hours == 0 && minutes == 0) return localizedProgressText("BOOK_PROGRESS_FINISHED");
    if (hours >= 1 && minutes >= 1)
        return obStringWithFormat(localizedProgressText("BOOK_PROGRESS_AUDIOBOOK_HOURS_MINUTES"), decimal(hours), decimal(minutes));
    if (hours >= 1) return obStringWithFormat(localizedProgressText("BOOK_PROGRESS_AUDIOBOOK_HOURS"), decimal(hours));
    return obStringWithFormat(localizedProgressText("BOOK_PROGRESS_AUDIOBOOK_MINUTES"), decimal(minutes));
}

double FLBookProgressController::playbackRate() {
    const OBValue rate = OBUserDefaults::standardUserDefaults()->objectForKey(DXAudiobookPlaybackRateDefaultsKey);
    // With no stored rate the book plays at normal speed.
    return rate.isNull() ? 1 : rate.floatValue();
}

double FLBookProgressController::_progressForAssetID_moc(const std::string& assetID, OBManagedObjectContext* moc) {
    // Zero falls in the started range, so a book without a context reads as started unless it is
    // new.
    if (!moc) return 0;
    const std::string progressKey(kDXAnnotationReadingProgress), markKey(kDXAnnotationReadingProgressHighWaterMark);
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("DXAnnotation");
    request->setPredicate(DXAnnotation::predicateForGlobalAnnotationWithAssetID(assetID));
    // Only these two values are fetched, as dictionaries instead of managed objects. The rows are
    // read below with the same keys, so both places must change together.
    request->setPropertiesToFetch({markKey, progressKey});
    request->setResultType(OBDictionaryResultType);
    Ref<OBError> error;
    const OBValue found = moc->executeFetchRequest_error(request.get(), &error);
    // The results, if any, still count.
    if (error) progressLog()->error("progress fetch for %s failed: %s", assetID.c_str(), error->description().c_str());
    // Anything but exactly one row, whether none or several, counts as no progress.
    if (!found.isArray() || found.array().size() != 1) return 0;
    const OBValue& row = found.array().front();
    // The current position wins; the high-water mark is used only when the position is missing or
    // unreadable.
    if (std::optional<double> progress = progressValue(row[progressKey])) return *progress;
    if (std::optional<double> mark = progressValue(row[markKey])) return *mark;
    // A row without a usable value is kept apart from 0: being above 1, it makes the text empty
    // instead of started.
    return DBL_MAX;
}

void FLBookProgressController::obRegister(OBRegistry& r) {
    using C = FLBookProgressController;
    // The class methods go through the adapters above because the runtime passes plain objects and
    // blocks; the last two members are bound directly.
    r.def<C, OBObject>("FLBookProgressController")
        .classMethod("preWarmWithAnnotationProvider:", &preWarmFromRuntime)
        .classMethod("progressStringForLibraryAsset:completion:", &progressFromRuntime)
        .classMethod("progressStringForLibraryAsset:annotationMOC:completion:", &progressInContextFromRuntime)
        .exposed("annotationProvider", &C::annotationProvider)
        .exposed("_progressForAssetID:moc:", &C::_progressForAssetID_moc);
}
