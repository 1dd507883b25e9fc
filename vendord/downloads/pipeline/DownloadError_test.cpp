#include "vendord/downloads/pipeline/DownloadError.h"

#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/downloads/pipeline/DownloadDiskSpaceError.h"
#include "vendord/downloads/pipeline/DownloadFatalError.h"
#include "vendord/downloads/pipeline/DownloadGenericError.h"
#include "vendord/downloads/pipeline/DownloadIncompatibleAppError.h"
#include "vendord/downloads/pipeline/DownloadNetworkConstraintError.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

template <class E>
Ref<E> withDownloads(Ref<E> error, std::string_view kind, std::initializer_list<int64_t> ids, const char* title = nullptr) {
    for (int64_t id : ids) error->addDownloadIdentifier(id);
    error->setDownloadKind(std::string(kind));
    if (title) error->setDownloadTitle(std::string(title));
    return error;
}

Ref<DownloadNetworkConstraintError> constraint(std::string_view kind, int64_t limit, bool melodex) {
    auto e = withDownloads(DownloadNetworkConstraintError::make(), kind, {1});
    e->setConstrainedSizeLimit(limit);
    e->setCanDownloadInMelodex(melodex);
    return e;
}

}  // namespace

TEST(DownloadError, FoldingFollowsEachKindOfFailure) {
    OBTemporaryDeviceRoot root;
    const std::string ebook(VSDownloadKindEBook), app(VSDownloadKindSoftwareApplication), movie(VSDownloadKindMovie);
    struct Case {
        const char* what;
        Ref<DownloadError> receiver, incoming;
        bool folds;
    };
    const Case cases[] = {
        {"the base never folds", withDownloads(DownloadError::make(), ebook, {1}), withDownloads(DownloadError::make(), ebook, {2}), false},
        {"fatal with fatal", withDownloads(DownloadFatalError::make(), ebook, {1}), withDownloads(DownloadFatalError::make(), movie, {2}), true},
        {"space with space", withDownloads(DownloadDiskSpaceError::make(), ebook, {1}), withDownloads(DownloadDiskSpaceError::make(), app, {2}), true},
        {"space with fatal", withDownloads(DownloadDiskSpaceError::make(), ebook, {1}), withDownloads(DownloadFatalError::make(), ebook, {2}), false},
        {"incompatible never", withDownloads(DownloadIncompatibleAppError::make(), app, {1}), withDownloads(DownloadIncompatibleAppError::make(), app, {2}), false},
        {"generic, same kind", withDownloads(DownloadGenericError::initWithError(VSError(100)), ebook, {1}),
         withDownloads(DownloadGenericError::initWithError(VSError(101)), ebook, {2}), true},
        {"generic, other kind", withDownloads(DownloadGenericError::initWithError(VSError(100)), ebook, {1}),
         withDownloads(DownloadGenericError::initWithError(VSError(100)), movie, {2}), false},
        {"generic, install and download", withDownloads(DownloadGenericError::initWithError(VSError(10)), ebook, {1}),
         withDownloads(DownloadGenericError::initWithError(VSError(100)), ebook, {2}), false},
        {"network, same limit, other media kinds", constraint(ebook, 100, true), constraint(movie, 100, true), true},
        {"network, other limit", constraint(ebook, 100, true), constraint(ebook, 200, true), false},
        {"network, other availability", constraint(ebook, 100, true), constraint(ebook, 100, false), false},
        {"network, software with another kind", constraint(app, 100, true), constraint(ebook, 100, true), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.receiver->canCoalesceWithError(c.incoming.get()), c.folds) << c.what;
}

TEST(DownloadError, CopiesKeepTheirOwnFieldsButNotTheShownAlert) {
    auto error = constraint(VSDownloadKindEBook, 5000000, true);
    error->setDownloadTitle(std::string("Atlas"));
    error->_setNotification(int64_t(9));
    auto copy = error->copy();
    auto* same = dynamic_cast<DownloadNetworkConstraintError*>(copy.get());
    ASSERT_TRUE(same);
    EXPECT_EQ(same->constrainedSizeLimit(), 5000000);
    EXPECT_TRUE(same->canDownloadInMelodex());
    EXPECT_EQ(same->downloadTitle(), "Atlas");
    EXPECT_TRUE(same->_notification().isNull());
    copy->addDownloadIdentifier(2);
    EXPECT_FALSE(error->representsDownloadWithIdentifier(2)) << "the ids are the copy's own";
}

TEST(DownloadError, NetworkConstraintAlertsReadAsTheLimitAndAvailabilitySay) {
    OBTemporaryDeviceRoot root;
    auto noWiFi = [] {
        OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))
            ->setObject(OBDictionary{{"0", false}}, "DeviceCapabilities");
    };
    struct Case {
        const char* what;
        std::function<void()> setUp;
        Ref<DownloadNetworkConstraintError> error;
        const char* header;
        const char* message;  // null: no message
    };
    auto titled = [](Ref<DownloadNetworkConstraintError> e) {
        e->setDownloadTitle(std::string("Atlas"));
        return e;
    };
    const Case cases[] = {
        {"a limit: the title names it", {}, constraint(VSDownloadKindEBook, 150000000, true), "Items over 150.0 MB need Wi-Fi",
         "This item is too big for this network. Download it over Wi-Fi or from the store app."},
        {"no limit: the body is the header", {}, constraint(VSDownloadKindEBook, 1, false),
         "This item is too big for this network. Download it over Wi-Fi.", nullptr},
        {"a titled app", {}, titled(constraint(VSDownloadKindSoftwareApplication, 0, true)),
         "\u201c" "Atlas\u201d can be downloaded over Wi-Fi or from the store app.", nullptr},
        {"no Wi-Fi, no store: no body", noWiFi, constraint(VSDownloadKindEBook, 0, false), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        if (c.setUp) c.setUp();
        auto alert = c.error->copyUserNotification();
        ASSERT_TRUE(alert) << c.what;
        EXPECT_EQ(alert->dictionary()[kVIUserNotificationHeaderKey].isNull(), c.header == nullptr) << c.what;
        if (c.header) {
            EXPECT_EQ(alert->header(), c.header) << c.what;
        }
        EXPECT_EQ(alert->dictionary()[kVIUserNotificationMessageKey].isNull(), c.message == nullptr) << c.what;
        if (c.message) {
            EXPECT_EQ(alert->message(), c.message) << c.what;
        }
        EXPECT_EQ(alert->dictionary()[kVIUserNotificationDefaultButtonTitleKey].stringValue(), "OK") << c.what;
        EXPECT_TRUE(alert->dictionary()[kVIUserNotificationDefaultButtonTagKey].isNull()) << c.what;
    }
}

TEST(DownloadError, ATitleIsNeverTakenAsAFormat) {
    auto error = withDownloads(DownloadGenericError::initWithError(VSError(100)), VSDownloadKindEBook, {1}, "%@%@%n 100%");
    EXPECT_EQ(error->copyUserNotification()->message(), "\u201c%@%@%n 100%\u201d could not be downloaded.");
}
