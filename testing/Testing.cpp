// Testing.cpp: test-only helpers sit beside this file.
