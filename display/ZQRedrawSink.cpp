// ZQRedrawSink.cpp: the interface's destructor.
#include "display/ZQRedrawSink.hpp"

ZQRedrawSink::~ZQRedrawSink() = default;
