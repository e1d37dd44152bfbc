// OTIO's times and rates.
#include "otio_schema.h"

namespace otio {

std::string_view SchemaName(std::string_view schema) {
    const size_t dot = schema.rfind('.');
    return dot == std::string_view::npos ? schema : schema.substr(0, dot);
}

double FramesAt(const RationalTime& time, double rate) {
    if (time.rate == rate || time.rate <= 0) return time.value;
    return time.value * rate / time.rate;
}

double ExactRate(uint32_t nominal) {
    switch (nominal) {
    case 2398:
        return 24000.0 / 1001.0;
    case 2997:
        return 30000.0 / 1001.0;
    case 5994:
        return 60000.0 / 1001.0;
    default:
        return nominal / 100.0;
    }
}

std::optional<uint32_t> NominalOf(double rate) {
    static const uint32_t NOMINALS[] = {2398, 2400, 2500, 2997, 3000, 5000, 5994, 6000, 10000};
    for (uint32_t nominal : NOMINALS)
        if (std::fabs(rate - ExactRate(nominal)) < 0.001) return nominal;
    // 23.976 and 29.97 as some writers round them.
    for (uint32_t nominal : {2398u, 2997u, 5994u})
        if (std::fabs(rate * 100 - nominal) < 0.6) return nominal;
    return std::nullopt;
}

} // namespace otio
