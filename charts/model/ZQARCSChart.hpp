// ZQARCSChart.hpp: one HCRF raster chart.
//
// The same class serves two roles. As an entry of a chart database (a chart
// stub) it holds the chart's identity, its header fields (read from its HDR
// file by populateHeaderForChart), its catalogue records, its chart service
// and its status; entries are archived into the chart-stub database. When a
// chart is opened, chartWithChartKernel makes a fresh copy of the entry that
// the chart opener fills with panels and decoded tiles. The application's open
// chart ZQChart derives from this class: the fields are protected so that it
// can reach them, and copyKernelFrom_ is the copy both use.
//
// Pixel points are HR (high resolution) or LR pixels with y counted upwards;
// positions are seconds of arc, x the longitude. Panel index -1 is the SDD
// inset (HR only), -2 no panel.
//
// Example:
//   auto entry = std::make_shared<ZQARCSChart>();
//   if (ZQARCSChart::populateHeaderForChart(entry.get(), &hdrBytes)) ...
//   auto opened = ZQARCSChart::chartWithChartKernel(*entry);
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "charts/model/BezierPath.hpp"
#include "platform/Codable.hpp"
#include "platform/FolderListings.hpp"
#include "platform/Geometry.hpp"
#include "platform/IndexSet.hpp"
#include "platform/KeyedArchiver.hpp"
#include "platform/KeyedUnarchiver.hpp"
#include "platform/Object.hpp"
#include "platform/Value.hpp"

class ZQARCSCatalogueEntry;
class ZQARCSChartNote;
class ZQARCSPanel;
class ZQARCSTile;
class ZQHCRFPublisher;
class ZQHCRFChartService;

class ZQARCSChart : public kh::Object, public kh::Codable {
 public:
  ZQARCSChart();
  ZQARCSChart(const ZQARCSChart&) = delete;
  ZQARCSChart& operator=(const ZQARCSChart&) = delete;
  ~ZQARCSChart() override;

  std::string className() const override { return "ZQARCSChart"; }

  // --- Archiving (chart-stub databases) -------------------------------------
  std::string archiveClassName() const override { return "ZQARCSChart"; }
  /// Writes the archived keys in their order: chartNumber, catEntryCurrent,
  /// updatedTiles, country, title (getter value), fileIssueDate, ...,
  /// explanatoryText.
  void encodeWithCoder(kh::KeyedArchiver& coder) const override;
  /// Reads the archived keys back (absent keys give empty or 0). A chart number
  /// that is not 1 to 8 letters and digits fails the decode (logged), since it
  /// would become a path component.
  static kh::ObjectPtr initWithCoder(kh::KeyedUnarchiver& coder);
  /// Registers ZQARCSChart and the catalogue record classes with the archive
  /// registry (idempotent; also done on first construction).
  static void registerArchiveClasses_();
  /// The class names a chart-stub database may hold.
  static const kh::AllowedClasses& archiveClasses_();

  // --- Copy for opening -----------------------------------------------------
  /// A new chart copying the entry's identity, header fields, catalogue
  /// records, status, publisher, service and verification status (objects are
  /// shared, not duplicated), with isOpen NO and no panels, tiles or marks.
  static std::shared_ptr<ZQARCSChart> chartWithChartKernel(const ZQARCSChart& kernel);

  // --- Header (HDR file) ----------------------------------------------------
  /// Fills the chart's header fields from its HDR file. False, changing
  /// nothing, for a null chart or data, a file too short for the two header
  /// records, a chart number that is not 1 to 8 letters and digits, or a scale
  /// factor a of 0 (each logged except the null arguments).
  static bool populateHeaderForChart(ZQARCSChart* chart, const kh::Bytes* data);

