// The key-value store end to end: the daemon under the launcher, two client processes (one entitled,
// one not), and a value that outlives a daemon killed outright.
#include "vendord/frame/VendordEndToEndFixture.h"

#include <gtest/gtest.h>

namespace {

class KeyValueStoreEndToEnd : public VendordEndToEndFixture {
protected:
    static std::string kvs(const std::string& client, std::vector<std::string> words) {
        words.insert(words.begin(), {client, "--timeout", "20", "kvs"});
        return OBTestProcess::run(words).output;
    }
};

TEST_F(KeyValueStoreEndToEnd, AValueSetByOneProcessIsReadByAnotherAfterARestartAndClearsByDomain) {
    EXPECT_EQ(kvs(good, {"set", "com.example.reader", "greeting", "grüß dich"}), "success 1\n");
    EXPECT_EQ(kvs(good, {"set", "com.example.other", "greeting", "hello"}), "success 1\n");
    EXPECT_EQ(kvs(evil, {"set", "com.example.reader", "greeting", "overwritten"}), "success 0\n") << "not entitled";
    EXPECT_EQ(kvs(evil, {"get", "com.example.reader", "greeting"}), "reply: none\n");

    killDaemon();
    EXPECT_EQ(kvs(good, {"get", "com.example.reader", "greeting", "absent"}), "greeting grüß dich\nabsent none\n");

    EXPECT_EQ(kvs(good, {"clear", "com.example.reader"}), "success 1\n");
    EXPECT_EQ(kvs(good, {"get", "com.example.reader", "greeting"}), "greeting none\n");
    EXPECT_EQ(kvs(good, {"get", "com.example.other", "greeting"}), "greeting hello\n");
}

}  // namespace
