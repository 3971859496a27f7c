// RAR 4 and ZIP through unarr, the one kept library that reads solid RAR 4 archives (the form
// most RSN sets come in). unarr says only that a step failed, so what it does not tell
// (encryption, names without a Unicode mark, a cut archive) is read from the archive's own
// headers.

#include <algorithm>
#include <fstream>
#include <optional>
#include <system_error>

#include "archive_backend.hpp"
#include "archive_headers.hpp"
#include "read_at.hpp"
#include "tag_text.hpp"
#include "unarr_library.hpp"

namespace corvalen {
namespace {

// The library's functions, once a backend exists: its constructor made sure they are there.
const UnarrFunctions& library() {
    std::string loaded;
    return *unarrFunctions(loaded);
}

struct StreamCloser {
    void operator()(ar_stream* stream) const { library().close(stream); }
};
struct ArchiveCloser {
    void operator()(ar_archive* archive) const { library().close_archive(archive); }
};

constexpr std::size_t kUsualHeaderRead = 512;

class UnarrBackend final : public ArchiveBackend {
  public:
    UnarrBackend(const std::filesystem::path& path, ArchiveKind kind, const ArchiveFailure& fail)
        : kind_(kind) {
        std::error_code error;
        fileSize_ = std::filesystem::file_size(path, error);
        headers_.open(path, std::ios::binary);
        if (error || !headers_) throw fail("it cannot be opened");
        if (kind == ArchiveKind::Rar &&
            archive_headers::rarHeadersEncrypted(readAt(headers_, 0, 32)))
            throw fail(
                "it is encrypted (its names too): Corvalen reads no password-protected "
                "archives");
        std::string whyNot;
        if (!unarrFunctions(whyNot)) throw fail(whyNot);
        stream_.reset(library().open_file(path.c_str()));
        if (!stream_) throw fail("it cannot be opened");
        archive_.reset(kind == ArchiveKind::Rar ? library().open_rar_archive(stream_.get())
                                                : library().open_zip_archive(stream_.get(), false));
        if (!archive_)
            throw fail(std::string("it is damaged or cut short: its list of members cannot be "
                                   "read as a ") +
                       archiveKindName(kind) + " archive's");
        list(fail);
    }

    std::string unpack(std::size_t index, std::vector<std::uint8_t>& bytes) override {
        const ArchiveMember& member = members[index];
        bytes.assign(std::size_t(member.size), 0);
        const bool done = library().parse_entry_at(archive_.get(), member.entry) &&
                          (member.size == 0 ||
                           library().entry_uncompress(archive_.get(), bytes.data(), bytes.size()));
        if (done) return {};
        const std::optional<std::uint64_t>& end = dataEnds_[index];
        if (end && *end > fileSize_) return "the archive is cut short before this member's end";
        return "it is damaged: it cannot be unpacked, or its unpacked bytes fail the archive's "
               "checksum (CRC)";
    }

    void unpackInOrder(const std::function<Step(std::size_t)>& decide,
                       const std::function<void(std::size_t, const std::vector<std::uint8_t>&,
                                                const std::string&)>& got) override {
        std::vector<std::uint8_t> bytes;
        for (std::size_t index = 0; index < members.size(); ++index) {
            const Step step = decide(index);
            if (step == Step::Stop) return;
            // A solid RAR goes on from where the last member ended only when every member
            // before it was unpacked: one left out makes the next start again from the first.
            const ArchiveMember& member = members[index];
            const bool keepSolidGoing = kind_ == ArchiveKind::Rar && !member.encrypted &&
                                        member.size <= kLargestArchiveMember;
            if (step == Step::Skip && !keepSolidGoing) continue;
            const std::string whyNot = unpack(index, bytes);
            if (step == Step::Unpack) got(index, bytes, whyNot);
        }
    }

  private:
    // The member's own header at `offset`: its first bytes hold a name of usual length; a
    // longer one is read again whole.
    std::optional<archive_headers::EntryHeader> headerAt(std::uint64_t offset) {
        for (const std::size_t size : {kUsualHeaderRead, archive_headers::kLargestHeaderRead}) {
            const std::vector<std::uint8_t> raw = readAt(headers_, offset, size);
            std::optional<archive_headers::EntryHeader> header =
                kind_ == ArchiveKind::Rar ? archive_headers::rarFileHeader(raw, offset)
                                          : archive_headers::zipCentralHeader(raw);
            if (header || raw.size() < size) return header;
        }
        return std::nullopt;
    }

    void list(const ArchiveFailure& fail) {
        while (library().parse_entry(archive_.get())) {
            ArchiveMember member;
            const char* name = library().entry_get_name(archive_.get());
            member.name = name ? name : "";
            member.size = library().entry_get_size(archive_.get());
            member.entry = library().entry_get_offset(archive_.get());
            const std::optional<archive_headers::EntryHeader> header =
                headerAt(std::uint64_t(member.entry));
            if (header) {
                // A name without a Unicode mark is bytes in some code page: decoded as tag
                // text is, not as the DOS code page unarr takes it for.
                if (!header->nameIsUnicode) member.name = decodeTagText(header->name);
                member.encrypted = header->encrypted;
            }
            if (kind_ == ArchiveKind::Rar)
                std::replace(member.name.begin(), member.name.end(), '\\', '/');
            dataEnds_.push_back(header ? header->dataEnd : std::nullopt);
            members.push_back(std::move(member));
        }
        if (!library().at_eof(archive_.get()))
            throw fail("it is damaged or cut short after its first " +
                       std::to_string(members.size()) + " members");
    }

    ArchiveKind kind_;
    std::uint64_t fileSize_ = 0;
    std::ifstream headers_;  // the same file, for what unarr does not tell
    std::unique_ptr<ar_stream, StreamCloser> stream_;
    std::unique_ptr<ar_archive, ArchiveCloser> archive_;  // closed before its stream
    std::vector<std::optional<std::uint64_t>> dataEnds_;
};

}  // namespace

std::unique_ptr<ArchiveBackend> openWithUnarr(const std::filesystem::path& path, ArchiveKind kind,
                                              const ArchiveFailure& fail) {
    return std::make_unique<UnarrBackend>(path, kind, fail);
}

}  // namespace corvalen
