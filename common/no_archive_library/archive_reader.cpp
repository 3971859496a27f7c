// The archive reader of a build without an archive library: archives are still told by their
// first bytes (so they are listed and named as archives), and opening one says why it
// cannot be read.

#include "archive.hpp"
#include "tag_text.hpp"

namespace corvalen {

struct ArchiveReader::State {
    std::vector<ArchiveMember> members;
};

ArchiveReader::ArchiveReader(const std::filesystem::path&, std::string shownName) {
    const std::string why =
        "this build of Corvalen reads no archives (it was built without the libraries that "
        "read them)";
    throw ArchiveError("cannot read '" + showControlCharacters(shownName) + "': " + why, why);
}

ArchiveReader::~ArchiveReader() = default;

ArchiveKind ArchiveReader::kind() const { return ArchiveKind::Zip; }

const std::vector<ArchiveMember>& ArchiveReader::members() const { return state_->members; }

const ArchiveMember* ArchiveReader::find(std::string_view) const { return nullptr; }

std::vector<std::uint8_t> ArchiveReader::read(const ArchiveMember&) { return {}; }

void ArchiveReader::readEach(
    const std::function<bool(const ArchiveMember&)>&,
    const std::function<bool(const ArchiveMember&, std::span<const std::uint8_t>,
                             const std::string&)>&) {}

}  // namespace corvalen
