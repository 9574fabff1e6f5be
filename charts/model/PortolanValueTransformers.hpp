// PortolanValueTransformers.hpp: registers Portolan's eight value converters
// by their class names, in the order the chart-database controller registers
// them when it is created: the chart status text, status image and can-open
// converters, the chart-service and operation status texts of the chart
// manager, and the date, notice-number and catalogue-date converters.
#pragma once

#include <array>
#include <string_view>

namespace kh {

inline constexpr std::array<std::string_view, 8> kPortolanValueTransformerNames = {
    "ZQARCSStatusTextTransformer", "ZQHCRFStatusImageVT",     "ZQARCSStatusCanOpenTransformer",
    "ZQHCRFChartServiceStatusVT",  "ZQHCRFOperationStatusVT", "ZQARCSDateTransformer",
    "ZQARCSNMTransformer",         "ZQARCSCatalogueDateVT",
};

/// Registers one instance of each under its name (again: replaces them).
void registerPortolanValueTransformers();

}  // namespace kh
