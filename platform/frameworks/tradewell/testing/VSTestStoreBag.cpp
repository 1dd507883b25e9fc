#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"

#include "platform/testing/OBTestProcess.h"

namespace {
constexpr std::string_view kAddressLine = "store-fixture: http://127.0.0.1:";
}  // namespace

VSTestStoreBag::VSTestStoreBag(const std::string& program, const OBDictionary& values, const std::vector<std::string>& arguments,
                               const std::vector<int64_t>& moreMessages) {
    std::vector<std::string> command{program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    _store = std::make_unique<OBTestProcess>(std::move(command));
    _firstLine = _store->readLine();
    if (_firstLine.rfind(kAddressLine, 0) != 0) return;
    _base = _firstLine.substr(std::string_view("store-fixture: ").size());
    OBDictionary bag;
    for (const auto& [key, value] : values)
        bag.set(key, value.isString() && value.string().rfind('/', 0) == 0 ? OBValue(_base + value.string()) : value);
    std::vector<int64_t> numbers{25, 49};
    numbers.insert(numbers.end(), moreMessages.begin(), moreMessages.end());
    _daemon = VSScriptedDaemon::makeServingMessages(numbers);
    if (!_daemon) return;
    _daemon->answer(25, {{"0", OBValue(std::move(bag))}});
    _bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    _bag->invalidate();
}

VSTestStoreBag::~VSTestStoreBag() {
    if (_daemon) _daemon->stop();
}