  // --- File locations (a null volume means the chart database on disk) -------
  /// The chart folder: on a volume RASCHTS/<group>/<number> looked up ignoring
  /// case (nullopt when missing); on disk <service folder>/<country>/<group>/
  /// <number> as pathOnDisk finds it, or as built when it isn't there. *exists
  /// is set when a path was found (volume) or the folder is there (disk).
  /// nullopt for a chart number that is not valid.
  std::optional<std::filesystem::path> pathOnVolume(const std::filesystem::path* volume,
                                                    bool* exists) const;
  /// The file <number>.<extension> in the chart folder, found likewise.
  std::optional<std::filesystem::path> pathForFileWithExtension(
      std::string_view extension, const std::filesystem::path* volume) const;
  std::optional<kh::Bytes> dataFromFileWithExtension(std::string_view extension,
                                                     const std::filesystem::path* volume) const;
  /// The one way a chart's names are found in its chart database: the chart
  /// folder (empty extension) or its file <number>.<extension>, matched
  /// without regard to case below the service folder ("gb/0000/1101/1101.chr"
  /// for GB/0000/1101/1101.CHR), as a database copied by hand may spell them.
  /// The folder check, the status, verification and the opener's reading all
  /// go through it. nullopt when it isn't there.
  /// With lookups, what one chart learns of the disk serves the next (a pass
  /// over all the entries lists each folder once).
  struct DiskLookups;
  std::optional<std::filesystem::path> pathOnDisk(std::string_view extension = {},
                                                  DiskLookups* lookups = nullptr) const;
  std::optional<kh::Bytes> headerOnVolume(const std::filesystem::path* volume) const;
  /// The publisher's CHART.CAT and PLAN.CAT on disk.
  std::shared_ptr<const kh::Bytes> chartCatalogueHD() const;
  std::shared_ptr<const kh::Bytes> planCatalogueHD() const;
  /// Lists the chart folder on the volume: *newVersion when an entry's
  /// extension is CHR, *update when one is UPR (case ignored). Both false with
  /// no volume or no folder. Either pointer may be null.
  void cdAtPath(const std::filesystem::path* volume, bool* newVersion, bool* update) const;

  // --- Panel lookups (opened copies) ----------------------------------------
  std::shared_ptr<ZQARCSPanel> panelAtIndex(std::int32_t index) const;
  std::int32_t panelForXYHighRes(kh::Point point) const;
  std::int32_t panelForXYLowRes(kh::Point point) const;
  kh::Point lonLatForXYHighRes(kh::Point point, std::int32_t panelIndex) const;
  kh::Point lonLatForXYLowRes(kh::Point point, std::int32_t panelIndex) const;
  kh::Rect chartRectHR() const;
  kh::Rect chartRectLR() const;

  // --- Panel and note files (ZQARCSChart+Panels.cpp) ------------------------
  /// The chart's panels from its panel and note files, in file-number order,
  /// read with the shared controller's code tables; nullopt for a missing
  /// panel list or a panel file cut short.
  static std::optional<std::vector<std::shared_ptr<ZQARCSPanel>>> panelsForChart(
      ZQARCSChart& chart, const std::vector<kh::Bytes>* panelData,
      const std::vector<kh::Bytes>* noteData);
  /// The notes of one note file for the panel; nullopt for missing data.
  static std::optional<std::vector<std::shared_ptr<ZQARCSChartNote>>> notesForPanel(
      const ZQARCSPanel& panel, ZQARCSChart& chart, const kh::Bytes* data);

  // --- Status and verification (ZQARCSChart+Status.cpp) ----------------------
  // The status says whether the chart's folder is on disk, how current the
  // chart is against its publisher's disk catalogue, and whether its data
  // passed verification:
  //   2100 not on disk          2198/2199 NZMariner not on disk (installing / not)
  //   2202 unknown service      2249 update service, may be updatable
  //   2230 + nmStatus           services 2, 4 (and 6, mapped to 2260/2279)
  //   500 verified, 501-533     a verification failure: 500 + 10 (raster damaged)
  //                             + 20 (index damaged) + 1 (raster differs from
  //                             the catalogue) + 2 (index differs); 530 + 2 no
  //                             Update CD record, 530 + 3 unknown operation type.
  // A chart can be opened when its status is at least 2241 (kChartStatusOpenable).
  // A CHR or CHI file that is missing on disk or shorter than its four-byte CRC
  // counts as damaged (and as differing from a catalogue checksum, when there
  // is one), so a chart without its files fails verification.

