#include "vcl/files.h"

#include "gdi/filewrite.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace vcl {

namespace {

// The name as the user chose it, made absolute but not resolved any further.
String fullPath(const String& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    String cwd(4096, '\0');
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        if (errno != ERANGE)
            return path;
        cwd.resize(cwd.size() * 2);
    }
    cwd.resize(cwd.find('\0'));
    return (cwd == "/" ? cwd : cwd + "/") + path;
}

// The system's description of an errno, as a clause the message ends with.
String reason(int error) {
    String text = std::generic_category().message(error);
    const auto end = text.find_last_not_of(" \r\n.");
    text.erase(end == String::npos ? 0 : end + 1);
    return text;
}

} // namespace

void SaveBytesToFile(const String& path, const std::vector<std::uint8_t>& bytes) {
    const gdi::WriteResult result = gdi::writeFileSafely(path, bytes);
    switch (result.stage) {
    case gdi::WriteStage::Done:
        return;
    case gdi::WriteStage::Create:
        throw EFCreateError("Cannot create file \"" + fullPath(path) + "\". " +
                            reason(result.error));
    case gdi::WriteStage::Write:
        throw EWriteError("Stream write error");
    }
}

} // namespace vcl
