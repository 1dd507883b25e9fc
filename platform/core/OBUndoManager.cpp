/*
 * Records how to reverse changes and plays those records back. A registration adds a step to the
 * innermost open group; when the outermost group closes, it goes as one unit onto the undo or redo
 * stack. Undo and redo both pass through replay(), which takes the newest group off one stack and
 * runs it while another group is open, so that whatever the steps register becomes the way back.
 * With grouping by event, the outermost group is opened on demand and closed by a callback at the
 * end of the turn. Changes to this state are meant for the main thread.
 */
#include "OBUndoManager.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <mutex>
#include <unistd.h>
#include <variant>

OB_REGISTERS(OBUndoManager);

// Kept small: a group may hold many thousands, and they move as it grows.
struct OBUndoManager::Step {
    // Held weakly, so a recorded step does not keep its target alive; steps whose target has gone
    // are skipped or pruned. The argument below is held strongly and lives as long as the step.
    Weak<OBObject> target;
    OBSel selector;
    Ref<OBObject> argument;
    std::unique_ptr<std::function<void(OBObject*)>> handler;  // instead of the selector
};

// A group is a tree: an entry is either a step or a whole nested group, kept at the place where it
// was closed.
struct OBUndoManager::Group {
    std::vector<std::variant<Step, GroupPtr>> entries;  // oldest first
    std::string actionName;
    bool empty() const noexcept { return entries.empty(); }
};

namespace {

std::mutex gSchedulerLock;
// A static inside the function is built on first use, so a scheduler can be set while other
// statics are still being initialised. Hold gSchedulerLock while using the returned reference.
OBUndoManager::TurnScheduler& scheduler() {
    static OBUndoManager::TurnScheduler s;
    return s;
}

// Drops the steps whose target is the given one, or gone, and the groups left empty.
template <class G>
void prune(G& group, const OBObject* target) {
    std::erase_if(group.entries, [&](auto& entry) {
        if (auto* step = std::get_if<0>(&entry)) {
            Ref<OBObject> t = step->target.lock();
            return !t || t.get() == target;
        }
        auto& child = *std::get<1>(entry);
        // The child is pruned before it is tested, so a chain of nested groups that ends up empty
        // disappears in a single pass.
        prune(child, target);
        return child.empty();
    });
}

// Runs a group's steps newest first; a step whose target is gone is skipped.
template <class G>
void run(const G& group, const char* method) {
    // Newest first holds at every depth: with entries A, [B, C], D the order is D, C, B, A. Each
    // step thus finds the state its own change left behind.
    for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it) {
        if (auto* child = std::get_if<1>(&*it)) {
            run(**child, method);
            continue;
        }
        const auto& step = std::get<0>(*it);
        // The strong reference keeps the target alive until its step has finished, even if the
        // step lets go of it elsewhere.
        Ref<OBObject> target = step.target.lock();
        if (!target) continue;
        if (step.handler) {
            (*step.handler)(target.get());
        } else if (obRespondsToSelector(target.get(), step.selector)) {
            obPerformSelector(target.get(), step.selector, OBValue(step.argument));
        } else {
            // A target that lacks the method is reported, and the remaining steps still run.
            OB_REPORT(method, "undo target %s does not answer %s", obClassNameOf(target.get()).c_str(),
                      step.selector.name().c_str());
        }
    }
}

std::string menuTitle(const char* bare, const char* format, const std::string& name) {
    OBBundle* bundle = OBBundle::mainBundle();
    // Without a main bundle the key itself serves as the title.
    auto localized = [&](const char* key) { return bundle ? bundle->localizedStringForKey(key, key) : std::string(key); };
    if (name.empty()) return localized(bare);
    // The name goes in by replacement, not by formatting: a table's text never reads arguments.
    std::string title = localized(format);
    // With the name "Typing", "Undo %@" becomes "Undo Typing". A translation without the marker is
    // shown as it stands, without the name.
    if (auto at = title.find("%@"); at != std::string::npos) title.replace(at, 2, name);
    return title;
}

}  // namespace