  /// The status now; verifies the chart's files first when verify is true
  /// and the chart has not been verified in this run.
  std::int32_t statusWithVerification(bool verify);
  /// The same when whether the chart's folder exists on disk is known
  /// already (the status pass finds it for all entries at once).
  std::int32_t statusWithFolderOnDisk_(bool folderExists, bool verify);
  /// The currency of a chart of service 2, 4 or 6, as an amount added to 2230.
  std::int32_t nmStatus() const;
  /// Verifies the CHR and CHI files against their own CRC and the catalogue's
  /// checksums, gathered by the shared controller's getChecksumsForChart (type
  /// 4: the record the chart was installed or updated from; type 3: the
  /// Update CD now inserted), and sets verificationStatus.
  void verifyForOperationType(std::int32_t operationType);
  bool isInstallable() const;
  bool isUpdateable() const;
  bool isVerifiable() const;
  bool isRemovable() const;

  // --- Derived values -------------------------------------------------------
  /// The stored title, or while none is stored the disk catalogue record's.
  std::string title() const;
  /// The title as stored (nullopt while none is set; an empty title is set).
  const std::optional<std::string>& storedTitle_() const { return title_; }
  std::string latestNMForDisplay() const;
  std::string updatedToForDisplay() const;
  std::string chartNumberForSorting() const;
  /// True for an empty text, or when title, chart number or latest notice
  /// contains it ignoring ASCII case.
  bool containsSearchString(std::string_view text) const;

