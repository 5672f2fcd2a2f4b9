#pragma once
// Writing files, with the errors the user is shown.

#include "rtl/sysutils.h"

#include <cstdint>
#include <vector>

namespace vcl {

// Replaces or creates the file `path` with `bytes`; a failure leaves an
// existing file as it was. Raises EFCreateError
// "Cannot create file "FULL PATH". REASON" when no file can be made under the
// name, EWriteError "Stream write error" when the bytes cannot be written.
void SaveBytesToFile(const String& path, const std::vector<std::uint8_t>& bytes);

} // namespace vcl
