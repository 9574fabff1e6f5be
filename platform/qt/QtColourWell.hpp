// QtColourWell.hpp: a button showing a colour as a swatch (over a checkered
// ground, so a translucent colour shows as such); clicking it opens the
// colour chooser with its opacity control, and a colour the user picks is
// announced by colourPicked. Bindings (QtBinding) set and read it.
#pragma once

#include <QColor>
#include <QPushButton>

namespace kh {

class QtColourWell : public QPushButton {
  Q_OBJECT

 public:
  explicit QtColourWell(QWidget* parent = nullptr);

  QColor colour() const { return colour_; }
  /// Shows the colour; announces nothing.
  void setColour(const QColor& colour);
  /// As if the user had picked the colour in the chooser: shows it and
  /// announces it (the chooser calls it; tests too).
  void pickColour(const QColor& colour);

 signals:
  void colourPicked(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void openChooser();
  QColor colour_ = Qt::black;
};

}  // namespace kh
