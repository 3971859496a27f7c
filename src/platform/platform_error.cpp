#include "platform/platform.hpp"

namespace corvalen::platform {

namespace {

std::string describe(const std::string& operation, const std::string& path,
                     const std::string& reason) {
    std::string text = operation;
    if (!path.empty()) text += " \"" + path + "\"";
    if (!reason.empty()) text += ": " + reason;
    return text;
}

}  // namespace

PlatformError::PlatformError(std::string operation, std::string path, std::string reason)
    : std::runtime_error(describe(operation, path, reason)),
      operation_(std::move(operation)),
      path_(std::move(path)),
      reason_(std::move(reason)) {}

}  // namespace corvalen::platform
