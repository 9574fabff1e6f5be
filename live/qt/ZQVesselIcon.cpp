// ZQVesselIcon.cpp: loading and turning the vessel pictures.
#include "live/qt/ZQVesselIcon.hpp"

#include <QPainter>
#include <QString>
#include <QTransform>

#include "platform/Resources.hpp"

QImage ZQVesselIcon(const ZQVesselImage& image) {
  if (image.empty()) return {};
  const auto path = kh::pathForResource(image.name, "png", "images");
  if (!path) return {};
  const QImage plain(QString::fromStdString(path->string()));
  if (plain.isNull() || image.turnDegrees == 0.0) return plain;
  return ZQTurnedImage(plain, image.turnDegrees);
}

QImage ZQTurnedImage(const QImage& plain, double degreesClockwise) {
  QImage turned(plain.size(), QImage::Format_ARGB32_Premultiplied);
  turned.fill(Qt::transparent);
  QPainter painter(&turned);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.setOpacity(1.0);
  // Qt's y axis points down, so a positive rotation turns clockwise on
  // screen: a bow drawn pointing up then points along the course.
  const QPointF centre(plain.width() / 2.0, plain.height() / 2.0);
  painter.translate(centre);
  painter.rotate(degreesClockwise);
  painter.translate(-centre);
  painter.drawImage(QPointF(0, 0), plain);
  painter.end();
  return turned;
}
