/*
 * Drives the editor by selector against a navigator that writes down what it is asked and told.
 * The fixture registers its helper classes, puts the navigator on an owner that serves as the
 * canvas controller's delegate, and makes the editor by class name. The tests send commands and
 * compare the recorded strings, such as "book 1 1" for one page forward.
 */
#include "HXCanvasEditor.h"

#include "HXInteractiveCanvasController.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The document navigator is another part of the reader; this one stands in for it by its messages.
class TNavigator : public OBObject {
public:
    // The answer to both questions, about the book and about the history; a test sets it to false
    // to see that a refused move is not made.
    bool canMove = true;
    // Questions and moves are kept apart, so a test can tell a move that was refused from one that
    // was never asked about.
    std::vector<std::string> asked, moves;
    bool canNavigateByBookDirection_bookGranularity(int64_t d, int64_t g) {
        asked.push_back("book " + std::to_string(d) + " " + std::to_string(g));
        return canMove;
    }
    // Direction comes first, then granularity, so a step to the previous section is recorded as
    // "book 2 3".
    void navigateByBookDirection_bookGranularity(int64_t d, int64_t g) {
        moves.push_back("book " + std::to_string(d) + " " + std::to_string(g));
    }
    bool canNavigateByHistoryDirection(int64_t d) {
        asked.push_back("history " + std::to_string(d));
        return canMove;
    }
    void navigateByHistoryDirection(int64_t d) { moves.push_back("history " + std::to_string(d)); }
};

class TCanvasOwner : public OBObject {
public:
    // Can be changed while the editor lives. Setting it to null takes the navigator away, and the
    // next command finds none.
    Ref<OBObject> navigator;
    OBObject* documentNavigatorForInteractiveCanvasController(OBObject*) { return navigator.get(); }
};

class HXCanvasEditorTest : public UXToolkitTest {
protected:
    static void SetUpTestSuite() {
        OBRegistry& r = OBRegistry::shared();
        // The registry is shared by the whole process, so the classes must not be defined again if
        // the suite is set up twice. Both are defined together, so looking for one is enough.
        if (obClassNamed("TCanvasEditorNavigator")) return;
        r.def<TNavigator, OBObject>("TCanvasEditorNavigator")
            .exposed("canNavigateByBookDirection:bookGranularity:", &TNavigator::canNavigateByBookDirection_bookGranularity)
            .exposed("navigateByBookDirection:bookGranularity:", &TNavigator::navigateByBookDirection_bookGranularity)
            .exposed("canNavigateByHistoryDirection:", &TNavigator::canNavigateByHistoryDirection)
            .exposed("navigateByHistoryDirection:", &TNavigator::navigateByHistoryDirection);
        r.def<TCanvasOwner, OBObject>("TCanvasEditorOwner")
            .exposed("documentNavigatorForInteractiveCanvasController:", &TCanvasOwner::documentNavigatorForInteractiveCanvasController);
    }
    // The editor already exists when this runs. Setting the delegate this late works because the
    // navigator is looked up only when a command arrives.
    void SetUp() override {
        owner->navigator = navigator;
        icc->setDelegate(owner.get());
    }
    // Sends the command as the responder chain would.
    void send(const std::string& command) {
        // This command takes a string and a range, so it cannot be sent with the single null
        // sender used below.
        if (command == "insertText:replacementRange:") return;
        obSend<void>(editor.get(), obSel(command), static_cast<OBObject*>(nullptr));
    }

    Ref<TNavigator> navigator = adopt(new TNavigator());
    Ref<TCanvasOwner> owner = adopt(new TCanvasOwner());
    Ref<HXInteractiveCanvasController> icc = HXInteractiveCanvasController::make();
    // Members are initialised in the order they are declared, so this one must stay below icc,
    // which it passes to the editor.
    Ref<OBObject> editor = [this] {
        // Making the editor by name and initialising it by selector puts the registered factory
        // and initialiser under test as well.
        OBClass* cls = obClassNamed("HXCanvasEditor");
        Ref<OBObject> made = cls->makeInstance();
        obSend<void>(made.get(), obSel("initWithInteractiveCanvasController:"), static_cast<OBObject*>(icc.get()));
        return made;
    }();
};

