#pragma once
// The text rep category's line operations, defined beside its other operations.
class RVAccessibilitySafeCategoryDefinition;

void rvaxDefineRVWPRepLineOperations(RVAccessibilitySafeCategoryDefinition& d);
