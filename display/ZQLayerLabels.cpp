// ZQLayerLabels.cpp: the do-nothing labels of a layer without them.
#include "display/ZQLayerLabels.hpp"

ZQLayerLabels::~ZQLayerLabels() = default;
