/*
 * Gives accessibility tests a common base: views built in one call, selector sends, and a log of
 * posted notifications. A test calls record before the action it watches and then reads heard,
 * which fills in order of arrival; TearDown ends the recording.
 */
#pragma once
// Test support for the accessibility runtime: a toolkit fixture that records the
// accessibility notifications, builders of labelled views, and a tap counter.

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/accessibility/UXAccessibility.h"

#include <string>
#include <vector>

// Counts the actions a control sends it.
class TTapCounter : public OBObject {
public:
    static Ref<TTapCounter> make() {
        // The static's initialiser runs once, on the first make, so the class is registered before
        // any instance exists and is not defined twice.
        static bool registered = [] {
            OBRegistry::shared().def<TTapCounter, OBObject>("TTapCounter").exposed("tapped:", &TTapCounter::tapped);
            return true;
        }();
        (void)registered;
        return adopt(new TTapCounter());
    }
    void tapped(OBObject*) { ++taps; }
    int taps = 0;
};

class UXAccessibilityTest : public UXToolkitTest {
protected:
    void TearDown() override {
        // Comes before the base teardown because the observer captures this; notifications posted
        // while the toolkit closes down must not reach the fixture. Without record, token is still
        // 0.
        UXAccessibility::removeObserver(token);
        UXToolkitTest::TearDown();
    }
    // Meant for one call per test, as token remembers a single observer.
    void record() {
        token = UXAccessibility::addObserver([this](UXAccessibilityNotifications n, const OBValue& argument) {
            heard.push_back({n, argument});
        });
    }
    static Ref<UXLabel> label(std::string text, GFRect frame) {
        Ref<UXLabel> l = UXLabel::make();
        l->setText(std::move(text));
        l->setFrame(frame);
        return l;
    }
    static Ref<UXButton> button(std::string title, GFRect frame) {
        Ref<UXButton> b = UXButton::buttonWithType(UXButtonTypeSystem);
        b->setTitle_forState(std::move(title), UXControlStateNormal);
        b->setFrame(frame);
        return b;
    }
    static std::vector<std::string> labels(const std::vector<Ref<OBObject>>& elements) {
        std::vector<std::string> out;
        for (auto& e : elements) out.push_back(UXAccessibility::label(e.get()));
        return out;
    }
    // Argument types are deduced from the call, so pass the exact type the method takes: a plain 0
    // travels as int, not int64_t.
    static void send(OBObject* o, const char* selector, auto... args) { obSend<void>(o, obSel(selector), args...); }

    struct Heard {
        UXAccessibilityNotifications number;
        OBValue argument;
    };
    std::vector<Heard> heard;
    int token = 0;
};

