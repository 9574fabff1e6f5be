// ZQLayerViewInterface.cpp: the interface's out-of-line destructor.
#include "display/ZQLayerViewInterface.hpp"

ZQLayerViewInterface::~ZQLayerViewInterface() = default;
