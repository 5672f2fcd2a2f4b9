/*
 * Formats integers in decimal, with a minus sign for negatives only.
 */
#include "vcl/sysutils.h"

namespace vcl {

String IntToStr(std::int32_t value) {
    return std::to_string(value);
}

} // namespace vcl