Ref<OBUndoManager> OBUndoManager::make() { return adopt(new OBUndoManager()); }

OBUndoManager::OBUndoManager() = default;
// Defined here, where Group is complete, because destroying the stacks destroys the groups they
// own.
OBUndoManager::~OBUndoManager() = default;

void OBUndoManager::setEventTurnScheduler(TurnScheduler s) {
    std::lock_guard hold(gSchedulerLock);
    scheduler() = std::move(s);
}

bool OBUndoManager::checkMainThread(const char* method) const {
    // On Linux the two ids are equal just for the thread the process started with.
    static thread_local const bool onMain = ::gettid() == ::getpid();  // asked once per thread: it is two system calls
    return OB_CHECK(onMain, method, "This operation must only be performed on the main thread.");
}

void OBUndoManager::post(std::string_view name) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object(name, this);
}

// Registration -----------------------------------------------------------------

void OBUndoManager::registerUndoWithTarget_selector_object(OBObject* target, OBSel selector, OBObject* object) {
    addStep(target, Step{Weak<OBObject>(target), selector, Ref<OBObject>(object), {}},
            "-[OBUndoManager registerUndoWithTarget:selector:object:]");
}

void OBUndoManager::registerUndoWithTarget_handler(OBObject* target, std::function<void(OBObject*)> handler) {
    // An empty function is ignored now, since calling it during an undo would throw.
    if (!handler) return;
    addStep(target, Step{Weak<OBObject>(target), {}, {}, std::make_unique<std::function<void(OBObject*)>>(std::move(handler))},
            "-[OBUndoManager registerUndoWithTarget:handler:]");
}

void OBUndoManager::addStep(OBObject* target, Step step, const char* method) {
    if (!checkMainThread(method) || !OB_CHECK(target, method, "invalid nil value for '%s'", "target")) return;
    // Comes before any group is opened or the redo stack cleared, so a registration made while
    // disabled leaves no trace.
    if (_disabled > 0) return;
    bool ownGroup = false;
    if (_open.empty()) {
        if (_groupsByEvent) {
            openEventGroupIfNeeded();
        } else {
            // Kept as a group of its own rather than lost.
            OB_REPORT(method, "must begin a group before registering undo");
            openGroup();
            ownGroup = true;
        }
    }
    // A new change makes what was undone unreachable; undo and redo record into the other stack instead.
    if (_mode == Mode::Normal) _redo.clear();
    // The step joins the innermost group, so nested groups keep their order among the steps around
    // them.
    _open.back()->entries.emplace_back(std::move(step));
    if (ownGroup) closeGroup();
}

// Groups -----------------------------------------------------------------------

void OBUndoManager::openGroup() {
    // Added before the notification, so observers find the group already open.
    _open.push_back(std::make_unique<Group>());
    post(OBUndoManagerDidOpenUndoGroupNotification);
}

// Needs at least one open group, since it takes the last one without looking. The first
// notification goes out while the group is still open, the last one after it has been stored or
// dropped.
void OBUndoManager::closeGroup() {
    post(OBUndoManagerWillCloseUndoGroupNotification);
    GroupPtr group = std::move(_open.back());
    _open.pop_back();
    if (_open.empty()) {
        // Closing the outermost group also ends the event's group, whoever closed it, so a
        // callback that comes later finds nothing to close.
        _eventGroupOpen = false;
        // Empty groups are dropped; otherwise an event that registered nothing would cost the user
        // an undo that does nothing.
        if (!group->empty()) push(recordingStack(), std::move(group));
    } else if (!group->empty()) {
        _open.back()->entries.emplace_back(std::move(group));
    }
    post(OBUndoManagerDidCloseUndoGroupNotification);
}

