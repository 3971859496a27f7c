#include "window/file_system_text.hpp"

#include <QFile>
#include <type_traits>

namespace corvalen::window {

namespace {

constexpr bool kWideNames = std::is_same_v<std::filesystem::path::value_type, wchar_t>;

// One of these serves each kind of system; the other stays unused there.

[[maybe_unused]] std::string bytesOf(const std::string& native) { return native; }
[[maybe_unused]] std::string bytesOf(const std::wstring& native) {
    return QString::fromStdWString(native).toUtf8().toStdString();
}

}  // namespace

std::filesystem::path toFileSystemPath(const QString& path) {
    if constexpr (kWideNames) {
        return std::filesystem::path(path.toStdWString());
    } else {
        return std::filesystem::path(QFile::encodeName(path).toStdString());
    }
}

std::string nameBytes(const std::filesystem::path& name) { return bytesOf(name.native()); }

QString fromPlatformText(const std::string& text) {
    const QByteArray bytes = QByteArray::fromStdString(text);
    return kWideNames ? QString::fromUtf8(bytes) : QFile::decodeName(bytes);
}

std::string toPlatformText(const QString& text) {
    return (kWideNames ? text.toUtf8() : QFile::encodeName(text)).toStdString();
}

}  // namespace corvalen::window
