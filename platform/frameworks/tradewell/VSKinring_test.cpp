#include "platform/frameworks/tradewell/VSKinring.h"

#include "platform/frameworks/tradewell/VSFamilyMember.h"

#include <gtest/gtest.h>

TEST(VSKinring, CacheRepresentationGivesBackItsMembers) {
    Ref<VSFamilyMember> me = VSFamilyMember::make();
    me->storeAccountIdentifier = 9000000001;
    me->firstName = "Ada";
    me->lastName = "Quill";
    me->cloudAccountName = "ada@example.invalid";
    me->cloudIdentifier = 77;
    me->sharingPurchases = true;
    me->isMe = true;
    Ref<VSKinring> kinring = VSKinring::initWithMembers({me}, {"ada@example.invalid"});
    OBValue cached = kinring->newCacheRepresentation();
    OBDictionary withJunk = cached.dictionary();
    withJunk.set("members", OBArray{cached["members"][0], OBValue("not a member")});
    Ref<VSKinring> back = VSKinring::initWithCacheRepresentation(OBValue(withJunk));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->familyMembers().size(), 1u);
    const Ref<VSFamilyMember>& member = back->familyMembers()[0];
    EXPECT_EQ(member->storeAccountIdentifier, 9000000001);
    EXPECT_EQ(member->firstName, "Ada");
    EXPECT_EQ(member->lastName, "Quill");
    EXPECT_EQ(member->cloudAccountName, "ada@example.invalid");
    EXPECT_EQ(member->cloudIdentifier, 77);
    EXPECT_TRUE(member->sharingPurchases);
    EXPECT_TRUE(member->isMe);
    EXPECT_EQ(back->storeAccountNames(), std::vector<std::string>{"ada@example.invalid"});
    EXPECT_FALSE(VSKinring::initWithCacheRepresentation(OBValue(3)));
}
