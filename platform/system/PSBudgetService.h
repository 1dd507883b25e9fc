#pragma once
// The energy-and-network budget service: a client (by number) associates an
// attribute with the service's budgets and is given, per value of that
// attribute, a ticket that names the budget the work is counted against. A
// ticket is stable for a value (the same bundle identifier gets the same one in
// every run) and is a plain word of letters, digits and dots, so it may name a
// URL session and its file.

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

enum PSBudgetAttributeType : int {
    PSBudgetAttributeTypeBundleIdentifier = 2,
};

enum PSBudget : int {
    PSBudgetEnergy = 1,
    PSBudgetNetwork = 2,
};

class PSBudgetService {
public:
    // One per client number, made on first use and kept for the process.
    static PSBudgetService* serviceForClient(int client);

    int client() const noexcept { return _client; }
    // Counts work of the attribute against a budget.
    void associateAttribute_withBudget(PSBudgetAttributeType attribute, PSBudget budget);
    bool isAttribute_associatedWithBudget(PSBudgetAttributeType attribute, PSBudget budget) const;
    // The ticket of one value of an attribute: "" for an empty value or an attribute with no budget.
    std::string representationForAttribute_value(PSBudgetAttributeType attribute, std::string_view value) const;

private:
    explicit PSBudgetService(int client) : _client(client) {}
    int _client;
    mutable std::mutex _lock;
    std::set<std::pair<int, int>> _associations;
};
