#include "window/archive_folders.hpp"

#include <algorithm>
#include <set>
#include <system_error>

#include "archive.hpp"
#include "platform/file_system.hpp"
#include "platform/platform.hpp"
#include "window/name_pattern.hpp"

namespace corvalen::window {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpenArchive = "Cannot open the archive";

std::vector<std::string_view> steps(std::string_view name) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = name.find('/', start);
        parts.push_back(
            name.substr(start, slash == std::string_view::npos ? slash : slash - start));
        if (slash == std::string_view::npos) return parts;
        start = slash + 1;
    }
}

// A member name is a path to follow when none of its steps is empty, "." or "..".
bool isFollowable(std::string_view name) {
    for (std::string_view step : steps(name))
        if (step.empty() || step == "." || step == "..") return false;
    return true;
}

ArchiveReader openArchive(const fs::path& archive) {
    return ArchiveReader(platform::systemPath(archive), platformName(archive));
}

platform::PlatformError cannotOpen(const fs::path& shown, const ArchiveError& error) {
    return platform::PlatformError(kOpenArchive, platformName(shown), error.reason());
}

}  // namespace

bool hasArchiveName(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return extension == "rsn" || extension == "rar" || extension == "7z" || extension == "zip";
}

bool startsAsArchive(const fs::path& path) {
    return archiveKindOfFile(platform::systemPath(path)).has_value();
}

bool isArchiveEntry(const fs::path& path) {
    return hasArchiveName(platformName(path.filename())) && startsAsArchive(path);
}

std::optional<ArchiveFolder> archiveFolderOf(const fs::path& folder) {
    std::error_code error;
    for (fs::path part = folder; part.has_relative_path(); part = part.parent_path()) {
        const fs::path reached = platform::systemPath(part);
        if (fs::is_directory(reached, error)) return std::nullopt;
        if (!archiveKindOfFile(reached)) continue;
        std::string inner;
        for (const fs::path& step : folder.lexically_relative(part)) {
            if (step == ".") continue;
            if (!inner.empty()) inner += '/';
            inner += platformName(step);
        }
        return ArchiveFolder{part, inner};
    }
    return std::nullopt;
}

std::vector<std::string> archiveEntryNames(const ArchiveFolder& folder, EntryKind kind,
                                           std::string_view patternList) {
    std::vector<std::string> names;
    std::set<std::string> folders;
    const std::string prefix = folder.inner.empty() ? "" : folder.inner + "/";
    try {
        const ArchiveReader reader = openArchive(folder.archive);
        for (const ArchiveMember& member : reader.members()) {
            std::string_view name = member.name;
            if (!isFollowable(name)) {
                if (kind == EntryKind::MatchingFile && folder.inner.empty() &&
                    matchesPatternList(std::string(steps(name).back()), patternList))
                    names.push_back(member.name);
                continue;
            }
            if (name.substr(0, prefix.size()) != prefix) continue;
            name.remove_prefix(prefix.size());
            const std::size_t slash = name.find('/');
            if (kind == EntryKind::Folder && slash != std::string_view::npos) {
                std::string inner(name.substr(0, slash));
                if (folders.insert(inner).second) names.push_back(std::move(inner));
            } else if (kind == EntryKind::MatchingFile && slash == std::string_view::npos &&
                       matchesPatternList(std::string(name), patternList)) {
                names.emplace_back(name);
            }
        }
    } catch (const ArchiveError& error) {
        throw cannotOpen(folder.archive, error);
    }
    return names;
}

void requireReadableArchiveFolder(const ArchiveFolder& folder, const fs::path& shown) {
    if (folder.inner.empty()) {
        try {
            openArchive(folder.archive);
        } catch (const ArchiveError& error) {
            throw cannotOpen(shown, error);
        }
        return;
    }
    const std::size_t slash = folder.inner.rfind('/');
    const ArchiveFolder parent{folder.archive,
                               slash == std::string::npos ? "" : folder.inner.substr(0, slash)};
    const std::vector<std::string> inside = archiveEntryNames(parent, EntryKind::Folder, {});
    const std::string last =
        slash == std::string::npos ? folder.inner : folder.inner.substr(slash + 1);
    if (std::find(inside.begin(), inside.end(), last) == inside.end())
        throw platform::PlatformError(kOpenArchive, platformName(shown),
                                      "the archive holds no such folder");
}

fs::path entryPath(const fs::path& folder, const std::string& name) {
    std::string text = platformName(folder);
    if (text.empty() || (text.back() != '/' && text.back() != char(fs::path::preferred_separator)))
        text += char(fs::path::preferred_separator);
    return fromPlatformName(text + name);
}

fs::path folderOnDisk(const fs::path& folder) {
    const std::optional<ArchiveFolder> inside = archiveFolderOf(folder);
    return inside ? inside->archive.parent_path() : folder;
}

std::string songNameForPlayer(const fs::path& folder, const std::string& name) {
    const std::optional<ArchiveFolder> inside = archiveFolderOf(folder);
    if (!inside || name.empty()) return name;
    std::string path = platformName(inside->archive.filename()) + "/";
    if (!inside->inner.empty()) path += inside->inner + "/";
    return path + name;
}

std::optional<ArchiveSongPlace> archiveSongPlace(const fs::path& path) {
    const std::optional<ArchivePath> through = splitArchivePath(platform::systemPath(path));
    if (!through) return std::nullopt;
    // The archive's own path as given, the member's text after it.
    const std::string given = platformName(path);
    const fs::path archive =
        fromPlatformName(given.substr(0, given.size() - through->member.size() - 1));
    try {
        const ArchiveReader reader = openArchive(archive);
        if (!reader.find(through->member))
            throw platform::PlatformError("Cannot open the song", given,
                                          "the archive holds no file by that name");
    } catch (const ArchiveError& error) {
        throw cannotOpen(archive, error);
    }
    const std::string& member = through->member;
    const std::size_t slash = member.rfind('/');
    if (!isFollowable(member) || slash == std::string::npos)
        return ArchiveSongPlace{archive, member};
    return ArchiveSongPlace{entryPath(archive, member.substr(0, slash)), member.substr(slash + 1)};
}

}  // namespace corvalen::window
