#include "window/qt/song_tooltip.hpp"

#include <QStringList>
#include <string>

#include "window/qt/file_system_text.hpp"
#include "window/song_details.hpp"

namespace corvalen::window {

QString songToolTip(const QString& folder, const QString& name) {
    QStringList lines;
    for (const std::string& line : songDetailLines(
             toFileSystemPath(folder) / toFileSystemPath(name), displayText(name).toStdString())) {
        // Names and tags are data from files: no markup in them is read as markup.
        lines.append(QString::fromStdString(line).toHtmlEscaped());
    }
    // Kept on one line each however long: the whole name is what the tooltip is for.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(lines.join("<br>"));
}

}  // namespace corvalen::window
