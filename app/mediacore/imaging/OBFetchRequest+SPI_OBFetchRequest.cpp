#include "app/mediacore/imaging/OBFetchRequest+SPI_OBFetchRequest.h"

#include "platform/persist/OBFetchRequest.h"

void spi_setPropertiesToGroupBy(OBFetchRequest* request, std::vector<std::string> properties) {
    if (request) request->setPropertiesToGroupBy(std::move(properties));
}
