#include "platform/system/PSBudgetService.h"

#include <cstdio>
#include <map>
#include <memory>

namespace {

uint64_t fnv1a(std::string_view text, uint64_t hash = 14695981039346656037ull) {
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

}  // namespace

PSBudgetService* PSBudgetService::serviceForClient(int client) {
    static std::mutex lock;
    static auto* services = new std::map<int, std::unique_ptr<PSBudgetService>>();
    std::lock_guard guard(lock);
    auto& service = (*services)[client];
    if (!service) service.reset(new PSBudgetService(client));
    return service.get();
}

void PSBudgetService::associateAttribute_withBudget(PSBudgetAttributeType attribute, PSBudget budget) {
    std::lock_guard guard(_lock);
    _associations.insert({int(attribute), int(budget)});
}

bool PSBudgetService::isAttribute_associatedWithBudget(PSBudgetAttributeType attribute, PSBudget budget) const {
    std::lock_guard guard(_lock);
    return _associations.contains({int(attribute), int(budget)});
}

std::string PSBudgetService::representationForAttribute_value(PSBudgetAttributeType attribute, std::string_view value) const {
    if (value.empty()) return {};
    int budgets = 0;
    {
        std::lock_guard guard(_lock);
        for (auto [a, b] : _associations)
            if (a == int(attribute)) budgets |= b;
    }
    if (!budgets) return {};
    // The value itself may be anything; its ticket is a digest of it under the client, attribute and budgets.
    std::string scope = std::to_string(_client) + "." + std::to_string(int(attribute)) + "." + std::to_string(budgets) + ".";
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(fnv1a(value, fnv1a(scope))));
    return "budget." + scope + digits;
}
