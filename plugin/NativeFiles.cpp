/*
 * Wraps POSIX calls so that each one receives the bytes FileNames::toBytes makes from a
 * juce::File's path, and turns names the system returns back into text with FileNames::fromBytes.
 * Queries built on stat follow links, while those built on lstat look at the entry itself. list
 * reads a folder stream and stats every entry relative to that stream's descriptor. Small holders
 * close descriptors and folder streams on every return. readFile checks isFile before it opens
 * anything, and replaceFile calls createFolders and kindOf before writing a fresh hidden file and
 * renaming it over the target.
 */
#include "NativeFiles.h"

#include "FileNames.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
NativeFiles::Kind kindOfMode (mode_t mode) noexcept
{
    if (S_ISREG (mode))
        return NativeFiles::Kind::file;
    if (S_ISDIR (mode))
        return NativeFiles::Kind::folder;
    return NativeFiles::Kind::other;
}

juce::Time timeOf (const struct stat& info)
{
    // Milliseconds since the epoch from seconds and nanoseconds. Example: tv_sec 2 and tv_nsec
    // 345678901 give 2000 + 345 = 2345.
    return juce::Time ((juce::int64) info.st_mtim.tv_sec * 1000 + (juce::int64) info.st_mtim.tv_nsec / 1000000);
}

// Closes a descriptor or a folder stream on every path out of a function.
struct ScopedDescriptor
{
    // -1 means nothing to close. replaceFile resets it to -1 after closing the descriptor itself,
    // so the destructor never closes it a second time.
    int fd = -1;
    ~ScopedDescriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};

struct ScopedFolder
{
    DIR* folder = nullptr;
    ~ScopedFolder()
    {
        if (folder != nullptr)
            ::closedir (folder);
    }
};

// Loops because write may accept fewer bytes than asked. An interrupted call (EINTR) is retried,
// while an error or a write of zero bytes ends with false.
bool writeAll (int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    while (size > 0)
    {
        const auto written = ::write (fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        size -= (std::size_t) written;
    }
    return true;
}
} // namespace

juce::File NativeFiles::childOf (const juce::File& folder, const juce::String& name)
{
    const auto path = folder.getFullPathName();
    // Joining the strings keeps a name that starts with "~" literal. A folder path that already
    // ends in '/', such as the root "/", gets no second slash.
    return juce::File (path.endsWithChar ('/') ? path + name : path + "/" + name);
}

juce::File NativeFiles::Entry::in (const juce::File& folder) const { return childOf (folder, name); }

std::string NativeFiles::pathOf (const juce::File& file) { return FileNames::toBytes (file.getFullPathName()); }

NativeFiles::Kind NativeFiles::kindOf (const juce::File& file)
{
    struct stat info;
    // stat follows links, so a dangling link reads as missing.
    if (::stat (pathOf (file).c_str(), &info) != 0)
        return Kind::missing;
    return kindOfMode (info.st_mode);
}

bool NativeFiles::isFile (const juce::File& file) { return kindOf (file) == Kind::file; }
bool NativeFiles::isFolder (const juce::File& file) { return kindOf (file) == Kind::folder; }
bool NativeFiles::exists (const juce::File& file) { return kindOf (file) != Kind::missing; }

bool NativeFiles::isLink (const juce::File& file)
{
    struct stat info;
    return ::lstat (pathOf (file).c_str(), &info) == 0 && S_ISLNK (info.st_mode);
}

bool NativeFiles::entryExists (const juce::File& file)
{
    struct stat info;
    return ::lstat (pathOf (file).c_str(), &info) == 0;
}

