// sample_chart_database: writes the sample chart database (two publishers'
// services, three charts with chart-like tiles, one of them with an inset
// plan) where the program looks for its chart databases under a data folder,
// and the settings that open its large chart at launch under a settings
// folder. scripts/run --demo runs it on a scratch folder and starts the
// program there, so the user's own charts and settings stay untouched.
//
//   sample_chart_database <data folder> <settings folder>
//   XDG_DATA_HOME=<data folder> XDG_CONFIG_HOME=<settings folder> build/bin/keelhaven
#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/UserDefaults.hpp"
#include "platform/Value.hpp"
#include "testing/ChartDatabaseFixtures.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sample_chart_database <data folder> <settings folder>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path support = fs::path(argv[1]) / "Keelhaven";  // the Application Support folder
  const kh::fixtures::WrittenChartDatabase written =
      kh::fixtures::writeChartDatabase(kh::fixtures::sampleChartDatabase(), support);

  kh::UserDefaults settings(fs::path(argv[2]) / "Keelhaven");
  kh::Array countries;
  for (const auto& [country, folder] : written.publisherFolders) countries.emplace_back(country);
  settings.setObject(kh::Value(std::move(countries)), "activeCountries");
  settings.setBool(true, "chartStubsOK");  // the stubs are written whole: no rebuild
  settings.setObject(
      kh::Value(kh::Dictionary{{"chartNumber", kh::Value("2045")}, {"country", kh::Value("GB")}}),
      "lastChart");
  settings.setBool(true, "lastChartShouldOpenAtLaunch");
  if (!settings.synchronize()) {
    std::fprintf(stderr, "sample_chart_database: the settings could not be written\n");
    return 1;
  }
  std::printf("Sample chart database in %s\n", support.string().c_str());
  return 0;
}