// In the expected strings the first number is the direction, 1 forward and 2 back. The second is
// the granularity: 1 for a page, 2 for the section boundary, 3 for the neighbouring section.
// History moves have a direction only.
TEST_F(HXCanvasEditorTest, EachCommandMakesItsMoveTable) {
    const struct {
        const char* command;
        const char* move;
    } cases[] = {
        {"pageDown:", "book 1 1"},          {"moveForward:", "book 1 1"},       {"moveRight:", "book 1 1"},
        {"moveDown:", "book 1 1"},          {"scrollPageDown:", "book 1 1"},    {"pageUp:", "book 2 1"},
        {"moveBackward:", "book 2 1"},      {"moveLeft:", "book 2 1"},          {"moveUp:", "book 2 1"},
        {"scrollPageUp:", "book 2 1"},      {"scrollToBeginningOfDocument:", "book 2 2"},
        {"scrollToEndOfDocument:", "book 1 2"},                                 {"moveRightAndModifySelection:", "book 1 3"},
        {"moveLeftAndModifySelection:", "book 2 3"},                            {"moveToRightEndOfLine:", "history 1"},
        {"moveToLeftEndOfLine:", "history 2"},
    };
    for (const auto& c : cases) {
        // Emptied for each command, so the comparison below also fails if a command moves twice.
        navigator->moves.clear();
        EXPECT_TRUE(obSend<bool>(editor.get(), obSel("canPerformEditorAction:withSender:"), obSel(c.command),
                                 static_cast<OBObject*>(nullptr)))
            << c.command;
        send(c.command);
        EXPECT_EQ(navigator->moves, std::vector<std::string>{c.move}) << c.command;
    }
}

TEST_F(HXCanvasEditorTest, OnlyASingleSpaceTurnsThePage) {
    // Each text is paired with the number of moves it must cause.
    for (const auto& [text, moves] : {std::pair{" ", 1u}, std::pair{"  ", 0u}, std::pair{"a", 0u}, std::pair{"", 0u}}) {
        navigator->moves.clear();
        // Sent directly with its two arguments, because the fixture's send skips this command.
        obSend<void>(editor.get(), obSel("insertText:replacementRange:"), std::string(text), OBRange{0, 0});
        EXPECT_EQ(navigator->moves.size(), moves) << "'" << text << "'";
    }
}

TEST_F(HXCanvasEditorTest, NothingMovesWhenTheNavigatorCannotOrIsAbsent) {
    navigator->canMove = false;
    for (const char* command : {"moveRight:", "moveDown:", "moveToRightEndOfLine:"}) send(command);
    // Two of the commands ask about the book and one about the history, which makes three
    // questions.
    EXPECT_EQ(navigator->asked.size(), 3u) << "each move is asked for first";
    EXPECT_TRUE(navigator->moves.empty());
    owner->navigator = nullptr;
    send("pageDown:");  // no navigator: nothing happens
    // Still three: without a navigator the command stops before it has anything to ask.
    EXPECT_EQ(navigator->asked.size(), 3u);
}

TEST_F(HXCanvasEditorTest, TakesOnlyItsCommandsNoDrawablesAndNoTyping) {
    auto can = [&](const char* action) {
        return obSend<bool>(editor.get(), obSel("canPerformEditorAction:withSender:"), obSel(action), static_cast<OBObject*>(nullptr));
    };
    EXPECT_TRUE(can("moveWordRight:"));
    EXPECT_TRUE(can("insertText:replacementRange:"));
    // Neither this name nor the next is in the editor's list, so both are refused.
    EXPECT_FALSE(can("copy:"));
    EXPECT_FALSE(can("deleteBackward:"));
    EXPECT_FALSE(obSend<bool>(editor.get(), obSel("wantsKeyboard")));
    EXPECT_TRUE((obSend<std::vector<Ref<RVDInfo>>>(editor.get(), obSel("drawables")).empty()));
}

}  // namespace
