// LivePlaceholder.cpp: live navigation and AIS display, not built yet.
