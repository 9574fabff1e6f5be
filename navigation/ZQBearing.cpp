// ZQBearing.cpp: a plain value; everything is inline in the header.
#include "navigation/ZQBearing.hpp"
