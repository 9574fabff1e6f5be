// ZQRolloverButtonCell.hpp: an image button that lights up under the mouse:
// the callout labels' buttons, the tidal-diamond buttons and some buttons of
// the main window. It has no border and no title; it shows its image, and its
// rollover image while the mouse is inside it (a toggle whose state follows
// the mouse), never scaled. While the mouse is inside, the arrow cursor shows
// over it whatever the view under it asks for.
//
// Example:
//   auto* button = new ZQRolloverButtonCell(parent);
//   button->setImages(clear, clearHighlighted);
//   QObject::connect(button, &QAbstractButton::clicked, [&] { dismiss(); });
#pragma once

#include <QAbstractButton>
#include <QImage>

class ZQRolloverButtonCell : public QAbstractButton {
  Q_OBJECT

 public:
  explicit ZQRolloverButtonCell(QWidget* parent = nullptr);

  /// The image, and the one shown while the mouse is inside (state on).
  void setImages(const QImage& image, const QImage& rolloverImage);
  const QImage& image() const { return image_; }
  const QImage& alternateImage() const { return alternateImage_; }
  /// The image being shown.
  const QImage& shownImage() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void nextCheckState() override {}  // the state follows the mouse, not clicks

 private:
  QImage image_;
  QImage alternateImage_;
};
