// ZQWptRteTrkAC.hpp: the array controller behind the lists of waypoints,
// routes and regions. It shows the objects that lie on the open chart (when
// filtersByOnChart is on) and whose name contains the search string, ignoring
// case (Unicode case folding, so "île" finds "ÎLE DE SEIN"); an object
// without a name matches no search. The kept objects keep their order and are
// then sorted by the sort descriptors.
//
// Setting searchString or filtersByOnChart does not rearrange by itself;
// search() (the search field's action) sets the string and rearranges.
//
// Example:
//   ZQWptRteTrkAC waypoints;
//   waypoints.bindContent(...);          // the planning layer's waypoint list
//   waypoints.setFiltersByOnChart(true);
//   waypoints.search("ne");               // "Needles", "Nab Tower" on the chart
#pragma once

#include <string>
#include <string_view>

#include "platform/ArrayController.hpp"

class ZQWptRteTrkAC : public kh::ArrayController {
 public:
  std::string className() const override { return "ZQWptRteTrkAC"; }

  /// Takes the text as the search string and rearranges.
  void search(std::string_view text);
  std::vector<kh::ObjectPtr> arrangeObjects(
      const std::vector<kh::ObjectPtr>& objects) const override;

  // Observable under their own names.
  const std::string& searchString() const { return searchString_; }
  void setSearchString(std::string value);
  bool filtersByOnChart() const { return filtersByOnChart_; }
  void setFiltersByOnChart(bool value);

  kh::Value valueForKey(std::string_view key) const override;
  bool setValueForKey(std::string_view key, const kh::Value& value) override;

 private:
  std::string searchString_;
  bool filtersByOnChart_ = false;
};
