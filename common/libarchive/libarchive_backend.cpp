// 7z and RAR 5 through libarchive (Debian's unarr is built without 7z, and does not read
// RAR 5); RAR 4 and ZIP too in a build without unarr, solid RAR 4 excepted. libarchive reads
// an archive front to back, so each read goes through it afresh from the start, and a pass
// over many members goes through it once.

#include <cstring>
#include <fstream>

#include "archive_backend.hpp"
#include "archive_headers.hpp"
#include "libarchive_library.hpp"
#include "read_at.hpp"
#include "tag_text.hpp"

namespace corvalen {
namespace {

constexpr std::size_t kReadBlock = 64 * 1024;

// The library's functions, once a backend exists: its constructor made sure they are there.
const LibarchiveFunctions& library() {
    std::string loaded;
    return *libarchiveFunctions(loaded);
}

struct ArchiveFree {
    void operator()(archive* handle) const { library().read_free(handle); }
};
using Handle = std::unique_ptr<archive, ArchiveFree>;

std::string libraryText(archive* handle) {
    const char* text = library().error_string(handle);
    return text ? text : "no reason given";
}

// The entry's name as UTF-8: 7z and RAR 5 store Unicode names, which libarchive gives as
// UTF-8; bytes it cannot convert are decoded as tag text is.
std::string nameOf(archive_entry* entry) {
    if (const char* utf8 = library().entry_pathname_utf8(entry)) return utf8;
    const char* raw = library().entry_pathname(entry);
    if (!raw) return {};
    return decodeTagText(std::span(reinterpret_cast<const std::uint8_t*>(raw), std::strlen(raw)));
}

class LibarchiveBackend final : public ArchiveBackend {
  public:
    LibarchiveBackend(const std::filesystem::path& path, ArchiveKind kind,
                      const ArchiveFailure& fail)
        : path_(path), kind_(kind) {
        std::string whyNot;
        if (!libarchiveFunctions(whyNot)) throw fail(whyNot);
        Handle handle = open(whyNot);
        if (!handle) throw fail(whyNot);
        archive_entry* entry = nullptr;
        int result;
        while ((result = library().read_next_header(handle.get(), &entry)) == ARCHIVE_OK ||
               result == ARCHIVE_WARN) {
            if (library().entry_filetype(entry) != AE_IFREG) continue;
            ArchiveMember member;
            member.name = nameOf(entry);
            member.size = library().entry_size_is_set(entry)
                              ? std::uint64_t(library().entry_size(entry))
                              : kLargestArchiveMember + 1;
            member.encrypted = library().entry_is_encrypted(entry) != 0;
            member.entry = std::int64_t(members.size());
            members.push_back(std::move(member));
        }
        if (result != ARCHIVE_EOF && kind_ == ArchiveKind::Rar && isSolid())
            throw fail(
                "it is a solid RAR 4 archive, which this build of Corvalen cannot read (it "
                "reads RAR 4 archives that are not solid, RAR 5, 7z and ZIP)");
        if (result != ARCHIVE_EOF)
            throw fail("it is damaged, cut short or encrypted after its first " +
                       std::to_string(members.size()) + " members (" + libraryText(handle.get()) +
                       ")");
    }

    std::string unpack(std::size_t index, std::vector<std::uint8_t>& bytes) override {
        std::string whyNot = "it is no longer in the archive";
        unpackInOrder(
            [index](std::size_t at) { return at == index ? Step::Unpack : Step::Skip; },
            [&](std::size_t at, const std::vector<std::uint8_t>& got, const std::string& why) {
                if (at != index) return;
                bytes = got;
                whyNot = why;
            });
        return whyNot;
    }

    void unpackInOrder(const std::function<Step(std::size_t)>& decide,
                       const std::function<void(std::size_t, const std::vector<std::uint8_t>&,
                                                const std::string&)>& got) override {
        std::string whyNot;
        Handle handle = open(whyNot);
        std::vector<std::uint8_t> bytes;
        archive_entry* entry = nullptr;
        std::size_t index = 0;
        while (handle && index < members.size()) {
            const int result = library().read_next_header(handle.get(), &entry);
            if (result != ARCHIVE_OK && result != ARCHIVE_WARN) return;
            if (library().entry_filetype(entry) != AE_IFREG) continue;
            const std::size_t at = index++;
            const Step step = decide(at);
            if (step == Step::Stop) return;
            if (step == Step::Skip) continue;
            got(at, bytes, readData(handle.get(), members[at].size, bytes));
        }
    }

  private:
    Handle open(std::string& whyNot) const {
        Handle handle(library().read_new());
        // Only the kind its first bytes tell: an RSN that is really a ZIP is read as one.
        switch (kind_) {
            case ArchiveKind::SevenZip:
                library().support_format_7zip(handle.get());
                break;
            case ArchiveKind::Rar5:
                library().support_format_rar5(handle.get());
                break;
            case ArchiveKind::Rar:
                library().support_format_rar(handle.get());
                break;
            case ArchiveKind::Zip:
                library().support_format_zip(handle.get());
                break;
        }
        const int opened = library().read_open_filename(handle.get(), path_.c_str(), kReadBlock);
        if (opened != ARCHIVE_OK) {
            whyNot = std::string("it cannot be opened as a ") + archiveKindName(kind_) +
                     " archive (" + libraryText(handle.get()) + ")";
            return nullptr;
        }
        return handle;
    }

    // libarchive reads no solid RAR 4 archive (it stops at the first member unpacked with the
    // ones before it), and says so in words that name neither the archive nor what can be read.
    bool isSolid() const {
        std::ifstream file(path_, std::ios::binary);
        return archive_headers::rarIsSolid(
            [&file](std::uint64_t offset, std::size_t size) { return readAt(file, offset, size); });
    }

    // The current entry's data, never more than it declared (already within the cap).
    static std::string readData(archive* handle, std::uint64_t size,
                                std::vector<std::uint8_t>& bytes) {
        bytes.assign(std::size_t(size), 0);
        std::size_t done = 0;
        while (done < bytes.size()) {
            const la_ssize_t got =
                library().read_data(handle, bytes.data() + done, bytes.size() - done);
            if (got < 0)
                return "it is damaged, cut short or encrypted (" + libraryText(handle) + ")";
            if (got == 0) return "the archive is cut short before this member's end";
            done += std::size_t(got);
        }
        // The member's checksum is compared only when its end is read: without this read a
        // damaged member would be taken as whole.
        std::uint8_t beyond = 0;
        const la_ssize_t after = library().read_data(handle, &beyond, 1);
        if (after < 0)
            return "it is damaged: its unpacked bytes fail the archive's checksum (CRC), or it "
                   "is cut short or encrypted (" +
                   libraryText(handle) + ")";
        if (after > 0) return "it holds more than the size its archive declares";
        return {};
    }

    std::filesystem::path path_;
    ArchiveKind kind_;
};

}  // namespace

std::unique_ptr<ArchiveBackend> openWithLibarchive(const std::filesystem::path& path,
                                                   ArchiveKind kind, const ArchiveFailure& fail) {
    return std::make_unique<LibarchiveBackend>(path, kind, fail);
}

}  // namespace corvalen