void OBUndoManager::openEventGroupIfNeeded() {
    // During undo and redo no event group is started, because replay() opens its own.
    if (!_open.empty() || _mode != Mode::Normal) return;
    openGroup();
    _eventGroupOpen = true;
    // A callback already on its way serves any later group of the same turn, for instance one
    // opened after undo() closed the first.
    if (_turnEndPending) return;
    std::lock_guard hold(gSchedulerLock);
    // Without a scheduler the group stays open until an undo, a redo or endUndoGrouping() closes
    // it.
    if (!scheduler()) return;
    _turnEndPending = true;
    // The scheduler must put the callback off: run at once, it would close the group before
    // addStep() has used it. It must not set the scheduler either, as the lock is held. The weak
    // reference lets the manager go away while a callback is waiting.
    scheduler()([weak = Weak<OBUndoManager>(this)] {
        if (Ref<OBUndoManager> manager = weak.lock()) manager->eventTurnEnded();
    });
}

void OBUndoManager::eventTurnEnded() {
    // Cleared before the early return, so that the next event group asks for a callback of its
    // own.
    _turnEndPending = false;
    if (!_eventGroupOpen) return;
    if (_open.size() == 1) closeGroup();
    else OB_REPORT("-[OBUndoManager endUndoGrouping]", "undo groups were left open at the end of an event");
}

void OBUndoManager::beginUndoGrouping() {
    // Opens just the group asked for. Begun with nothing else open, it becomes the outermost
    // group, and the end of the event does not close it; the caller has to.
    if (checkMainThread("-[OBUndoManager beginUndoGrouping]")) openGroup();
}

void OBUndoManager::endUndoGrouping() {
    static const char* method = "-[OBUndoManager endUndoGrouping]";
    if (!checkMainThread(method) || !OB_CHECK(!_open.empty(), method, "endUndoGrouping called with no matching begin")) return;
    closeGroup();
}

void OBUndoManager::setGroupsByEvent(bool groupsByEvent) {
    if (checkMainThread("-[OBUndoManager setGroupsByEvent:]")) _groupsByEvent = groupsByEvent;
}

// A limit of zero means no limit. Otherwise the oldest groups go first: with three levels, a
// fourth group pushes out the first.
void OBUndoManager::push(Stack& stack, GroupPtr group) {
    stack.push_back(std::move(group));
    while (_levels && stack.size() > _levels) stack.pop_front();
}

void OBUndoManager::setLevelsOfUndo(uint64_t levels) {
    if (!checkMainThread("-[OBUndoManager setLevelsOfUndo:]")) return;
    _levels = levels;
    // A lower limit takes effect at once on both stacks: going to 2 with five groups stored drops
    // the three oldest.
    for (Stack* stack : {&_undo, &_redo})
        while (_levels && stack->size() > _levels) stack->pop_front();
}

void OBUndoManager::disableUndoRegistration() {
    // Calls are counted, so two disables need two enables before steps are recorded again.
    if (checkMainThread("-[OBUndoManager disableUndoRegistration]")) ++_disabled;
}

void OBUndoManager::enableUndoRegistration() {
    static const char* method = "-[OBUndoManager enableUndoRegistration]";
    if (checkMainThread(method) && OB_CHECK(_disabled > 0, method, "enableUndoRegistration without a matching disable")) --_disabled;
}

// Names ------------------------------------------------------------------------

void OBUndoManager::setActionName(const std::string& name) {
    if (!checkMainThread("-[OBUndoManager setActionName:]")) return;
    // A name given before this event registers anything names what it will register.
    if (_open.empty() && _groupsByEvent) openEventGroupIfNeeded();
    // The name goes on the outermost group, the one that reaches a stack. With nothing open, it
    // names the newest group already stored.
    if (!_open.empty()) _open.front()->actionName = name;
    else if (Stack& stack = recordingStack(); !stack.empty()) stack.back()->actionName = name;
}

