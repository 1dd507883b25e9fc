#include "platform/system/PSBudgetService.h"

#include <gtest/gtest.h>

TEST(PSBudgetService, ATicketNeedsABudgetAndIsStablePlainAndOwnToItsValueAndClient) {
    // Services live for the process: each run of the test takes clients of its own.
    static int runs = 0;
    const int client = 27 + 2 * runs++;
    PSBudgetService* service = PSBudgetService::serviceForClient(client);
    EXPECT_EQ(PSBudgetService::serviceForClient(client), service);
    EXPECT_EQ(service->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "com.example.app"), "");
    service->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetEnergy);
    service->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetNetwork);
    EXPECT_TRUE(service->isAttribute_associatedWithBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetNetwork));
    std::string ticket = service->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "com.example.app");
    EXPECT_EQ(ticket, service->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "com.example.app"));
    EXPECT_NE(ticket, service->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "com.example.other"));
    EXPECT_EQ(service->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, ""), "");
    // A hostile value still gives a plain word.
    std::string odd = service->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "../x/\n");
    for (char c : ticket + odd) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '.') << ticket << " " << odd;
    PSBudgetService* other = PSBudgetService::serviceForClient(client + 1);
    other->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetEnergy);
    other->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetNetwork);
    EXPECT_NE(other->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "com.example.app"), ticket);
}
