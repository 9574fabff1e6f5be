// PortolanModel.cpp: the raster-chart model of Portolan; its classes sit beside this file.
