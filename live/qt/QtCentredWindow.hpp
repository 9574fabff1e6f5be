// QtCentredWindow.hpp: shows a window of the live side centred on the
// primary screen, in front, as the key window (the segment window and the
// countdown alert open so).
#pragma once

class QWidget;

void showCentredInFront(QWidget& window);
