// ZQARCSChartNote.cpp: the note is a plain record; its reader is in
// ZQARCSPanelReader.cpp.
#include "charts/model/ZQARCSChartNote.hpp"
