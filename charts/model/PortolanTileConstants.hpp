// PortolanTileConstants.hpp: the panel, tile and palette constants now live in
// the library's one constants header; this header remains for the files that
// still include it.
#pragma once

#include "charts/model/PortolanConstants.hpp"
