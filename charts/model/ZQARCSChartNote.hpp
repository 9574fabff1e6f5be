// ZQARCSChartNote.hpp: one note of a chart's panel (a rectangle of the raster
// with a type code: a caution, a source diagram, the SDD inset...), read from
// the panel group's note file nNN.
#pragma once

#include <memory>
#include <string>

#include "charts/model/BezierPath.hpp"
#include "platform/Object.hpp"

class ZQARCSChartNote : public kh::Object {
 public:
  std::string className() const override { return "ZQARCSChartNote"; }

  /// The note's rectangle in HR pixels, y upwards.
  const std::shared_ptr<kh::BezierPath>& notePath() const { return notePath_; }
  void setNotePath(std::shared_ptr<kh::BezierPath> value) { notePath_ = std::move(value); }
  /// Two-character type code, as stored.
  const std::string& noteType() const { return noteType_; }
  void setNoteType(std::string value) { noteType_ = std::move(value); }
  /// One-character flag, as stored.
  const std::string& noteObscures() const { return noteObscures_; }
  void setNoteObscures(std::string value) { noteObscures_ = std::move(value); }
  /// The type's text from the note code table; empty when it has none.
  const std::string& typeString() const { return typeString_; }
  void setTypeString(std::string value) { typeString_ = std::move(value); }
  /// The text of the type's category (its first letter); empty when none.
  const std::string& categoryString() const { return categoryString_; }
  void setCategoryString(std::string value) { categoryString_ = std::move(value); }
  /// Left empty by the note reader.
  const std::string& panelTitle() const { return panelTitle_; }
  void setPanelTitle(std::string value) { panelTitle_ = std::move(value); }

 private:
  std::shared_ptr<kh::BezierPath> notePath_;
  std::string noteType_;
  std::string noteObscures_;
  std::string typeString_;
  std::string categoryString_;
  std::string panelTitle_;
};
