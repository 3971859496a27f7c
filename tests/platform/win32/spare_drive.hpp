#pragma once

// A drive of its own for a test, so that it can stand at a drive's root without writing to a
// real one. Under Wine the emulator has mapped one already (Wine finds drives by its
// dosdevices links and does not follow a drive made with DefineDosDevice); its name is in
// %CORVALEN_SPARE_DRIVE%. Elsewhere a fresh folder is mapped to the first free letter from P:
// on, as "subst" does, and removed at the end.

#include <memory>
#include <string>

#include "temp_folder.hpp"

namespace corvalen::testing::win32 {

class SpareDrive {
  public:
    SpareDrive();
    ~SpareDrive();
    SpareDrive(const SpareDrive&) = delete;
    SpareDrive& operator=(const SpareDrive&) = delete;

    // The drive's root, "X:\".
    std::string root() const { return std::string(1, letter_) + ":\\"; }

  private:
    char letter_ = 0;
    std::unique_ptr<TempFolder> mapped_;
};

}  // namespace corvalen::testing::win32
