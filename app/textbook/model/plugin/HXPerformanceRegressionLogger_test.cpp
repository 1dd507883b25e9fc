/*
 * Reads the logger's output back the way a consumer would: capture the system log, find the
 * "perfEvent=" line, parse the rest as JSON, then compare its keys and values. Most checks use a
 * private logger made while the switch is on, because the shared one keeps whatever it read on
 * first use. The user defaults and the main screen's orientation outlive a single test, so each
 * test puts back what it changes. Expectations about the shared logger are worked out from its own
 * shouldLog().
 */
#include "HXPerformanceRegressionLogger.h"

#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/plugin/HXAsset.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBJSONSerialization.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/frameworks/rvreading/persistence/RVPObjectContext.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXScreen.h"

#include <gtest/gtest.h>

namespace {

OBUserDefaults* defaults() { return OBUserDefaults::standardUserDefaults(); }

// The one "perfEvent=" line written since the capture began, read back by the JSON reader.
OBDictionary onlyLine(const OBLogCapture& capture) {
    // Other messages may land in the same capture, so only lines that begin with the prefix are
    // counted.
    std::vector<std::string> lines;
    for (const OBLogRecord& record : capture.records())
        if (record.message.rfind("perfEvent=", 0) == 0) lines.push_back(record.message);
    EXPECT_EQ(lines.size(), 1u);
    // EXPECT_EQ records the failure but carries on, so this return keeps lines[0] from being read
    // when nothing was logged. The caller then compares against an empty dictionary.
    if (lines.size() != 1) return {};
    // A line break inside a value has to arrive escaped; a raw one would split the event over two
    // lines.
    EXPECT_EQ(lines[0].find('\n'), std::string::npos);
    Ref<OBError> error;
    // Ten is the length of "perfEvent=", so the reader gets only the JSON text after it.
    OBValue parsed = OBJSONSerialization::JSONObjectWithData_options_error(OBData::fromString(lines[0].substr(10)), 0, &error);
    EXPECT_TRUE(parsed.isDictionary()) << lines[0];
    return parsed.isDictionary() ? parsed.dictionary() : OBDictionary();
}

// Gives the keys in the dictionary's iteration order. The tests compare the result with an ordered
// vector, so a moved key fails just as a missing one does.
std::vector<std::string> keysOf(const OBDictionary& line) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : line) keys.push_back(key.str());
    return keys;
}

// The switch is on only while the logger is being made. The logger keeps the answer in its own
// field, so it goes on logging after the key is removed, while a logger made later reads the
// switch as off.
Ref<HXPerformanceRegressionLogger> loggingLogger() {
    defaults()->setBool(true, HXPerformanceRegressionLoggingKey);
    Ref<HXPerformanceRegressionLogger> logger = HXPerformanceRegressionLogger::makeReadingDefaults();
    defaults()->removeObjectForKey(HXPerformanceRegressionLoggingKey);
    return logger;
}

}  // namespace

