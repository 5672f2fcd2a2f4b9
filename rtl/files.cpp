#include "rtl/files.h"

#include "rtl/filewrite.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace rtl {

namespace {

// The name as the user chose it, made absolute but not resolved any further.
String fullPath(const String& path) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.string();
}

// The system's description of an errno, as a clause the message ends with.
String reason(int error) {
    if (error == kCannotKeepOldBytes)
        return "It must be written over in place, which this disk or share could not undo "
               "if the write failed";
    String text = std::generic_category().message(error);
    const auto end = text.find_last_not_of(" \r\n.");
    text.erase(end == String::npos ? 0 : end + 1);
    return text;
}

} // namespace

void SaveBytesToFile(const String& path, const std::vector<std::uint8_t>& bytes,
                     std::chrono::milliseconds waitLimit) {
    // One save at a time: two written in place into one file or pipe would
    // mix their bytes. One started meanwhile waits for this one to end.
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> turn(oneAtATime);
    const rtl::WriteResult result = rtl::writeFileSafely(path, bytes, waitLimit);
    switch (result.stage) {
    case rtl::WriteStage::Done:
        return;
    case rtl::WriteStage::Create: {
        const String head = "Cannot create file \"", full = fullPath(path);
        throw EFCreateError(head + full + "\". " + reason(result.error),
                            {{head.size(), head.size() + full.size()}});
    }
    case rtl::WriteStage::Write:
        throw EWriteError("Stream write error");
    case rtl::WriteStage::Damaged:
        throw EWriteError("Stream write error. The file's old content could not be put back");
    }
}

} // namespace rtl
