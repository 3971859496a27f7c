#include "window/qt/file_system_text.hpp"

#include <type_traits>

#include "platform/file_system.hpp"
#include "utf8.hpp"

namespace corvalen::window {

namespace {

constexpr bool kWideNames = std::is_same_v<std::filesystem::path::value_type, wchar_t>;

// Where a byte that is not part of valid UTF-8 is kept: U+DC00 plus the byte (always 0x80 or
// above, as every byte below is a character of its own). A well-formed sequence never decodes
// to a surrogate, so no character of a name can be taken for a kept byte.
constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// One of these serves each kind of system; the other stays unused there.

[[maybe_unused]] std::string bytesOf(const std::string& native) { return native; }
[[maybe_unused]] std::string bytesOf(const std::wstring& native) {
    return QString::fromStdWString(native).toUtf8().toStdString();
}

}  // namespace

QString decodeKeepingBytes(const std::string& bytes) {
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8At(bytes, at, codePoint);
        if (length == 0) {
            text +=
                QChar(static_cast<char16_t>(kKeptByteBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        text += QString::fromUcs4(&codePoint, 1);
        at += length;
    }
    return text;
}

std::string encodeKeepingBytes(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (isKeptByte(unit)) {
            bytes += static_cast<char>(unit - kKeptByteBase);
        } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
                   QChar::isLowSurrogate(text[i + 1].unicode())) {
            appendUtf8(QChar::surrogateToUcs4(unit, text[i + 1].unicode()), bytes);
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            appendUtf8(QChar::ReplacementCharacter, bytes);
        } else {
            appendUtf8(unit, bytes);
        }
    }
    return bytes;
}

QString displayText(const QString& text) {
    QString shown = text;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (isKeptByte(shown[i].unicode())) shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

std::filesystem::path toFileSystemPath(const QString& path) {
    if constexpr (kWideNames) {
        return std::filesystem::path(path.toStdWString());
    } else {
        return std::filesystem::path(encodeKeepingBytes(path));
    }
}

QString fromFileSystemPath(const std::filesystem::path& path) {
    return fromPlatformText(bytesOf(path.native()));
}

QString currentFolder() { return fromPlatformText(platform::currentFolder()); }

QString usableFolder(const QString& folder) {
    return fromPlatformText(platform::usableFolderPath(toPlatformText(folder)));
}

std::string nameBytes(const std::filesystem::path& name) { return bytesOf(name.native()); }

QString fromPlatformText(const std::string& text) {
    return kWideNames ? QString::fromUtf8(QByteArray::fromStdString(text))
                      : decodeKeepingBytes(text);
}

std::string toPlatformText(const QString& text) {
    return kWideNames ? text.toUtf8().toStdString() : encodeKeepingBytes(text);
}

}  // namespace corvalen::window
