#include "VKDownload.h"
#include "VKDownloadChangeset.h"

#include "platform/core/OBError.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

TEST(VKDownload, RoundTripsAndFallsBackToUnknownTimeRemaining) {
    auto download = VKDownload::make();
    download->_setDownloadID(OBValue(int64_t(42)));
    download->_setContentLength(1234);
    download->_setContentURL(OBURL::URLWithString("file:///tmp/x.content"));
    download->_setDownloadState(VKDownloadStateActive);
    download->_setProgress(0.5f);
    download->_setTimeRemaining(12.0);
    download->_setVersion("3");
    download->_setError(OBError::make("VKErrorDomain", 0));
    const OBValue encoding = download->copyWyreEncoding();
    EXPECT_EQ(encoding.dictionary().keys(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    auto decoded = VKDownload::initWithWyreEncoding(encoding);
    EXPECT_EQ(decoded->_downloadID()->longLongValue(), 42);
    EXPECT_EQ(decoded->contentLength(), 1234);
    EXPECT_EQ(decoded->contentURL()->absoluteString(), "file:///tmp/x.content");
    EXPECT_EQ(decoded->downloadState(), VKDownloadStateActive);
    EXPECT_FLOAT_EQ(decoded->progress(), 0.5f);
    EXPECT_EQ(decoded->timeRemaining(), 12.0);
    EXPECT_EQ(decoded->contentVersion(), "3");
    EXPECT_TRUE(decoded->error());
    EXPECT_FALSE(decoded->contentIdentifier());

    const OBDictionary timeCases[] = {{}, {{"6", 7}}, {{"6", "7"}}};
    for (const auto& encoded : timeCases)
        EXPECT_EQ(VKDownload::initWithWyreEncoding(OBValue(encoded))->timeRemaining(), VKDownloadTimeRemainingUnknown);
    EXPECT_FALSE(VKDownload::initWithWyreEncoding(OBValue(5)));
}

TEST(VKDownloadChangeset, CarriesOnlyWhatChanged) {
    auto changeset = VKDownloadChangeset::changesetWithDownloadID(OBValue(int64_t(9)), VKDownloadStateFinished);
    const OBValue encoding = changeset->copyWyreEncoding();
    EXPECT_EQ(encoding.dictionary().keys(), (std::vector<std::string>{"2", "3"}));
    auto decoded = VKDownloadChangeset::initWithWyreEncoding(encoding);

    auto download = VKDownload::make();
    download->_setContentLength(10);
    download->_setProgress(0.25f);
    download->_applyChangeset(decoded.get());
    EXPECT_EQ(download->downloadState(), VKDownloadStateFinished);
    EXPECT_EQ(download->contentLength(), 10);
    EXPECT_FLOAT_EQ(download->progress(), 0.25f);
    EXPECT_FALSE(download->_downloadID());

    auto progress = VKDownloadChangeset::make();
    progress->setProgress(OBValue(0.75));
    progress->setTimeRemaining(OBValue(3));
    auto copy = VKDownloadChangeset::initWithWyreEncoding(progress->copy()->copyWyreEncoding());
    EXPECT_TRUE(copy->timeRemaining()->isInteger());
    download->_applyChangeset(copy.get());
    EXPECT_FLOAT_EQ(download->progress(), 0.75f);
    EXPECT_EQ(download->timeRemaining(), 3.0);
}
