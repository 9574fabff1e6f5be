// ZQChartAgreement.hpp: the publisher's terms window controller
// (ZQHCRFAgreementController) as the chart opener sees it.
#pragma once

#include <memory>

class ZQHCRFPublisher;

/// The publisher's terms window controller as the opener sees it.
class ZQChartAgreement {
 public:
  virtual ~ZQChartAgreement() = default;
  /// Whether the publisher's charts may be opened (asking the user once a run).
  virtual bool acceptAgreementForPublisher(const std::shared_ptr<ZQHCRFPublisher>& publisher) = 0;
};
