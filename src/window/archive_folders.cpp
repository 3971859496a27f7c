#include "window/archive_folders.hpp"

#include <algorithm>
#include <set>
#include <system_error>

#include "archive.hpp"
#include "platform/file_system.hpp"
#include "platform/platform.hpp"
#include "window/archive_member_lists.hpp"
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

platform::PlatformError cannotOpen(const fs::path& shown, const std::string& reason) {
    return platform::PlatformError(kOpenArchive, platformName(shown), reason);
}

// The names `folder` shows of the kind, from its archive's member names (see archiveEntryNames).
std::vector<std::string> namesIn(const ArchiveFolder& folder,
                                 const std::vector<std::string>& members, EntryKind kind,
                                 std::string_view patternList) {
    std::vector<std::string> names;
    std::set<std::string> folders;
    const std::string prefix = folder.inner.empty() ? "" : folder.inner + "/";
    for (const std::string& member : members) {
        std::string_view name = member;
        if (!isFollowable(name)) {
            if (kind == EntryKind::MatchingFile && folder.inner.empty() &&
                matchesPatternList(std::string(steps(name).back()), patternList))
                names.push_back(member);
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
    return names;
}

// Why `folder` can't be shown, by its archive's member list; nothing when it can.
std::optional<std::string> whyUnshown(const ArchiveFolder& folder, const ArchiveMemberList& list) {
    if (list.failure) return list.failure;
    if (folder.inner.empty()) return std::nullopt;
    // A folder is held when some member lies inside it, a path to follow.
    const std::string prefix = folder.inner + "/";
    for (const std::string& member : list.names)
        if (member.compare(0, prefix.size(), prefix) == 0 && isFollowable(member))
            return std::nullopt;
    return "the archive holds no such folder";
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
    const std::shared_ptr<const ArchiveMemberList> list = archiveMemberList(folder.archive);
    if (list->failure) throw cannotOpen(folder.archive, *list->failure);
    return namesIn(folder, list->names, kind, patternList);
}

void requireReadableArchiveFolder(const ArchiveFolder& folder, const fs::path& shown) {
    if (const auto why = whyUnshown(folder, *archiveMemberList(folder.archive)))
        throw cannotOpen(shown, *why);
}

void refuseArchiveFolderKnownUnreadable(const ArchiveFolder& folder, const fs::path& shown) {
    const std::shared_ptr<const ArchiveMemberList> kept = keptArchiveMemberList(folder.archive);
    if (!kept) return;
    if (const auto why = whyUnshown(folder, *kept)) throw cannotOpen(shown, *why);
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
    const std::string& member = through->member;
    const std::size_t slash = member.rfind('/');
    if (!isFollowable(member) || slash == std::string::npos)
        return ArchiveSongPlace{archive, member};
    return ArchiveSongPlace{entryPath(archive, member.substr(0, slash)), member.substr(slash + 1)};
}

}  // namespace corvalen::window
