// LookoutLibrary.cpp: the AIS library; its sources sit beside this file.
