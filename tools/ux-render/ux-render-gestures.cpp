/*
 * Reads a tree's "gestures" list and plays it on a window through the touch driver. The whole list
 * is first parsed into Gesture records, so a bad entry ends the call before the driver sends a
 * touch. Then the shared clock goes manual, and each gesture is followed by a transaction flush
 * and a pump drain, so the next one meets the state the last one left. A closing wait and a layout
 * pass leave the window ready to draw.
 */
#include "tools/ux-render/ux-render-gestures.h"

#include "platform/core/OBValue.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A replay is bounded: so many gestures, each wait so long.
constexpr size_t kMaxGestures = 1000;
constexpr double kMaxWait = 60;
// After the last gesture, time for what it set off (a short tap waits out the double tap).
constexpr double kSettleTime = 0.5;

struct Gesture {
    // The dictionary's key, which replayGestures later compares by name to pick the driver call.
    std::string kind;
    // The values in the order the tree gives them; empty for a shake.
    std::vector<double> numbers;
};

bool fail(const std::string& message) {
    std::fprintf(stderr, "ux-render: %s\n", message.c_str());
    return false;
}

bool readGesture(const OBValue& d, Gesture& out) {
    static const std::pair<const char*, size_t> kinds[] = {{"tap", 2}, {"swipe", 4}, {"pan", 4}, {"pinch", 4}, {"wait", 1}};
    // Exactly one key, so that an entry naming two gestures cannot leave their order open.
    if (!d.isDictionary() || d.dictionary().size() != 1)
        return fail("a gesture is a dictionary of one of tap, swipe, pan, pinch, wait or shake");
    if (d.dictionary().contains("shake")) {
        if (!d["shake"].isBool() || !d["shake"].boolValue()) return fail("a shake is \"shake\": true");
        out.kind = "shake";
        return true;
    }
    for (const auto& [kind, count] : kinds) {
        if (!d.dictionary().contains(kind)) continue;
        out.kind = kind;
        const OBValue& v = d[kind];
        // A kind of one number takes it bare, but a list of one passes the next branch too:
        // {"wait": 2} and {"wait": [2]} read the same.
        if (count == 1 && v.isNumber()) out.numbers = {v.doubleValue()};
        else if (v.isArray() && v.array().size() == count)
            for (const OBValue& n : v.array()) {
                if (!n.isNumber()) return fail(std::string("a ") + kind + " takes numbers");
                out.numbers.push_back(n.doubleValue());
            }
        else return fail(std::string("a ") + kind + " takes " + std::to_string(count) + (count == 1 ? " number" : " numbers"));
        for (double n : out.numbers)
            if (!std::isfinite(n) || std::fabs(n) > 1e6) return fail(std::string("a ") + kind + "'s numbers must be finite and within a million");
        if (out.kind == "wait" && (out.numbers[0] < 0 || out.numbers[0] > kMaxWait)) return fail("a wait is 0 to 60 seconds");
        if (out.kind == "pinch" && (out.numbers[2] <= 0 || out.numbers[3] <= 0)) return fail("a pinch's spans are above 0");
        return true;
    }
    return fail("a gesture is one of tap, swipe, pan, pinch, wait or shake");
}

void settle() {
    UXTransaction::flush();
    OBTestPump::drain();
}

}  // namespace

bool replayGestures(const OBValue& tree, UXWindow* window) {
    if (!tree.isDictionary() || !tree.dictionary().contains("gestures")) return true;
    const OBValue& list = tree["gestures"];
    if (!list.isArray()) return fail("gestures is a list");
    if (list.array().size() > kMaxGestures) return fail("at most 1000 gestures");
    std::vector<Gesture> gestures(list.array().size());
    for (size_t i = 0; i < gestures.size(); ++i)
        if (!readGesture(list.array()[i], gestures[i])) return false;
    if (gestures.empty()) return true;
    // Manual time starts at the clock's present reading, so times taken before the switch stay in
    // step with it.
    if (!OBClock::shared().isManual()) OBClock::shared().useManualTime(OBClock::shared().now());
    Ref<UXTouchDriver> driver = UXTouchDriver::driverForWindow(window);
    for (const Gesture& g : gestures) {
        // readGesture has matched the count of numbers to the kind, so the indexes below are in
        // range; a shake has none and reads none.
        const std::vector<double>& n = g.numbers;
        if (g.kind == "tap") driver->tap({n[0], n[1]});
        else if (g.kind == "swipe") driver->swipe({n[0], n[1]}, {n[2], n[3]});
        else if (g.kind == "pan") driver->pan({n[0], n[1]}, {n[2], n[3]});
        else if (g.kind == "pinch") driver->pinch({n[0], n[1]}, n[2], n[3]);
        else if (g.kind == "shake") driver->shake();
        else driver->wait(n[0]);
        settle();
    }
    driver->wait(kSettleTime);
    settle();
    window->layoutIfNeeded();
    return true;
}
