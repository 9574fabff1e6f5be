// DisplayPlaceholder.cpp: chart display and chart selection, not built yet.
