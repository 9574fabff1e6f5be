#include "platform/ValueTransformer.hpp"

namespace kh {
ValueTransformer::~ValueTransformer() = default;
Value ValueTransformer::reverseTransformedValue(const Value&) const {
  return Value();
}
void ValueTransformer::setValueTransformerForName(std::shared_ptr<ValueTransformer>,
                                                  std::string_view) {}
std::shared_ptr<ValueTransformer> ValueTransformer::valueTransformerForName(std::string_view) {
  return nullptr;
}
std::vector<std::string> ValueTransformer::valueTransformerNames() {
  return {};
}
}  // namespace kh