const OBUndoManager::Group* OBUndoManager::nextGroup(const Stack& stack) const {
    // An open by-event group is what the next undo closes and undoes.
    if (&stack == &_undo && _eventGroupOpen && _open.size() == 1 && !_open.front()->empty()) return _open.front().get();
    return stack.empty() ? nullptr : stack.back().get();
}

std::string OBUndoManager::undoActionName() const {
    // An empty result can mean either that there is nothing to undo or that the group has no name;
    // canUndo() tells them apart.
    const Group* g = nextGroup(_undo);
    return g ? g->actionName : std::string();
}

std::string OBUndoManager::redoActionName() const {
    const Group* g = nextGroup(_redo);
    return g ? g->actionName : std::string();
}

std::string OBUndoManager::undoMenuTitleForUndoActionName(const std::string& name) const {
    return menuTitle("Undo", "Undo %@", name);
}

std::string OBUndoManager::redoMenuTitleForUndoActionName(const std::string& name) const {
    return menuTitle("Redo", "Redo %@", name);
}

// Undo and redo ----------------------------------------------------------------

bool OBUndoManager::canUndo() const { return nextGroup(_undo) != nullptr; }
bool OBUndoManager::canRedo() const { return nextGroup(_redo) != nullptr; }

void OBUndoManager::undo() {
    // Goes through the runtime by selector instead of calling impl_undo() directly, so the method
    // registered under "undo" is the one that runs. The selector is looked up once and kept.
    static const OBSel sel = obSel("undo");
    obSend<void>(this, sel);
}

void OBUndoManager::redo() {
    static const OBSel sel = obSel("redo");
    obSend<void>(this, sel);
}

void OBUndoManager::impl_undo() {
    replay(_undo, Mode::Undoing, "-[OBUndoManager undo]", OBUndoManagerWillUndoChangeNotification,
           OBUndoManagerDidUndoChangeNotification);
}

void OBUndoManager::impl_redo() {
    replay(_redo, Mode::Redoing, "-[OBUndoManager redo]", OBUndoManagerWillRedoChangeNotification,
           OBUndoManagerDidRedoChangeNotification);
}

void OBUndoManager::replay(Stack& from, Mode mode, const char* method, std::string_view willName, std::string_view didName) {
    if (!checkMainThread(method)) return;
    // A step that undoes or redoes again would recurse without end.
    if (!OB_CHECK(_mode == Mode::Normal, method, "undo or redo was called while undoing or redoing")) return;
    // Changes made earlier in this event are still in an open group; closing it puts them on the
    // stack, so they are what gets undone first.
    if (_eventGroupOpen && _open.size() == 1) closeGroup();
    if (!OB_CHECK(_open.empty(), method, "undo or redo was called with too many nested undo groups")) return;
    // With nothing to replay, no undo or redo notification is sent.
    if (from.empty()) return;
    // A step or an observer may drop the last outside reference, so the manager holds itself until
    // the end.
    Ref<OBUndoManager> hold(this);
    post(willName);
    // Taken off the stack before it runs, so a step that calls removeAllActions() cannot destroy
    // the group being run.
    GroupPtr group = std::move(from.back());
    from.pop_back();
    // Set before any step runs: the mode stops registrations from clearing the redo stack and
    // sends the new group to the opposite stack.
    _mode = mode;
    openGroup();
    try {
        run(*group, method);
    } catch (...) {
        // The half-built way back is thrown away and the mode reset; left as it was, it would make
        // each later undo fail the check above. The group that was running is not put back.
        _open.clear();
        _mode = Mode::Normal;
        throw;
    }
    // Steps that opened groups and left them open are closed here, so undo never nests into them.
    while (_open.size() > 1) {
        OB_REPORT(method, "an undo step left an undo group open");
        closeGroup();
    }
    if (!_open.empty()) {
        // The name moves along with the change, so after "Undo Typing" the menu can offer "Redo
        // Typing".
        _open.front()->actionName = group->actionName;
        closeGroup();
    }
    // Reset after closeGroup(), which still needs the mode to choose the stack.
    _mode = Mode::Normal;
    post(didName);
}

