#pragma once
// The store's bag as a client process sees it in a test: the loopback store program
// running under the test's device root, and the scripted store daemon answering the
// bag with values that point at it (a value starting with "/" is a path of the store).

#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"

#include <memory>
#include <string>
#include <vector>

class OBTestProcess;

class VSTestStoreBag {
public:
    // `program` is the store program's path, run with `arguments` (a scenario, files); the bag holds `values`.
    // The daemon also takes the requests of `moreMessages` (scripted through `daemon()`).
    VSTestStoreBag(const std::string& program, const OBDictionary& values, const std::vector<std::string>& arguments = {},
                   const std::vector<int64_t>& moreMessages = {});
    ~VSTestStoreBag();
    VSTestStoreBag(const VSTestStoreBag&) = delete;
    VSTestStoreBag& operator=(const VSTestStoreBag&) = delete;

    // Whether the store printed its address and the daemon serves; `firstLine` says what the store printed.
    bool isRunning() const noexcept { return !_base.empty() && _daemon; }
    const std::string& firstLine() const noexcept { return _firstLine; }
    // "http://127.0.0.1:<port>"
    const std::string& base() const noexcept { return _base; }
    // The process's bag of type 0, forgotten first so it loads these values.
    const Ref<VSURLBag>& bag() const noexcept { return _bag; }
    VSScriptedDaemon* daemon() const noexcept { return _daemon.get(); }

private:
    std::unique_ptr<OBTestProcess> _store;
    std::string _firstLine, _base;
    Ref<VSScriptedDaemon> _daemon;
    Ref<VSURLBag> _bag;
};
