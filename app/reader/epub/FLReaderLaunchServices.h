#pragma once
// What the application delegate starts for the readers at launch and stops at
// clean-up: the book URL protocol that serves "folians" and "foliansimg" pages,
// and the page script object's handler. Both calls may come more than once;
// each starts or stops only what is not already so.

class FLReaderLaunchServices {
public:
    // At launch: the book schemes registered with the loading system, the "Folians" handler made.
    static void applicationDidFinishLaunching();
    // At clean-up: the book schemes unregistered and the page and reading-system script classes released.
    static void applicationWillTerminate();
    static bool isRunning();
};
