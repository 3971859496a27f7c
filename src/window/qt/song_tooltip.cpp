#include "window/qt/song_tooltip.hpp"

#include <QStringList>
#include <optional>

#include "tag_file.hpp"
#include "tag_text.hpp"
#include "window/qt/file_system_text.hpp"

namespace corvalen::window {

namespace {

// Names and tags are data from files: no control character in them acts, and no markup in
// them is read as markup.
QString shown(const QString& text) {
    return QString::fromStdString(showControlCharacters(text.toStdString())).toHtmlEscaped();
}

// "3:05", or "1:02:03" from an hour on.
QString playTime(std::uint64_t milliseconds) {
    const std::uint64_t seconds = milliseconds / 1000;
    const QString minutesAndSeconds =
        QStringLiteral("%1:%2")
            .arg(seconds / 60 % 60, seconds >= 3600 ? 2 : 1, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return seconds >= 3600 ? QStringLiteral("%1:%2").arg(seconds / 3600).arg(minutesAndSeconds)
                           : minutesAndSeconds;
}

}  // namespace

QString songToolTip(const QString& folder, const QString& name) {
    QStringList lines{shown(displayText(name))};
    const std::optional<SongTags> tags =
        readSpcFileTags(toFileSystemPath(folder) / toFileSystemPath(name));
    if (tags) {
        const std::pair<const char*, const std::string&> texts[] = {
            {"Title", tags->title}, {"Game", tags->game}, {"Artist", tags->artist}};
        for (const auto& [label, text] : texts) {
            if (!text.empty())
                lines.append(QStringLiteral("%1: %2").arg(QLatin1String(label),
                                                          shown(QString::fromStdString(text))));
        }
        if (tags->lengthMs > 0)
            lines.append(QStringLiteral("Length: %1").arg(playTime(tags->lengthMs)));
    }
    // Kept on one line each however long: the whole name is what the tooltip is for.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lines.join("<br>"));
}

}  // namespace corvalen::window
