/*
 * Turns a step's name and words into touches sent to a window through UXTouchDriver. The parser
 * first asks for the word count, then has the words checked, and only then may the step be run:
 * running assumes checked words and reports no problem of its own. Sides and points in tap and
 * curl steps become window coordinates through pointIn.
 */
#include "tools/folians-book/folians-book-drive-picturebook-touches.h"

#include "tools/support/ToolArguments.h"

#include "platform/ui/UXTouchDriver.h"
#include "platform/ui/UXWindow.h"

#include <cmath>
#include <map>

namespace {

// A side tap lands this far in from the edge, inside every width's turning zone.
constexpr double kSideInset = 30;
// Held this long, a press at a page edge is the reader's curl press; the drag then takes a second.
constexpr double kCurlHold = 0.1;
constexpr double kCurlDrag = 1.0;
// The drag is cut into this many moves, one each 1.0 / 20 = 0.05 seconds.
constexpr int kCurlSteps = 20;

const std::map<std::string, int> kStepWords = {{"tap", 1}, {"double-tap", 1}, {"swipe", 1}, {"curl", 2}};

bool isSide(const std::string& word) { return word == "left" || word == "right"; }

// Both numbers must use up their whole part: "12,40" passes, "12,40px" fails because only two of
// its last four characters are read. Infinities and NaN fail too. The point is left untouched on
// failure.
bool parsePoint(const std::string& word, GFPoint* point) {
    const size_t comma = word.find(',');
    if (comma == std::string::npos) return false;
    try {
        size_t usedX = 0, usedY = 0;
        const double x = std::stod(word.substr(0, comma), &usedX), y = std::stod(word.substr(comma + 1), &usedY);
        if (usedX != comma || usedY != word.size() - comma - 1 || !std::isfinite(x) || !std::isfinite(y)) return false;
        *point = {x, y};
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Expects a checked word; the result of parsePoint is not looked at here.
GFPoint pointIn(UXWindow* window, const std::string& word) {
    const GFRect b = window->bounds();
    if (word == "left") return {kSideInset, b.size.height / 2};
    if (word == "right") return {b.size.width - kSideInset, b.size.height / 2};
    GFPoint p{};
    parsePoint(word, &p);
    return p;
}

}  // namespace

int foliansBookPictureBookTouchStepWords(const std::string& name) {
    auto found = kStepWords.find(name);
    return found == kStepWords.end() ? -1 : found->second;
}

// Reads words[0] without a size check, so the words must already be as many as
// foliansBookPictureBookTouchStepWords answers.
void foliansBookCheckPictureBookTouchStep(const std::string& name, const std::vector<std::string>& words) {
    GFPoint p{};
    if (name == "swipe") {
        if (!isSide(words[0])) ToolArguments::fail("swipe takes left or right");
    } else if (name == "curl") {
        for (const std::string& w : words)
            if (!parsePoint(w, &p)) ToolArguments::fail("curl takes two points X,Y: " + w);
    } else if (!isSide(words[0]) && !parsePoint(words[0], &p)) {
        ToolArguments::fail(name + " takes left, right or a point X,Y: " + words[0]);
    }
}

void foliansBookRunPictureBookTouchStep(UXWindow* window, const std::string& name, const std::vector<std::string>& words) {
    Ref<UXTouchDriver> touch = UXTouchDriver::driverForWindow(window);
    const GFRect b = window->bounds();
    if (name == "tap" || name == "double-tap") {
        touch->tap(pointIn(window, words[0]), name == "tap" ? 1 : 2);
        // A single tap waits to be sure no second one follows.
        touch->wait(0.5);
    } else if (name == "swipe") {
        const bool left = words[0] == "left";
        // A swipe starts on the side it moves away from: in a window 768 wide, left starts at x
        // 576 and right at x 192.
        touch->swipe({left ? b.size.width * 0.75 : b.size.width * 0.25, b.size.height / 2}, {left ? -120.0 : 120.0, 0});
    } else if (name == "curl") {
        const GFPoint from = pointIn(window, words[0]), to = pointIn(window, words[1]);
        const size_t finger = touch->touchDown(from);
        // The finger rests before its first move; moving at once would not give the press that
        // starts a curl.
        touch->wait(kCurlHold);
        for (int step = 1; step <= kCurlSteps; ++step) {
            // Each place is worked out from the start, not from the last move, so step 20 arrives
            // at the end point. From x 700 to x 100, step 1 is at 670 and step 10 at 400.
            touch->touchMove(finger, {from.x + (to.x - from.x) * step / kCurlSteps, from.y + (to.y - from.y) * step / kCurlSteps});
            touch->wait(kCurlDrag / kCurlSteps);
        }
        touch->touchUp(finger);
    }
}
