/*
 * Compares the key with five constants in turn and returns a pointer into this struct, not a copy,
 * so the struct must outlive it.
 */
#include "charts/model/ZQARCSRawChartData.hpp"

#include "charts/model/PortolanConstants.hpp"

const kh::Bytes* ZQARCSRawChartData::dataForKey(std::string_view key) const {
  const std::optional<kh::Bytes>* file = nullptr;
  if (key == ZQDCHR)
    file = &CHR;
  else if (key == ZQDLOR)
    file = &LOR;
  else if (key == ZQDCHI)
    file = &CHI;
  else if (key == ZQDLOI)
    file = &LOI;
  else if (key == ZQDPAL)
    file = &PAL;
  return file != nullptr && file->has_value() ? &**file : nullptr;
}
