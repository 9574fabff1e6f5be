// ZQGraticuleLibrary.cpp: the latitude/longitude pattern formatter comes with the position formatters.
