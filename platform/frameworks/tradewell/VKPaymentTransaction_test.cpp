#include "VKPaymentTransaction.h"

#include "VKDownload.h"
#include "VKMutablePayment.h"
#include "VSWyreCoding.h"
#include "platform/core/OBError.h"

#include <gtest/gtest.h>

namespace {

Ref<VKPaymentTransaction> fullTransaction() {
    auto payment = VKMutablePayment::make();
    payment->setProductIdentifier("gems");
    payment->setQuantity(3);
    payment->setApplicationUsername("player");
    payment->setRequestData(OBData::fromString("opaque"));
    payment->setRequestParameters(OBDictionary{{"k", "v"}});
    payment->setPartnerIdentifier("partner");
    payment->setPartnerTransactionIdentifier("p-1");
    payment->setSimulatesAskToBuyInSandbox(true);
    auto transaction = VKPaymentTransaction::initWithPayment(payment.get());
    transaction->_setTransactionState(VKPaymentTransactionStateFailed);
    transaction->_setTransactionIdentifier("T1");
    transaction->_setTemporaryIdentifier("tmp");
    transaction->_setTransactionDate(OBDate::withTimeIntervalSince1970(1000.25));
    transaction->_setTransactionReceipt(OBData::fromString("receipt"));
    transaction->_setError(OBError::make("VKErrorDomain", 2));
    auto original = VKPaymentTransaction::make();
    original->_setTransactionIdentifier("T0");
    original->_setTransactionDate(OBDate::withTimeIntervalSince1970(500));
    transaction->_setOriginalTransaction(original);
    transaction->_setDownloads({VKDownload::make()});
    return transaction;
}

}  // namespace

TEST(VKPaymentTransaction, EncodesKeysInOrderAndDecodesEveryField) {
    auto transaction = fullTransaction();
    VSWyreFrame frame;
    frame.dictionary = OBValue(OBDictionary{{"1", transaction->copyWyreEncoding()}});
    std::vector<int> descriptors;
    auto bytes = VSWyreCoding::encode(frame, descriptors);
    ASSERT_TRUE(bytes);
    std::deque<int> none;
    size_t used = 0;
    VSWyreFrame received;
    ASSERT_EQ(VSWyreCoding::decode(*bytes, &used, none, received), VSWyreCoding::Result::Complete);
    const OBValue encoding = received.dictionary["1"];
    EXPECT_EQ(encoding.dictionary().keys(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "14", "15", "6", "7",
                                                                       "8", "9", "10", "11", "12", "13", "16"}));
    auto decoded = VKPaymentTransaction::initWithWyreEncoding(encoding);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->transactionIdentifier(), "T1");
    EXPECT_FALSE(decoded->temporaryIdentifier());
    EXPECT_EQ(decoded->transactionState(), VKPaymentTransactionStateFailed);
    EXPECT_EQ(decoded->transactionDate()->timeIntervalSince1970(), 1000.25);
    EXPECT_EQ(decoded->transactionReceipt(), OBData::fromString("receipt"));
    ASSERT_TRUE(decoded->error());
    EXPECT_EQ(decoded->error()->code(), 2);
    const VKPayment* payment = decoded->payment().get();
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->productIdentifier(), "gems");
    EXPECT_EQ(payment->quantity(), 3);
    EXPECT_EQ(payment->applicationUsername(), "player");
    EXPECT_EQ(payment->requestData(), OBData::fromString("opaque"));
    EXPECT_EQ((*payment->requestParameters())["k"].string(), "v");
    EXPECT_EQ(payment->partnerIdentifier(), "partner");
    EXPECT_EQ(payment->partnerTransactionIdentifier(), "p-1");
    EXPECT_TRUE(payment->simulatesAskToBuyInSandbox());
    ASSERT_TRUE(decoded->originalTransaction());
    EXPECT_EQ(decoded->originalTransaction()->transactionIdentifier(), "T0");
    EXPECT_EQ(decoded->originalTransaction()->transactionState(), VKPaymentTransactionStatePurchased);
    EXPECT_EQ(decoded->originalTransaction()->payment().get(), decoded->payment().get());
    ASSERT_EQ(decoded->downloads().size(), 1u);
    EXPECT_EQ(decoded->downloads()[0]->contentIdentifier(), "gems");
}

