#include "arkivo/plugins/RKPlugin.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rekeep/RKEngine.h"
#include "platform/frameworks/rekeep/RKError.h"

#include "platform/core/OBLog.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

std::vector<std::string>& calls() {
    static std::vector<std::string> all;
    return all;
}

// Answers startingBackupWithEngine: with the error it was given, and endedBackupWithEngine:error:.
class RKRecordingPlugin : public OBObject, public RKPlugin {
public:
    static Ref<RKRecordingPlugin> make(std::string name, Ref<OBError> error = nullptr) {
        auto p = adopt(new RKRecordingPlugin);
        p->_name = std::move(name);
        p->_error = std::move(error);
        return p;
    }
    Ref<OBError> startingBackupWithEngine(RKEngine*) override {
        calls().push_back(_name + " starting");
        return _error;
    }
    Ref<OBError> endedBackupWithEngine_error(RKEngine*, OBError* error) override {
        calls().push_back(_name + " ended " + (error ? error->localizedDescription() : "clean"));
        return nullptr;
    }
    static void obRegister(OBRegistry& r) {
        r.def<RKRecordingPlugin, OBObject>("RKRecordingPlugin")
            .factory(nullptr)
            .adopts("RKPlugin")
            .exposed("startingBackupWithEngine:", &RKRecordingPlugin::startingBackupWithEngine)
            .exposed("endedBackupWithEngine:error:", &RKRecordingPlugin::endedBackupWithEngine_error);
    }

private:
    std::string _name;
    Ref<OBError> _error;
};

// Answers nothing: the notifier passes it over.
class RKSilentPlugin : public OBObject, public RKPlugin {
public:
    Ref<OBError> startingBackupWithEngine(RKEngine*) override {
        calls().push_back("silent");
        return nullptr;
    }
    static void obRegister(OBRegistry& r) {
        r.def<RKSilentPlugin, OBObject>("RKSilentPlugin").adopts("RKPlugin");
    }
};

class RKNotifyPluginsTest : public testing::Test {
protected:
    void SetUp() override {
        static bool registered = [] {
            RKRecordingPlugin::obRegister(OBRegistry::shared());
            RKSilentPlugin::obRegister(OBRegistry::shared());
            return true;
        }();
        (void)registered;
        calls().clear();
    }
    OBLogCapture log;
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& r : log.records()) out.push_back(r.message);
        return out;
    }
};

}  // namespace

TEST_F(RKNotifyPluginsTest, AnEmptyOrUnansweringListNotifiesNobodyAndStillLogs) {
    OBArray none;
    EXPECT_FALSE(RKNotifyPluginsWithObject(RKPluginsInOrder(none), "startingBackupWithEngine:",
                                           &RKPlugin::startingBackupWithEngine, (RKEngine*)nullptr));
    OBArray silent{OBValue(adopt(new RKSilentPlugin))};
    EXPECT_FALSE(RKNotifyPluginsWithObject(RKPluginsInOrder(silent), "startingBackupWithEngine:",
                                           &RKPlugin::startingBackupWithEngine, (RKEngine*)nullptr));
    EXPECT_TRUE(calls().empty());
    auto lines = messages();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Starting to notify plugins of startingBackupWithEngine:");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("Notified plugins of startingBackupWithEngine: in [0-9]+\\.[0-9]{3} s")))
        << lines[1];
}

TEST_F(RKNotifyPluginsTest, TheFirstErrorStopsTheWalkAndComesBackUnchanged) {
    Ref<OBError> refusal = RKError::errorWithCode(211, "no");
    OBArray plugins{OBValue(RKRecordingPlugin::make("a")), OBValue(RKRecordingPlugin::make("b", refusal)),
                    OBValue(RKRecordingPlugin::make("c"))};
    Ref<OBError> error = RKNotifyPluginsWithObject(RKPluginsInOrder(plugins), "startingBackupWithEngine:",
                                                   &RKPlugin::startingBackupWithEngine, (RKEngine*)nullptr);
    EXPECT_EQ(error, refusal);
    EXPECT_EQ(calls(), (std::vector<std::string>{"a starting", "b starting"}));
    EXPECT_TRUE(log.contains("Notifying RKRecordingPlugin of startingBackupWithEngine:"));
    EXPECT_TRUE(log.contains("Failed to notify plugins of startingBackupWithEngine:: Error Domain=RKErrorDomain Code=211"));
}

TEST_F(RKNotifyPluginsTest, TwoArgumentHooksWalkBackwardsWhenAsked) {
    OBArray plugins{OBValue(RKRecordingPlugin::make("a")), OBValue(adopt(new RKSilentPlugin)),
                    OBValue(RKRecordingPlugin::make("b"))};
    Ref<OBError> failure = RKError::errorWithCode(1, "broke");
    EXPECT_FALSE(RKNotifyPluginsWithObjects(RKPluginsInReverseOrder(plugins), "endedBackupWithEngine:error:",
                                            &RKPlugin::endedBackupWithEngine_error, (RKEngine*)nullptr,
                                            failure.get()));
    EXPECT_EQ(calls(), (std::vector<std::string>{"b ended broke", "a ended broke"}));
}
