/*
 * Runs the colour dialog and converts between the two colour types. The opacity choice is one flag
 * for the whole process, read at each run, so it must be set before a panel opens.
 */
#include "shell/ZQColourPanel.hpp"

#include <QColorDialog>

#include "platform/RunLoop.hpp"

namespace {
bool gShowsAlpha = false;
}  // namespace

void ZQColourPanel::setShowsAlpha(bool shows) {
  gShowsAlpha = shows;
}

bool ZQColourPanel::showsAlpha() {
  return gShowsAlpha;
}

std::optional<kh::Color> ZQColourPanel::chooseColour(const kh::Color& from,
                                                     const std::string& title, QWidget* parent) {
  const kh::Color c = from.clamped();
  QColorDialog::ColorDialogOptions options;
  if (gShowsAlpha) options |= QColorDialog::ShowAlphaChannel;
  kh::RunLoop::ModeScope modal(kh::RunLoop::main(), kh::kModalPanelRunLoopMode);
  // getColor blocks until the dialog closes, with the mode scope above still in force, and a
  // cancel comes back as an invalid colour.
  const QColor chosen = QColorDialog::getColor(QColor::fromRgbF(c.red, c.green, c.blue, c.alpha),
                                               parent, QString::fromStdString(title), options);
  if (!chosen.isValid()) return std::nullopt;
  return kh::Color::rgb(chosen.redF(), chosen.greenF(), chosen.blueF(), chosen.alphaF());
}
