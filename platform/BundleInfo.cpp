#include "platform/BundleInfo.hpp"

namespace kh {
const BundleInfo& mainBundleInfo() {
  static BundleInfo info;
  return info;
}
void reloadMainBundleInfo() {}
}  // namespace kh
