#include "window/qt/file_system_text.hpp"

#include <type_traits>

#include "platform/file_system.hpp"

namespace corvalen::window {

namespace {

constexpr bool kWideNames = std::is_same_v<std::filesystem::path::value_type, wchar_t>;

// Where a byte that is not part of valid UTF-8 is kept: U+DC00 plus the byte (always 0x80 or
// above, as every byte below is a character of its own).
constexpr char16_t kKeptByteBase = 0xDC00;

bool isKeptByte(char16_t unit) { return unit >= 0xDC80 && unit <= 0xDCFF; }

// The length of the well-formed UTF-8 sequence at `at` and its code point, or 0 when the byte
// there starts none. Overlong forms, surrogates and values above U+10FFFF are not well formed,
// so no sequence can decode to a kept byte's stand-in.
std::size_t decodeSequence(const std::string& bytes, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(i);
        if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    return length;
}

void appendUtf8(char32_t codePoint, std::string& out) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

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
        const std::size_t length = decodeSequence(bytes, at, codePoint);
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
