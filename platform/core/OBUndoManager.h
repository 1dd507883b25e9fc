#pragma once
// Undo and redo: steps (a target, a selector and its argument, or a closure)
// gathered into groups; undoing a group runs its steps newest first, and what
// they register meanwhile becomes the group's redo. Main thread only.
//
// Steps hold their target weakly: a step whose target is gone is dropped, never
// called. By-event grouping opens a group at the first registration and closes
// it when the main run loop's turn ends (the dispatch library installs that
// turn's end; without it the group closes at the next undo).

#include "platform/core/OBObject.h"
#include "platform/core/OBSel.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view OBUndoManagerWillUndoChangeNotification = "OBUndoManagerWillUndoChangeNotification";
inline constexpr std::string_view OBUndoManagerDidUndoChangeNotification = "OBUndoManagerDidUndoChangeNotification";
inline constexpr std::string_view OBUndoManagerWillRedoChangeNotification = "OBUndoManagerWillRedoChangeNotification";
inline constexpr std::string_view OBUndoManagerDidRedoChangeNotification = "OBUndoManagerDidRedoChangeNotification";
inline constexpr std::string_view OBUndoManagerDidOpenUndoGroupNotification = "OBUndoManagerDidOpenUndoGroupNotification";
inline constexpr std::string_view OBUndoManagerWillCloseUndoGroupNotification = "OBUndoManagerWillCloseUndoGroupNotification";
inline constexpr std::string_view OBUndoManagerDidCloseUndoGroupNotification = "OBUndoManagerDidCloseUndoGroupNotification";

class OBUndoManager : public OBObject {
public:
    static Ref<OBUndoManager> make();
    ~OBUndoManager() override;

    // The argument is held until the step runs or is removed; the target is not.
    void registerUndoWithTarget_selector_object(OBObject* target, OBSel selector, OBObject* object);
    // The closure gets the target; it must not hold the target strongly itself.
    void registerUndoWithTarget_handler(OBObject* target, std::function<void(OBObject*)> handler);

    void beginUndoGrouping();
    void endUndoGrouping();
    int64_t groupingLevel() const noexcept { return int64_t(_open.size()); }
    bool groupsByEvent() const noexcept { return _groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent);
    // Top-level groups kept on each stack, the oldest dropped first; 0 keeps all.
    uint64_t levelsOfUndo() const noexcept { return _levels; }
    void setLevelsOfUndo(uint64_t levels);

    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const noexcept { return _disabled == 0; }

    // Names the group being recorded (or, with none open, the newest one).
    void setActionName(const std::string& name);
    std::string undoActionName() const;
    std::string redoActionName() const;
    // "Undo %@" / "Redo %@" with the action name, localized; "Undo" / "Redo" without one.
    std::string undoMenuItemTitle() const { return undoMenuTitleForUndoActionName(undoActionName()); }
    std::string redoMenuItemTitle() const { return redoMenuTitleForUndoActionName(redoActionName()); }
    std::string undoMenuTitleForUndoActionName(const std::string& name) const;
    std::string redoMenuTitleForUndoActionName(const std::string& name) const;

    bool canUndo() const;
    bool canRedo() const;
    bool isUndoing() const noexcept { return _mode == Mode::Undoing; }
    bool isRedoing() const noexcept { return _mode == Mode::Redoing; }

    // Dispatched: subclasses and categories wrap them.
    void undo();
    void redo();

    void removeAllActions();
    void removeAllActionsWithTarget(OBObject* target);

    // Installed by the run loop's library: runs a block once the main run loop's current turn ends.
    using TurnScheduler = std::function<void(std::function<void()>)>;
    static void setEventTurnScheduler(TurnScheduler scheduler);

    static void obRegister(OBRegistry&);

protected:
    OBUndoManager();
    void impl_undo();
    void impl_redo();

private:
    enum class Mode : uint8_t { Normal, Undoing, Redoing };
    struct Group;
    struct Step;
    using GroupPtr = std::unique_ptr<Group>;
    using Stack = std::deque<GroupPtr>;

    bool checkMainThread(const char* method) const;
    void addStep(OBObject* target, Step step, const char* method);
    void openGroup();
    void closeGroup();
    void openEventGroupIfNeeded();
    void eventTurnEnded();
    void push(Stack& stack, GroupPtr group);
    void replay(Stack& from, Mode mode, const char* method, std::string_view willName, std::string_view didName);
    const Group* nextGroup(const Stack& stack) const;
    void post(std::string_view name);
    Stack& recordingStack() noexcept { return _mode == Mode::Undoing ? _redo : _undo; }

    Stack _undo, _redo;
    std::vector<GroupPtr> _open;  // outermost first
    uint64_t _levels = 0;
    int64_t _disabled = 0;
    Mode _mode = Mode::Normal;
    bool _groupsByEvent = true;
    bool _eventGroupOpen = false;  // the outermost open group is the by-event one
    bool _turnEndPending = false;
};
