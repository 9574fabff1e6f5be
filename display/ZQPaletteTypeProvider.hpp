// ZQPaletteTypeProvider.hpp: the chart palette in use (1 day, 2 dusk, 3
// night), as the big crosshair cursor reads it to stay visible on the chart.
// The chart selector provides it; until then ZQDefaultPaletteType answers 1.
#pragma once

class ZQPaletteTypeProvider {
 public:
  virtual ~ZQPaletteTypeProvider() = default;
  virtual int paletteType() const = 0;
};

class ZQDefaultPaletteType : public ZQPaletteTypeProvider {
 public:
  int paletteType() const override { return paletteType_; }
  void setPaletteType(int value) { paletteType_ = value; }

 private:
  int paletteType_ = 1;
};
