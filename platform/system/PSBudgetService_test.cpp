#include "platform/system/PSBudgetService.h"

#include <gtest/gtest.h>

TEST(PSBudgetService, ATicketNeedsABudgetAndIsStablePlainAndOwnToItsValueAndClient) {
    PSBudgetService* service = PSBudgetService::serviceForClient(27);
    EXPECT_EQ(PSBudgetService::serviceForClient(27), service);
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
    PSBudgetService* other = PSBudgetService::serviceForClient(28);
    other->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetEnergy);
    other->associateAttribute_withBudget(PSBudgetAttributeTypeBundleIdentifier, PSBudgetNetwork);
    EXPECT_NE(other->representationForAttribute_value(PSBudgetAttributeTypeBundleIdentifier, "com.example.app"), ticket);
}
