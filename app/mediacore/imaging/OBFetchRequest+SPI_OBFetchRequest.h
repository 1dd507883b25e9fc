#pragma once
// The fetch-request class's "SPI_OBFetchRequest".

#include <string>
#include <vector>

class OBFetchRequest;

// "spi_setPropertiesToGroupBy:": the request's own group-by setter.
void spi_setPropertiesToGroupBy(OBFetchRequest* request, std::vector<std::string> properties);