TEST(VKPaymentTransaction, DecodingTable) {
    struct Case {
        const char* name;
        OBDictionary encoding;
        int releaseCode;
        int64_t state;
        bool hasPayment, hasOriginal, temporary;
    };
    const OBValue date = *VKWyreCreateWyreObjectFromCFObject(OBValue(OBDate::withTimeIntervalSince1970(5)));
    const Case cases[] = {
        {"10000 in a new program", {{"11", 10000}}, 1010, 1, false, false, false},
        {"10000 in an old program", {{"11", 10000}}, 1009, 3, false, false, false},
        {"state as text", {{"11", "4"}}, 1010, 4, false, false, false},
        {"state of the wrong kind", {{"11", OBData()}}, 1010, 0, false, false, false},
        {"temporary only without 13", {{"12", "tmp"}}, 1010, 0, false, false, true},
        {"payment needs 7 too", {{"3", "gems"}}, 1010, 0, false, false, false},
        {"payment from 3 and 7", {{"3", "gems"}, {"7", 1}}, 1010, 0, true, false, false},
        {"original needs both", {{"4", date}}, 1010, 0, false, false, false},
        {"original from 4 and 5", {{"4", date}, {"5", "T0"}}, 1010, 0, false, true, false},
    };
    for (const auto& c : cases) {
        VKSetProgramLinkedReleaseCodeForTesting(c.releaseCode);
        auto decoded = VKPaymentTransaction::initWithWyreEncoding(OBValue(c.encoding));
        ASSERT_TRUE(decoded) << c.name;
        EXPECT_EQ(decoded->transactionState(), c.state) << c.name;
        EXPECT_EQ(bool(decoded->payment()), c.hasPayment) << c.name;
        EXPECT_EQ(bool(decoded->originalTransaction()), c.hasOriginal) << c.name;
        EXPECT_EQ(decoded->temporaryIdentifier().has_value(), c.temporary) << c.name;
        EXPECT_TRUE(decoded->downloads().empty()) << c.name;
    }
    VKSetProgramLinkedReleaseCodeForTesting(1010);
    EXPECT_FALSE(VKPaymentTransaction::initWithWyreEncoding(OBValue("no dictionary")));
    EXPECT_FALSE(VKPaymentTransaction::initWithWyreEncoding(OBValue()));
}

TEST(VKPaymentTransaction, OversizedRequestDataFromAnApplicationIsDropped) {
    OBDictionary encoding{{"3", "gems"}, {"7", 1}, {"9", OBData(std::vector<uint8_t>(9000, 0))}, {"1", OBArray{"bad"}}};
    auto decoded = VKPaymentTransaction::initWithWyreEncoding(OBValue(encoding));
    ASSERT_TRUE(decoded && decoded->payment());
    EXPECT_FALSE(decoded->payment()->requestData());
    EXPECT_TRUE(decoded->downloads().empty());
}

TEST(VKPaymentTransaction, MergeTakesNewerFieldsAndReportsVisibleChanges) {
    auto payment = VKPayment::paymentWithProductIdentifier("gems");
    auto mine = VKPaymentTransaction::initWithPayment(payment.get());
    auto same = VKPaymentTransaction::initWithPayment(payment.get());
    EXPECT_TRUE(mine->canMergeWithTransaction(same.get()));
    EXPECT_FALSE(mine->mergeWithTransaction(same.get()));

    same->_setTransactionDate(OBDate::withTimeIntervalSince1970(9));
    EXPECT_FALSE(mine->mergeWithTransaction(same.get()));
    EXPECT_EQ(mine->transactionDate()->timeIntervalSince1970(), 9);

    same->_setTransactionState(VKPaymentTransactionStatePurchased);
    same->_setTransactionIdentifier("T1");
    EXPECT_TRUE(mine->mergeWithTransaction(same.get()));
    EXPECT_EQ(mine->matchingIdentifier(), "T1");

    auto download = VKDownload::make();
    same->_setDownloads({download});
    EXPECT_TRUE(mine->mergeWithTransaction(same.get()));
    EXPECT_EQ(download->transaction().get(), mine.get());
    EXPECT_FALSE(mine->mergeWithTransaction(same.get()));

    auto other = VKPaymentTransaction::initWithPayment(VKPayment::paymentWithProductIdentifier("coins").get());
    EXPECT_FALSE(mine->canMergeWithTransaction(other.get()));
    auto differentIdentifier = VKPaymentTransaction::initWithPayment(payment.get());
    differentIdentifier->_setTransactionIdentifier("T2");
    EXPECT_FALSE(mine->canMergeWithTransaction(differentIdentifier.get()));
    EXPECT_TRUE(differentIdentifier->canMergeWithTransaction(VKPaymentTransaction::initWithPayment(payment.get()).get()) ==
                false);
}

TEST(VKPaymentTransaction, DownloadsLeavingATransactionLoseTheirContentIdentifier) {
    auto transaction = VKPaymentTransaction::initWithPayment(VKPayment::paymentWithProductIdentifier("gems").get());
    auto download = VKDownload::make();
    transaction->_setDownloads({download});
    EXPECT_EQ(download->contentIdentifier(), "gems");
    transaction->_setDownloads({});
    EXPECT_FALSE(download->contentIdentifier());
    EXPECT_FALSE(download->transaction());
}