TEST(HXPerformanceRegressionLogger, LinesCarryTheKeysInOrderAndParseAsJSON) {
    OBTemporaryDeviceRoot root;
    Ref<HXPerformanceRegressionLogger> logger = loggingLogger();
    ASSERT_TRUE(logger->shouldLog());
    // Holds a quote, a backslash, a line break, a tab and a control character, all of which JSON
    // requires to be escaped inside a string.
    const std::string awkward = "The \"Cell\" \\ Part 1\n\tend\x01";
    Ref<HXBookDescription> description = HXBookDescription::makeWithAsset_summary(
        HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath("/books/Bio.folians"), "BIO"),
        OBDictionary{{"book-info-title", OBValue(awkward)}});
    struct Case {
        const char* testName;  // none: the key is absent
        std::function<void()> log;
        std::vector<std::string> keys;
    };
    const std::vector<std::string> assetKeys = {"test", "event", "time", "asset", "orientation", "machine"};
    // A book line is an asset line with the title added at the end, after "machine".
    std::vector<std::string> bookKeys = assetKeys;
    bookKeys.push_back("title");
    const Case cases[] = {
        {nullptr, [&] { logger->logEvent_forAssetName("helperForURL", awkward); }, assetKeys},
        {"open \"quoted\" test", [&] { logger->logEvent_forAsset("helperForURL", "file:///books/Bio.folians"); }, assetKeys},
        {"run-2", [&] { logger->logEvent_forBookDescription("open", description); }, bookKeys},
    };
    // One logger serves all the cases, so the test name must be read from the defaults at each
    // event and not kept from construction: the same object writes "setup" first and "run-2" in
    // the last case.
    for (const Case& c : cases) {
        if (c.testName) defaults()->setObject(OBValue(std::string(c.testName)), HXPerformanceRegressionTestNameKey);
        else defaults()->removeObjectForKey(HXPerformanceRegressionTestNameKey);
        // A fresh capture for each case keeps the count in onlyLine at one.
        OBLogCapture capture;
        c.log();
        OBDictionary line = onlyLine(capture);
        EXPECT_EQ(keysOf(line), c.keys);
        EXPECT_EQ(line["test"].stringValue(), c.testName ? c.testName : "setup");
        EXPECT_TRUE(line["time"].isNumber());
        EXPECT_FALSE(line["machine"].stringValue().empty());
    }
    OBLogCapture capture;
    logger->logEvent_forBookDescription("open", description);
    OBDictionary line = onlyLine(capture);
    // The parsed title equals the original text, control character included, so escaping loses
    // nothing. The asset is cut from the path: "/books/Bio.folians" gives "Bio.folians".
    EXPECT_EQ(line["title"].stringValue(), awkward);
    EXPECT_EQ(line["asset"].stringValue(), "Bio.folians");
    defaults()->removeObjectForKey(HXPerformanceRegressionTestNameKey);
}

TEST(HXPerformanceRegressionLogger, ContextsAndContentNodesFindTheirBook) {
    OBTemporaryDeviceRoot root;
    Ref<HXPerformanceRegressionLogger> logger = loggingLogger();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    {
        // A context whose document is no textbook root still gives a line, without asset or title.
        OBLogCapture capture;
        logger->logEvent_forObjectContext("close", context.get());
        OBDictionary line = onlyLine(capture);
        EXPECT_EQ(line["asset"].stringValue(), "(null)");
        EXPECT_EQ(line["title"].stringValue(), "(null)");
    }
    // Gives the same context a textbook root. The context that just logged "(null)" now leads to a
    // description, and the node below finds its book through it.
    Ref<HXDocumentRoot> documentRoot = HXDocumentRoot::makeWithContext(context.get());
    documentRoot->setBookDescription(HXBookDescription::makeWithAsset_summary(
        HXAsset::assetWithURL_assetID(OBURL::fileURLWithPath("/books/Chem.folians"), "CHEM"),
        OBDictionary{{"book-info-title", OBValue(std::string("Chemistry"))}}));
    Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("One", true, context.get());
    // The quotes in the path check that the node value is escaped too, not just titles and asset
    // names.
    node->setOrivanePubRelativePath("OPS/chapter\"1\".xhtml");
    // Two events are sent under this capture but onlyLine accepts one line. The send by name must
    // therefore write nothing, which holds while the shared logger has read the switch as off; the
    // line checked is the private logger's "end" event.
    OBLogCapture capture;
    // The model below the plug-in reaches it by name, as the content node does.
    obSend<void>(HXPerformanceRegressionLogger::sharedLogger(), obSel("logEvent:forContentNode:"),
                 std::string("loadContentNodeBodies:begin"), static_cast<OBObject*>(node.get()));
    logger->logEvent_forContentNode("loadContentNodeBodies:end", node.get());
    OBDictionary line = onlyLine(capture);
    // "node" sits between "time" and "asset", and the title still comes last.
    EXPECT_EQ(keysOf(line), (std::vector<std::string>{"test", "event", "time", "node", "asset", "orientation", "machine", "title"}));
    EXPECT_EQ(line["node"].stringValue(), "OPS/chapter\"1\".xhtml");
    EXPECT_EQ(line["asset"].stringValue(), "Chem.folians");
    EXPECT_EQ(line["title"].stringValue(), "Chemistry");
}

