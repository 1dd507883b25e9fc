#include "VKMutablePayment.h"
#include "VKPayment.h"

#include "platform/core/OBException.h"

#include <gtest/gtest.h>

TEST(VKPayment, EqualityLooksAtClassQuantityAndProductOnly) {
    auto payment = VKPayment::paymentWithProductIdentifier("gems");
    auto mutablePayment = payment->mutableCopy();
    mutablePayment->setApplicationUsername("someone");
    EXPECT_TRUE(payment->isEqual(mutablePayment.get()));
    EXPECT_FALSE(mutablePayment->isEqual(payment.get()));
    mutablePayment->setQuantity(2);
    EXPECT_FALSE(payment->isEqual(mutablePayment.get()));
    EXPECT_TRUE(VKMutablePayment::make()->copy()->isEqual(VKMutablePayment::make()->copy().get()));
    EXPECT_EQ(payment->hash(), VKPayment::paymentWithProductIdentifier("gems")->hash());
}

TEST(VKPayment, CopiesShareNothingAndAreImmutable) {
    auto mutablePayment = VKMutablePayment::make();
    mutablePayment->setProductIdentifier("gems");
    auto copy = mutablePayment->copy();
    mutablePayment->setProductIdentifier("coins");
    EXPECT_EQ(copy->productIdentifier(), "gems");
    EXPECT_EQ(dynamic_cast<VKMutablePayment*>(copy.get()), nullptr);
    EXPECT_EQ(copy->quantity(), 1);
}

TEST(VKPayment, RequestDataIsBoundedAt8192Bytes) {
    auto payment = VKMutablePayment::make();
    payment->setRequestData(OBData(std::vector<uint8_t>(8192, 1)));
    EXPECT_EQ(payment->requestData()->length(), 8192u);
    try {
        payment->setRequestData(OBData(std::vector<uint8_t>(8193, 1)));
        FAIL() << "no exception";
    } catch (const OBException& exception) {
        EXPECT_EQ(exception.name(), OBInvalidArgumentException);
        EXPECT_EQ(exception.reason(), "The request data must be less than 8192 bytes");
    }
    EXPECT_EQ(payment->requestData()->length(), 8192u);
}
