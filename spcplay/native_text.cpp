#include "native_text.hpp"

const char* notRegularReason(FileKind kind) {
    switch (kind) {
        case FileKind::Regular:
            return nullptr;
        case FileKind::Folder:
            return "it is a folder, not a regular file";
        case FileKind::Pipe:
            return "it is a named pipe (FIFO), not a regular file";
        case FileKind::Device:
            return "it is a device, not a regular file";
        case FileKind::Other:
            break;
    }
    return "it is not a regular file";
}
