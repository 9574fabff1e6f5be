// PortolanInstall.cpp: chart installation, not built yet.
