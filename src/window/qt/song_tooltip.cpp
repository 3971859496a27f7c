#include "window/qt/song_tooltip.hpp"

#include <QStringList>
#include <string>

namespace corvalen::window {

QString songToolTip(const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines) {
        // Names and tags are data from files: no markup in them is read as markup.
        shown.append(QString::fromStdString(line).toHtmlEscaped());
    }
    // Kept on one line each however long: the whole name is what the tooltip is for.
    return QStringLiteral("<p style=\"white-space:pre\">%1</p>").arg(shown.join("<br>"));
}

}  // namespace corvalen::window
