#pragma once
// The app's named performance tests: the table of definitions (a book title and the sub-tests to run, the last
// one measured), and the one run at a time that a test request starts on the tests queue. Failures reach the
// test harness through the application object on the main queue; a request while a run goes is refused.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <atomic>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;
class PPTTestRunner;

inline constexpr std::string_view kPPTBookTitle = "bookTitle";
inline constexpr std::string_view kPPTSubTests = "subTests";
inline constexpr std::string_view kPPTSubTestType = "subTestType";
inline constexpr std::string_view kPPTTestsQueueLabel = "com.orivane.Folians.PPTTests";
// What the harness hears when a request comes while a run goes.
inline constexpr std::string_view kPPTBusyFailure = "busy";

class PPTRunner : public OBObject {
public:
    // Made once, on first use; lives for the process.
    static PPTRunner* shared();
    // "init": the tests queue and its runner.
    static Ref<PPTRunner> make();
    // The process-wide table from test name to definition, built once.
    static const OBDictionary& createGlobalTestDefinitions();

    // Always asks the library to show (unless a run goes); a known name starts its run and answers true.
    bool runTestWithName_options(const std::string& name, const OBDictionary& options);
    // Fills the queue and starts the run on the tests queue; refused ("busy") while another run goes.
    void executeTestWithName_definition(const std::string& name, const OBDictionary& definition);
    // The migration wait, then each sub-test that names a class; every test carries the run's name.
    void prepareTestRunnerQueue_definition(const std::string& name, const OBDictionary& definition);

    OBDispatchQueue* queue() const noexcept { return _queue.get(); }
    PPTTestRunner* runner() const noexcept { return _runner.get(); }
    // From a request's start until its run is idle again and its failure (if any) was reported.
    bool isRunning() const noexcept { return _running.load(); }

    static void obRegister(OBRegistry&);

private:
    PPTRunner() = default;
    bool runTestBoxed(const std::string& name, const OBValue& options) {
        return runTestWithName_options(name, options.dictionary());
    }

    Ref<OBDispatchQueue> _queue;
    Ref<PPTTestRunner> _runner;
    std::atomic<bool> _running{false};
};
