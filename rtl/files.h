#pragma once
// Writing files, with the errors the user is shown.

#include "rtl/sysutils.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace rtl {

// Replaces or creates the file `path` with `bytes`; a failure leaves an
// existing file as it was. Raises EFCreateError
// "Cannot create file "FULL PATH". REASON" when no file can be made under the
// name, EWriteError "Stream write error" when the bytes cannot be written,
// including by a pipe or device that has not taken them within `waitLimit`.
// Saves from several threads run one at a time; the wait counts from a
// save's own turn.
void SaveBytesToFile(const String& path, const std::vector<std::uint8_t>& bytes,
                     std::chrono::milliseconds waitLimit);

} // namespace rtl
