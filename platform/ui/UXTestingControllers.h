/*
 * Defines a view controller whose callbacks append to a vector owned by the caller, so a test can
 * compare the order of calls across several controllers sharing one list. make registers the
 * class, creates the controller and fills in its name and log; after that the runtime's messages
 * reach the impl_ methods, which pass a fixed word to note.
 */
#pragma once
// Test support: a controller that writes every appearance and containment
// callback it hears into a shared list, as "name callback".

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

#include <string>
#include <vector>

class UXLoggingController : public UXViewController {
public:
    UXLoggingController() = default;
    static Ref<UXLoggingController> make(std::string name, std::vector<std::string>* log) {
        registerClass();
        Ref<UXLoggingController> c = makeController<UXLoggingController>();
        c->name = std::move(name);
        c->log = log;
        c->setTitle(c->name);
        return c;
    }
    std::string name;
    // Borrowed, so the vector must outlive the controller's last callback; while it is null, note
    // drops the entry.
    std::vector<std::string>* log = nullptr;

    void note(const std::string& s) {
        if (log) log->push_back(name + " " + s);
    }
    void impl_willAppear(bool) { note("viewWillAppear"); }
    void impl_didAppear(bool) { note("viewDidAppear"); }
    void impl_willDisappear(bool) { note("viewWillDisappear"); }
    void impl_didDisappear(bool) { note("viewDidDisappear"); }
    // A null parent is logged apart: a controller named "a" adds "a willMove(nil)".
    void impl_willMove(UXViewController* p) { note(p ? "willMove" : "willMove(nil)"); }
    void impl_didMove(UXViewController* p) { note(p ? "didMove" : "didMove(nil)"); }

    static void registerClass() {
        // The initialiser of a static local runs once, so repeated make calls define the class a
        // single time.
        static bool once = [] {
            OBRegistry::shared()
                .def<UXLoggingController, UXViewController>("UXLoggingController")
                .dispatched("viewWillAppear:", &UXLoggingController::impl_willAppear)
                .dispatched("viewDidAppear:", &UXLoggingController::impl_didAppear)
                .dispatched("viewWillDisappear:", &UXLoggingController::impl_willDisappear)
                .dispatched("viewDidDisappear:", &UXLoggingController::impl_didDisappear)
                .dispatched("willMoveToParentViewController:", &UXLoggingController::impl_willMove)
                .dispatched("didMoveToParentViewController:", &UXLoggingController::impl_didMove);
            return true;
        }();
        (void)once;
    }
};
