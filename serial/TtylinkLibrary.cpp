// TtylinkLibrary.cpp: the serial-device library; its sources sit beside this file.