// Removal ----------------------------------------------------------------------

void OBUndoManager::removeAllActions() {
    if (!checkMainThread("-[OBUndoManager removeAllActions]")) return;
    _undo.clear();
    _redo.clear();
    // Open groups are emptied but stay open, so the endUndoGrouping() calls still to come find
    // their match.
    for (auto& group : _open) group->entries.clear();
    // Forgets earlier disables as well; an enable that was meant to match one of them would now
    // fail its check.
    _disabled = 0;
}

void OBUndoManager::removeAllActionsWithTarget(OBObject* target) {
    if (!checkMainThread("-[OBUndoManager removeAllActionsWithTarget:]") || !target) return;
    for (Stack* stack : {&_undo, &_redo}) {
        for (auto& group : *stack) prune(*group, target);
        // A stored group without steps would still count for canUndo(), so it is removed. Open
        // groups stay even when empty, because someone has yet to end them.
        std::erase_if(*stack, [](const GroupPtr& g) { return g->empty(); });
    }
    for (auto& group : _open) prune(*group, target);
}

void OBUndoManager::obRegister(OBRegistry& r) {
    // "undo" and "redo" are bound to the impl_ methods, as undo() and redo() themselves send those
    // selectors and would otherwise call themselves without end.
    r.def<OBUndoManager, OBObject>("OBUndoManager")
        .exposed("registerUndoWithTarget:selector:object:", &OBUndoManager::registerUndoWithTarget_selector_object)
        .exposed("registerUndoWithTarget:handler:", &OBUndoManager::registerUndoWithTarget_handler)
        .exposed("beginUndoGrouping", &OBUndoManager::beginUndoGrouping)
        .exposed("endUndoGrouping", &OBUndoManager::endUndoGrouping)
        .exposed("groupingLevel", &OBUndoManager::groupingLevel)
        .exposed("groupsByEvent", &OBUndoManager::groupsByEvent)
        .exposed("setGroupsByEvent:", &OBUndoManager::setGroupsByEvent)
        .exposed("levelsOfUndo", &OBUndoManager::levelsOfUndo)
        .exposed("setLevelsOfUndo:", &OBUndoManager::setLevelsOfUndo)
        .exposed("disableUndoRegistration", &OBUndoManager::disableUndoRegistration)
        .exposed("enableUndoRegistration", &OBUndoManager::enableUndoRegistration)
        .exposed("isUndoRegistrationEnabled", &OBUndoManager::isUndoRegistrationEnabled)
        .exposed("setActionName:", &OBUndoManager::setActionName)
        .exposed("undoActionName", &OBUndoManager::undoActionName)
        .exposed("redoActionName", &OBUndoManager::redoActionName)
        .exposed("undoMenuItemTitle", &OBUndoManager::undoMenuItemTitle)
        .exposed("redoMenuItemTitle", &OBUndoManager::redoMenuItemTitle)
        .exposed("undoMenuTitleForUndoActionName:", &OBUndoManager::undoMenuTitleForUndoActionName)
        .exposed("redoMenuTitleForUndoActionName:", &OBUndoManager::redoMenuTitleForUndoActionName)
        .exposed("canUndo", &OBUndoManager::canUndo)
        .exposed("canRedo", &OBUndoManager::canRedo)
        .exposed("isUndoing", &OBUndoManager::isUndoing)
        .exposed("isRedoing", &OBUndoManager::isRedoing)
        .exposed("removeAllActions", &OBUndoManager::removeAllActions)
        .exposed("removeAllActionsWithTarget:", &OBUndoManager::removeAllActionsWithTarget)
        .dispatched("undo", &OBUndoManager::impl_undo)
        .dispatched("redo", &OBUndoManager::impl_redo);
}
