#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace vextil::files {

// How a save reaches the disk.
enum class WriteMethod {
    // A new file beside the target, renamed over it once it is whole: the target is never half
    // written, but the name then stands for a new file.
    Rename,
    // A copy of the target in the state folder first, then the target itself rewritten: it
    // stays the same file, with its other names, owner, group and attributes.
    InPlace,
};

// What the choice rests on, read off the target before it is written.
struct WriteTarget {
    bool exists = false;
    bool folderWritable = true;
    std::uint64_t links = 1;
    // Access lists, labels and other attributes that a new file would not carry.
    bool hasExtendedAttributes = false;
    // Whether a new file in the folder could be given the target's owner and group; known only
    // once tried.
    bool ownerKept = true;
};

// Rename when nothing of the target would be lost by replacing it with a new file; in place
// otherwise.
WriteMethod chooseWriteMethod(const WriteTarget& target);

struct WriteOutcome {
    bool ok = false;
    WriteMethod method = WriteMethod::Rename;
    QString error;
    // Set when an in-place write failed and the target could not be put back as it was: the
    // earlier bytes are then only in this copy, which is kept.
    QString keptBackup;
    // Set when an in-place write could not make its copy of the earlier bytes in the state
    // folder: the folder, the bytes the copy takes, and whether the disk was full (or over the
    // user's quota) rather than the folder unusable.
    QString backupFolder;
    std::int64_t backupBytes = 0;
    bool backupNoRoom = false;
};

// The new bytes go to the file in chunks of this size.
inline constexpr std::int64_t kWriteChunk = 64 * 1024;

// Called after each chunk reached the file, with the bytes written so far; returning false
// makes the write fail there, as an I/O error would. For tests of a write cut short.
using ChunkObserver = std::function<bool(std::int64_t written)>;

// Durable: the file and its folder are synced before success is reported. Replaceable: the
// syncs are left to the system, for a file the program makes again when it is lost or damaged
// (the settings' defaults): a crash soon after may lose the write, and writing it does not wait
// for the disk.
enum class Durability { Durable, Replaceable };

// Writes the parts, one after the other, as the whole file at path, choosing the method by
// chooseWriteMethod. A link is followed to the file it names (a dangling one makes that file);
// anything there but a regular file (a folder, a device, a pipe) is refused and left alone, as
// is a file that may not be written.
// An existing file keeps its owner, group and permissions; the file and its folder are synced
// before success is reported (unless the write is Replaceable). Whatever fails, and wherever the
// program is killed, the earlier text survives: in its place (rename) or in the copy in the state
// folder (in place), which a successful or cleanly failed write removes again.
WriteOutcome writeFileCarefully(const QString& path, std::span<const std::string_view> parts,
                                const ChunkObserver& observer = {},
                                Durability durability = Durability::Durable);

// A new file is written under a hidden name beside the target, "." + its name +
// kTemporaryMark + random letters, locked for as long as it is written.
inline constexpr const char* kTemporaryMark = ".vextil-tmp-";
// Removes what writes killed on the way left in the folder: files of that name pattern, of
// this user, that no running program holds locked. Anything else is left alone. Run by every
// write into a folder, and at start for the state folder.
void removeWriteLeftovers(const QString& folder);

// The same for one block of bytes; false on failure, with the reason if asked for.
bool writeFileCarefully(const QString& path, std::string_view bytes, QString* error = nullptr,
                        Durability durability = Durability::Durable);

} // namespace vextil::files
