// NavigationLibrary.cpp: the navigation model; its sources sit beside this file.
