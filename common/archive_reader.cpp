/*
 * Tells an archive's kind from its first bytes, opens it with one backend and leaves listing and
 * unpacking to that. Members are known to the backend by their index in its list, which callers
 * see directly. Both ways of reading refuse oversized and encrypted members before any unpacking;
 * a single read throws on failure, while a pass over many hands the error to the callback and goes
 * on if that returns true.
 */
#include "archive_backend.hpp"
#include "system_path.hpp"
#include "tag_text.hpp"

namespace corvalen {
namespace {

constexpr std::uint64_t kMiB = 1024 * 1024;

// The text in quotes, its control characters shown as escapes. Built by appending: GCC 12
// warns falsely (-Wrestrict) on the same made with operator+ at -O3.
std::string named(const std::string& text) {
    std::string quoted = "'";
    quoted += showControlCharacters(text);
    quoted += '\'';
    return quoted;
}

std::string megabytes(std::uint64_t bytes) {
    // Rounded up, so that a size just over a whole number of MiB does not show as that number:
    // 1048577 bytes give "2 MiB".
    return std::to_string((bytes + kMiB - 1) / kMiB) + " MiB";
}

}  // namespace

struct ArchiveReader::State {
    std::string shownName;
    ArchiveKind kind = ArchiveKind::Zip;
    std::unique_ptr<ArchiveBackend> backend;

    std::string memberError(const ArchiveMember& member, const std::string& why) const {
        return "cannot read " + named(member.name) + " in " + named(shownName) + ": " + why;
    }
    ArchiveError memberFailure(const ArchiveMember& member, const std::string& why) const {
        return ArchiveError(memberError(member, why), named(member.name) + ": " + why);
    }
    // Why `member` is not unpacked at all; empty when it may be.
    static std::string refusal(const ArchiveMember& member) {
        // The libarchive backend sizes its buffer from the declared size, so this check bounds
        // that memory. It lists a member of undeclared size as one byte over the limit, which
        // refuses it here too.
        if (member.size > kLargestArchiveMember)
            return "it is " + megabytes(member.size) + " unpacked, more than the " +
                   megabytes(kLargestArchiveMember) + " a song or save state can be";
        if (member.encrypted)
            return "it is encrypted: Corvalen reads no password-protected archives";
        return {};
    }
};

ArchiveReader::ArchiveReader(const std::filesystem::path& path, std::string shownName)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.shownName = std::move(shownName);
    const ArchiveFailure fail = [&s](const std::string& why) {
        return ArchiveError("cannot read " + named(s.shownName) + ": " + why, why);
    };
    const std::optional<ArchiveKind> kind = archiveKindOfFile(path);
    if (!kind)
        throw fail("it is no regular file, or its first bytes are no RAR, 7z or ZIP archive's");
    s.kind = *kind;
    // From here on this path hides the function of the same name, which `fail` calls: `fail` has
    // to be made above it.
    const std::filesystem::path named = systemPath(path);
#ifdef CORVALEN_ARCHIVES_WITH_UNARR
    if (s.kind == ArchiveKind::Rar || s.kind == ArchiveKind::Zip) {
        s.backend = openWithUnarr(named, s.kind, fail);
        return;
    }
#endif
    s.backend = openWithLibarchive(named, s.kind, fail);
}

ArchiveReader::~ArchiveReader() = default;

ArchiveKind ArchiveReader::kind() const { return state_->kind; }

const std::vector<ArchiveMember>& ArchiveReader::members() const {
    return state_->backend->members;
}

const ArchiveMember* ArchiveReader::find(std::string_view name) const {
    // Names are compared exactly, and the first of several equal ones wins. The pointer goes into
    // the backend's list, as read() needs.
    for (const ArchiveMember& member : members())
        if (member.name == name) return &member;
    return nullptr;
}

std::vector<std::uint8_t> ArchiveReader::read(const ArchiveMember& member) {
    State& s = *state_;
    const std::string refused = s.refusal(member);
    if (!refused.empty()) throw s.memberFailure(member, refused);
    std::vector<std::uint8_t> bytes;
    // The index is the member's distance from the list's start, so `member` must be an element of
    // members(), not a copy.
    const std::string whyNot = s.backend->unpack(std::size_t(&member - members().data()), bytes);
    if (!whyNot.empty()) throw s.memberFailure(member, whyNot);
    return bytes;
}

void ArchiveReader::readEach(
    const std::function<bool(const ArchiveMember&)>& wanted,
    const std::function<bool(const ArchiveMember&, std::span<const std::uint8_t>,
                             const std::string&)>& take) {
    State& s = *state_;
    const std::vector<ArchiveMember>& all = members();
    bool stopped = false;
    s.backend->unpackInOrder(
        [&](std::size_t index) {
            // A false from `take` during unpacking takes effect only here, when the next member
            // comes up and before `wanted` sees it.
            if (stopped) return ArchiveBackend::Step::Stop;
            const ArchiveMember& member = all[index];
            if (!wanted(member)) return ArchiveBackend::Step::Skip;
            const std::string refused = s.refusal(member);
            if (refused.empty()) return ArchiveBackend::Step::Unpack;
            stopped = !take(member, {}, s.memberError(member, refused));
            return ArchiveBackend::Step::Skip;
        },
        [&](std::size_t index, const std::vector<std::uint8_t>& bytes, const std::string& whyNot) {
            const ArchiveMember& member = all[index];
            // An empty member also comes with no bytes, so only the text tells failure. The
            // libarchive backend reuses its buffer for the next member: `take` must copy what it
            // keeps.
            if (whyNot.empty())
                stopped = !take(member, bytes, {});
            else
                stopped = !take(member, {}, s.memberError(member, whyNot));
        });
}

}  // namespace corvalen