  // --- Accessors ------------------------------------------------------------
  const std::shared_ptr<ZQARCSCatalogueEntry>& catEntryCurrent() const { return catEntryCurrent_; }
  void setCatEntryCurrent(std::shared_ptr<ZQARCSCatalogueEntry> value);
  const kh::IndexSet& updatedTiles() const { return updatedTiles_; }
  void setUpdatedTiles(kh::IndexSet value);
  const std::shared_ptr<ZQARCSCatalogueEntry>& catEntryCat() const { return catEntryCat_; }
  void setCatEntryCat(std::shared_ptr<ZQARCSCatalogueEntry> value);
  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t value);
  bool isOpen() const { return isOpen_; }
  void setIsOpen(bool value);
  bool marked() const { return marked_; }
  void setMarked(bool value);
  const std::string& cdName() const { return cdName_; }
  void setCdName(std::string value);
  const std::shared_ptr<ZQHCRFPublisher>& publisher() const { return publisher_; }
  void setPublisher(std::shared_ptr<ZQHCRFPublisher> value);
  const std::shared_ptr<ZQHCRFChartService>& chartService() const { return chartService_; }
  void setChartService(std::shared_ptr<ZQHCRFChartService> value);
  const std::string& chartNumber() const { return chartNumber_; }
  void setChartNumber(std::string value);
  const std::string& fileIssueDate() const { return fileIssueDate_; }
  void setFileIssueDate(std::string value);
  const std::string& paperEditionDate() const { return paperEditionDate_; }
  void setPaperEditionDate(std::string value);
  std::int32_t nInsetPlans() const { return nInsetPlans_; }
  void setNInsetPlans(std::int32_t value);
  const std::string& versionHCRF() const { return versionHCRF_; }
  void setVersionHCRF(std::string value);
  const std::string& latestNMBase() const { return latestNMBase_; }
  void setLatestNMBase(std::string value);
  void setTitle(std::optional<std::string> value);
  const std::string& intChartNumber() const { return intChartNumber_; }
  void setIntChartNumber(std::string value);
  const std::string& intProducer1CountryCode() const { return intProducer1CountryCode_; }
  void setIntProducer1CountryCode(std::string value);
  const std::string& intProducer2CountryCode() const { return intProducer2CountryCode_; }
  void setIntProducer2CountryCode(std::string value);
  double hiLoScaleFactor() const { return hiLoScaleFactor_; }
  void setHiLoScaleFactor(double value);
  std::int32_t xTilesHR() const { return xTilesHR_; }
  void setXTilesHR(std::int32_t value);
  std::int32_t yTilesHR() const { return yTilesHR_; }
  void setYTilesHR(std::int32_t value);
  std::int32_t xTilesLR() const { return xTilesLR_; }
  void setXTilesLR(std::int32_t value);
  std::int32_t yTilesLR() const { return yTilesLR_; }
  void setYTilesLR(std::int32_t value);
  double xPixelsHR() const { return xPixelsHR_; }
  void setXPixelsHR(double value);
  double yPixelsHR() const { return yPixelsHR_; }
  void setYPixelsHR(double value);
  double xPixelsLR() const { return xPixelsLR_; }
  void setXPixelsLR(double value);
  double yPixelsLR() const { return yPixelsLR_; }
  void setYPixelsLR(double value);
  kh::Point sddOrigin() const { return sddOrigin_; }
  void setSddOrigin(kh::Point value);
  double sddScaleFactor() const { return sddScaleFactor_; }
  void setSddScaleFactor(double value);
  const std::string& explanatoryText() const { return explanatoryText_; }
  void setExplanatoryText(std::string value);
  const std::vector<std::shared_ptr<ZQARCSPanel>>& panels() const { return panels_; }
  void setPanels(std::vector<std::shared_ptr<ZQARCSPanel>> value);
  const std::shared_ptr<kh::BezierPath>& panelBorderSDD() const { return panelBorderSDD_; }
  void setPanelBorderSDD(std::shared_ptr<kh::BezierPath> value);
  bool isSheetOfPlans() const { return isSheetOfPlans_; }
  void setIsSheetOfPlans(bool value);
  const std::vector<std::shared_ptr<ZQARCSTile>>& tilesHR() const { return tilesHR_; }
  void setTilesHR(std::vector<std::shared_ptr<ZQARCSTile>> value);
  const std::vector<std::shared_ptr<ZQARCSTile>>& tilesLR() const { return tilesLR_; }
  void setTilesLR(std::vector<std::shared_ptr<ZQARCSTile>> value);
  std::int32_t verificationStatus() const { return verificationStatus_; }
  void setVerificationStatus(std::int32_t value);

  // --- Observation ----------------------------------------------------------
  kh::Value valueForKey(std::string_view key) const override;
  std::vector<std::string> keyPathsForValuesAffectingValueForKey(
      std::string_view key) const override;

 protected:
  /// Copies what chartWithChartKernel copies from the kernel into this chart
  /// (ZQChart fills itself the same way).
  virtual void copyKernelFrom_(const ZQARCSChart& kernel);

  // Fields in declaration order of the chart model.
  std::shared_ptr<ZQARCSCatalogueEntry> catEntryCurrent_;
  kh::IndexSet updatedTiles_;
  std::shared_ptr<ZQARCSCatalogueEntry> catEntryCat_;
  std::int32_t status_ = 0;
  bool isOpen_ = false;
  bool marked_ = false;
  std::string cdName_;
  std::shared_ptr<ZQHCRFPublisher> publisher_;
  std::shared_ptr<ZQHCRFChartService> chartService_;
  std::string chartNumber_;
  std::string fileIssueDate_;
  std::string paperEditionDate_;
  std::int32_t nInsetPlans_ = 0;
  std::string versionHCRF_;
  std::string latestNMBase_;
  std::optional<std::string> title_;
  std::string intChartNumber_;
  std::string intProducer1CountryCode_;
  std::string intProducer2CountryCode_;
  double hiLoScaleFactor_ = 0.0;
  std::int32_t xTilesHR_ = 0;
  std::int32_t yTilesHR_ = 0;
  std::int32_t xTilesLR_ = 0;
  std::int32_t yTilesLR_ = 0;
  double xPixelsHR_ = 0.0;
  double yPixelsHR_ = 0.0;
  double xPixelsLR_ = 0.0;
  double yPixelsLR_ = 0.0;
  kh::Point sddOrigin_;
  double sddScaleFactor_ = 0.0;
  std::string explanatoryText_;
  std::vector<std::shared_ptr<ZQARCSPanel>> panels_;
  std::shared_ptr<kh::BezierPath> panelBorderSDD_;
  bool isSheetOfPlans_ = false;
  std::vector<std::shared_ptr<ZQARCSTile>> tilesHR_;
  std::vector<std::shared_ptr<ZQARCSTile>> tilesLR_;
  std::int32_t verificationStatus_ = 0;
};

/// What a pass over many charts' folders on disk learns once for all of
/// them: the folders' listings and each chart service's folder.
struct ZQARCSChart::DiskLookups {
  kh::FolderListings listings;
  const std::optional<std::filesystem::path>& serviceFolderOf(const ZQHCRFChartService& service);

 private:
  std::map<const ZQHCRFChartService*, std::optional<std::filesystem::path>> serviceFolders_;
};