std::vector<NativeFiles::Entry> NativeFiles::list (const juce::File& folder)
{
    std::vector<Entry> entries;
    // When opendir fails (not a folder, no permission), the list is empty.
    ScopedFolder stream { ::opendir (pathOf (folder).c_str()) };
    if (stream.folder == nullptr)
        return entries;

    // The stream's descriptor lets fstatat find each entry by its raw bytes in the folder actually
    // being read, rather than through a rebuilt path.
    const int folderFd = ::dirfd (stream.folder);

    while (const auto* found = ::readdir (stream.folder))
    {
        const auto length = std::strlen (found->d_name);
        if ((length == 1 && found->d_name[0] == '.') || (length == 2 && found->d_name[0] == '.' && found->d_name[1] == '.'))
            continue;

        Entry entry;
        entry.name = FileNames::fromBytes (found->d_name, length);

        // Asked relative to the open folder, by the entry's own bytes.
        struct stat info;
        // An entry that vanished between readdir and fstatat is left out of the list.
        if (::fstatat (folderFd, found->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        entry.isLink = S_ISLNK (info.st_mode);
        // The second fstatat follows the link. When it fails, the link stays listed as missing
        // with zero size, a default time and zero identity. Otherwise, size, time and identity
        // describe the link's target, or the entry itself when it is no link.
        if (entry.isLink && ::fstatat (folderFd, found->d_name, &info, 0) != 0)
        {
            entry.kind = Kind::missing;
        }
        else
        {
            entry.kind = kindOfMode (info.st_mode);
            entry.size = (juce::int64) info.st_size;
            entry.modified = timeOf (info);
            entry.device = (std::uint64_t) info.st_dev;
            entry.inode = (std::uint64_t) info.st_ino;
        }
        entries.push_back (std::move (entry));
    }

    return entries;
}

// stat follows links. device and inode are left untouched when it fails.
bool NativeFiles::identityOf (const juce::File& file, std::uint64_t& device, std::uint64_t& inode)
{
    struct stat info;
    if (::stat (pathOf (file).c_str(), &info) != 0)
        return false;
    device = (std::uint64_t) info.st_dev;
    inode = (std::uint64_t) info.st_ino;
    return true;
}

// The mode 0777 is reduced by the process umask. mkdir fails when the entry already exists.
bool NativeFiles::createFolder (const juce::File& file) { return ::mkdir (pathOf (file).c_str(), 0777) == 0; }

// The recursion climbs to the nearest folder that exists. At the root, getParentDirectory returns
// the same file, which ends the climb with false.
bool NativeFiles::createFolders (const juce::File& folder)
{
    if (isFolder (folder))
        return true;

    const auto parent = folder.getParentDirectory();
    if (parent == folder || ! createFolders (parent))
        return false;

    // Another process may have made it meanwhile.
    return createFolder (folder) || isFolder (folder);
}

juce::File NativeFiles::resolved (const juce::File& file)
{
    // With a null buffer, realpath allocates the result, which is freed below. Its bytes go
    // through fromBytes, so the returned path is in the text form.
    char* path = ::realpath (pathOf (file).c_str(), nullptr);
    if (path == nullptr)
        return file;

    const juce::File result (FileNames::fromBytes (path, std::strlen (path)));
    std::free (path);
    return result;
}

bool NativeFiles::readFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content)
{
    // A FIFO or device is never opened: opening or reading it could block or
    // never end.
    if (! isFile (file))
        return false;

    // O_NONBLOCK keeps open from waiting if a FIFO took the file's place after the isFile check,
    // and the fstat on the descriptor checks that the object actually opened is regular.
    ScopedDescriptor in { ::open (pathOf (file).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) };
    struct stat info;
    // An empty file is refused, as is one larger than maxBytes.
    if (in.fd < 0 || ::fstat (in.fd, &info) != 0 || ! S_ISREG (info.st_mode) || info.st_size <= 0
        || (std::uint64_t) info.st_size > (std::uint64_t) maxBytes)
        return false;

    // Reads one byte more than allowed, so that a file that grew meanwhile is
    // refused without being read whole.
    juce::MemoryBlock data (maxBytes + 1);
    std::size_t total = 0;
    // Ends at end of file or once maxBytes + 1 bytes are in. Example: with maxBytes 10 and a file
    // grown to 20 bytes, 11 bytes are read, total is 11, and the file is refused.
    while (total <= maxBytes)
    {
        const auto got = ::read (in.fd, static_cast<char*> (data.getData()) + total, maxBytes + 1 - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        total += (std::size_t) got;
    }

    if (total == 0 || total > maxBytes)
        return false;

    data.setSize (total);
    content = std::move (data);
    return true;
}

bool NativeFiles::replaceFile (const juce::File& target, const void* data, std::size_t size)
{
    const auto folder = target.getParentDirectory();
    // A target that is a folder could not be replaced by rename, so it is refused before anything
    // is written.
    if (! createFolders (folder) || kindOf (target) == Kind::folder)
        return false;

    // A short name the preset menu never lists (hidden, ".tmp"), so that any
    // target name the file system takes can be saved; made anew, never an
    // existing file or a link.
    const auto folderPath = pathOf (folder);
    std::string tempPath;
    ScopedDescriptor out;
    // O_CREAT with O_EXCL makes open fail with EEXIST when the name is taken, including by a link.
    // Up to 100 random names are tried for that reason, and any other error ends the attempt at
    // once.
    for (int attempt = 0; attempt < 100 && out.fd < 0; ++attempt)
    {
        tempPath = folderPath + "/.saving" + std::to_string (juce::Random::getSystemRandom().nextInt (1000000)) + ".tmp";
        out.fd = ::open (tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (out.fd < 0 && errno != EEXIST)
            return false;
    }
    if (out.fd < 0)
        return false;

    // A short write (a full disk, a file-size limit) fails here; the sizes
    // are compared as well.
    struct stat info;
    // Comparing fstat's size with size catches a file that ended up shorter than the data.
    const bool written = writeAll (out.fd, data, size) && ::fstat (out.fd, &info) == 0 && (std::size_t) info.st_size == size;
    // A failed close also counts as a failed save.
    const bool closed = ::close (out.fd) == 0;
    out.fd = -1;

    // rename within the same folder puts the new file in place in one step. On any failure, the
    // temporary file is removed and the target is left as it was.
    if (! written || ! closed || std::rename (tempPath.c_str(), pathOf (target).c_str()) != 0)
    {
        ::unlink (tempPath.c_str());
        return false;
    }
    return true;
}

int NativeFiles::longestNameIn (const juce::File& folder)
{
    // The file system of the nearest folder that exists decides.
    auto existing = folder;
    // Climbs parents until one is a folder, stopping at the root.
    while (! isFolder (existing) && existing.getParentDirectory() != existing)
        existing = existing.getParentDirectory();

    // pathconf returns -1 when it cannot answer, and 255 is used then.
    const auto longest = ::pathconf (pathOf (existing).c_str(), _PC_NAME_MAX);
    return longest > 0 ? (int) longest : 255;
}