TEST(HXPerformanceRegressionLogger, OrientationFollowsTheStatusBar) {
    OBTemporaryDeviceRoot root;
    Ref<HXPerformanceRegressionLogger> logger = loggingLogger();
    UXScreen* screen = UXScreen::mainScreen();
    // The main screen is shared by the whole process, so its orientation is saved here and
    // restored after the loop.
    const UXInterfaceOrientation before = screen->interfaceOrientation();
    // Only the two portrait values give "portrait"; anything else, the unknown orientation
    // included, counts as "landscape".
    const std::pair<UXInterfaceOrientation, const char*> cases[] = {
        {UXInterfaceOrientationPortrait, "portrait"},       {UXInterfaceOrientationPortraitUpsideDown, "portrait"},
        {UXInterfaceOrientationLandscapeLeft, "landscape"}, {UXInterfaceOrientationLandscapeRight, "landscape"},
        {UXInterfaceOrientationUnknown, "landscape"},
    };
    for (const auto& [orientation, name] : cases) {
        screen->setInterfaceOrientation(orientation);
        EXPECT_EQ(logger->orientation(), name) << orientation;
    }
    screen->setInterfaceOrientation(before);
}

// Makes a logger with the switch off and then turns the switch on. The logger must stay silent,
// since it looked only once, when it was made.
TEST(HXPerformanceRegressionLogger, TheSwitchIsReadOnceAndOffWritesNothing) {
    OBTemporaryDeviceRoot root;
    defaults()->removeObjectForKey(HXPerformanceRegressionLoggingKey);
    Ref<HXPerformanceRegressionLogger> off = HXPerformanceRegressionLogger::makeReadingDefaults();
    defaults()->setBool(true, HXPerformanceRegressionLoggingKey);
    OBLogCapture capture;
    off->logEvent_forAssetName("open", "Bio");
    EXPECT_FALSE(off->shouldLog());
    EXPECT_FALSE(capture.contains("perfEvent="));
    // Cleared before the shared logger is asked for, so that if this is its first use in the
    // process it reads the switch as off.
    defaults()->removeObjectForKey(HXPerformanceRegressionLoggingKey);

    HXPerformanceRegressionLogger* shared = HXPerformanceRegressionLogger::sharedLogger();
    EXPECT_EQ(shared, HXPerformanceRegressionLogger::sharedLogger());
    // Counts block runs across both ways of calling. With the shared logger off it stays 0
    // throughout; with it on it goes to 1 after the direct call and 2 after the send by name.
    int ran = 0;
    HXPerformanceRegressionLogger::logEventWithBlock([&](OBObject* logger) {
        EXPECT_EQ(logger, shared);
        ++ran;
    });
    EXPECT_EQ(ran, shared->shouldLog() ? 1 : 0);
    // The model below the plug-in sends it by name, with a block over the plain object.
    EXPECT_NO_THROW(obSend<void>(obClassNamed("HXPerformanceRegressionLogger"), obSel("logEventWithBlock:"),
                                 std::function<void(OBObject*)>([&](OBObject*) { ++ran; })));
    EXPECT_EQ(ran, shared->shouldLog() ? 2 : 0);
    // The one instance is the shared one: making another by name is refused.
    OBAssertionCapture reports;
    // Creation by class name yields no object and reports an assertion, which the capture above
    // must already be in place to collect.
    EXPECT_FALSE(obClassNamed("HXPerformanceRegressionLogger")->makeInstance());
    EXPECT_TRUE(reports.contains("Don't alloc a singleton"));
}
